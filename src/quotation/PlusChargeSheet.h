#pragma once
// The extra-charge sheet (附加费用) of a quotation item: eleven lines from the
// component total to the cost price, with their rates, amounts, remarks and
// the casing of line 4; its own browse and edit states and toolbar.
#include <QVariant>
#include <QVector>
#include <QWidget>

class CommandBar;
class DataBinder;
class QCheckBox;
class QLabel;
class QLineEdit;
class RecordSet;
class TMPonChick;

class TPlusChargeSheet : public QWidget {
    Q_OBJECT
public:
    explicit TPlusChargeSheet(QWidget *parent = nullptr);
    // A sheet placed on page that follows the current row of items (the
    // quotation's item list): each item shows its own sheet, in browse state.
    static TPlusChargeSheet *attach(QWidget *page, RecordSet *items);

    // The item whose sheet is shown; an item not yet stored (no id) shows no
    // sheet. Re-reads the sheet and returns to browse state.
    void setItem(const QVariant &itemId, const QString &quoACode);
    QVariant itemId() const { return itemId_; }
    RecordSet *charges() const { return cds_; }
    RecordSet *captions() const { return captions_; }
    bool isEditState() const { return edit_; }
    class EditSession *session() const { return session_; }
    CommandBar *bar() const { return bar_; }

    // The report data sets of the sheet: "项目参数" (the sheet row) and
    // "附加费用设定" (line captions and source texts).
    void addReportDataSets(TMPonChick *printMenu);

    void SetPlusChargeDefault();
    void SetPlusChargeEdit();
    void FitFjCaption();
    void btnNewPlusChargeClick();
    void btnEditPlusChargeClick();
    void btnDelPlusChargeClick();
    void btnSavePlusChargeClick();
    void btnCancelPlusChargeClick();
    void btnSelectPlusChargeClick();
    void btnCalcPlusChargeClick();
    void edtKeTiEditButtons0Click();

signals:
    // The sheet was stored (保存, 新建, 费率, 汇算 or 删除).
    void stored();

private:
    bool reload();
    bool hasItem() const;
    bool refuseWithoutItem();
    // Copies rates and flags of a DicCalc row into the sheet row (all rates,
    // or only the shown ones).
    void copyTemplate(const QVariantMap &row, bool shownRatesOnly);
    // Stores the pending change of the sheet in one transaction; on failure
    // the input stays and the error is shown.
    bool store();
    // Typed numbers still in their boxes go into the row (a box whose text
    // is the formatted stored value leaves the unrounded value alone).
    void postNumbers();

    RecordSet *cds_;
    RecordSet *captions_;
    DataBinder *binder_;
    CommandBar *bar_;
    QLineEdit *edtKeTi_ = nullptr;
    QVector<QLabel *> captionLabels_, sourceLabels_;
    struct NumberBox {
        QLineEdit *edit;
        QString field, format;
    };
    QVector<NumberBox> numbers_;
    QVariant itemId_;
    QString quoACode_;
    bool edit_ = false;
    class EditSession *session_ = nullptr;
};
