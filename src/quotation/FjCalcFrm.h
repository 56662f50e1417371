#pragma once
// The rates window "附加费用设定": rate templates of the extra-charge sheet
// (DicCalc, grid layout 35) and the page of line captions, formulas and
// source texts (DicFjCaption). Opened from the sheet's 费率 it also picks a
// template.
#include <QDialog>
#include <QVariantMap>
#include <functional>

class BottomBar;
class CommandBar;
class DataBinder;
class DataGrid;
class QAction;
class QTabWidget;
class RecordSet;

class TfrmFjCalc : public QDialog {
    Q_OBJECT
public:
    // Receives the chosen template's row; true closes the window.
    using Chooser = std::function<bool(const QVariantMap &)>;

    explicit TfrmFjCalc(QWidget *parent = nullptr);

    // Selection mode: 选择&R and its spacer shown, a double click chooses.
    void setChooser(Chooser chooser);
    bool isSelectMode() const { return bool(chooser_); }
    bool isEditState() const { return edit_; }
    RecordSet *templates() const { return cds_; }
    RecordSet *formulas() const { return captions_; }
    DataGrid *grid() const { return grid_; }

    void SetDefault();
    void SetEdit();
    void btnSelectClick();
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnExportClick();
    void btnQuitClick() { close(); }
    void btntDefaultClick();
    void btn2Click();
    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *makeTemplatePage();
    QWidget *makeFormulaPage();
    // Stores the formula row after checking every formula; true when stored.
    bool storeFormulas();

    RecordSet *cds_;
    RecordSet *captions_;
    DataBinder *formulaBinder_;
    DataGrid *grid_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QTabWidget *pages_;
    QAction *selectAction_ = nullptr, *selectSpacer_ = nullptr;
    Chooser chooser_;
    bool edit_ = false;
    class EditSession *session_ = nullptr;
    bool shown_ = false;
};

// The side-bar entry of the quotation window: maintenance only.
void ShowFjCalc(QWidget *parent = nullptr);
// The sheet's 费率: the window with 选择&R; true when a template was chosen.
bool ChooseFjCalc(TfrmFjCalc::Chooser chooser, QWidget *parent = nullptr);
