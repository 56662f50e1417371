/*
 * Declares the grid-style window together with a combo box whose drop-down is replaced by a
 * signal, so the window can show its own chooser instead of the combo's list. The window keeps the
 * chosen grid's id, a copy of its row in `style_`, a separate layout for the column grid, and an
 * edit flag. It also holds three record sets: the grid's row, its columns and the preview data.
 * The public accessors expose these record sets, grids, the preview menu and the command bar to
 * outside code, and the slots carry the window's buttons, menu items and show and key events.
 */
#pragma once
// The grid-style window (tab "网格风格"): a grid's options, its columns and
// its calculation formula, with a preview of the result.
#include "GridStyle.h"

#include <QComboBox>
#include <QHash>
#include <QWidget>

class BottomBar;
class CommandBar;
class DataBinder;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RecordSet;

// The grid chooser: its drop-down is the TfrmChooseGridID list.
class GridChooserCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // The combo never opens its own list: each request to drop it down only emits `dropDown`, so
    // whatever listens to that signal has to supply and set the choice.
    void showPopup() override { emit dropDown(); }
signals:
    void dropDown();
};

class TfrmGridStyle : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGridStyle(QWidget *parent = nullptr);
    ~TfrmGridStyle() override;

    static constexpr const char *kCaption = "网格风格";
    // The markers are returned as fresh strings from literals, so they can be compared against
    // caption text without depending on any stored state.
    static QString editingMarker() { return QStringLiteral("[编辑中...]"); }
    static QString protectedMarker() { return QStringLiteral("[数据被保护，请关闭本窗体并重新加载后再试！]"); }

    // Makes the grid current (as a choice in the drop-down does).
    void chooseGrid(int gridId, bool ask = true);
    // Returns -1 until a grid has been chosen, because `gridId_` starts at -1.
    int currentGrid() const { return gridId_; }
    const TDicGrid &style() const { return style_; }
    bool isEditState() const { return edit_; }

    RecordSet *cdsDicGrid() const { return cdsDicGrid_; }
    RecordSet *cdsDicGrids() const { return cdsDicGrids_; }
    RecordSet *cdsPreview() const { return cdsPreview_; }
    DataGrid *columnGrid() const { return dbgrdhDicGrids_; }
    DataGrid *previewGrid() const { return dbgrdhPreview_; }
    QMenu *previewMenu() const { return pmPreview_; }
    CommandBar *bar() const { return bar_; }
    QColor sumColor() const { return sumColor_; }
    void setSumColor(const QColor &c);

public slots:
    void SetDefault();
    void SetEdit();
    void btnEditClick();
    void btnSaveClick();
    void btnFieldClick();
    void btnSumClick();
    void btnHelpClick();
    void btnCloseClick();
    void btnAdminClick();
    void btnUnifyClick();
    void btnSumColorClick();
    void mniSaveWidthClick();
    void FormShow();
    void FormKeyDown(QKeyEvent *e);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void openChooser();
    void fillFields();
    void loadColumns();
    void buildPreview();
    void loadGridList(bool all);
    bool writeDicGridRow();
    void conflict();
    void setCaptionMarker(const QString &marker);
    bool needGrid();

    // -1 means no grid is current yet.
    int gridId_ = -1;
    TDicGrid style_;         // the chosen grid's row, all columns
    TDicGrid columnStyle_;   // the column grid's own layout
    bool edit_ = false;
    // The elaborated specifier `class EditSession` declares that type at namespace scope, so no
    // separate forward declaration is needed.
    class EditSession *session_ = nullptr;
    bool shown_ = false;
    QColor sumColor_;

    CommandBar *bar_;
    QTabWidget *pgcStyle_;
    GridChooserCombo *cbbShowText_;
    QLineEdit *edtTableName_, *edtGridName_, *edtFormName_;
    QLineEdit *edtEhFootText_, *edtEhSumList_, *edtEhSumListCol_, *edtFrozenCols_;
    QCheckBox *chkSumList_;
    QPushButton *btnSumColor_, *btnUnify_;
    // Keyed by the DicGrid column name that each check box stands for, so the boxes can be looked
    // up by column rather than held as one field each.
    QHash<QString, QCheckBox *> checks_;  // by DicGrid column
    QPlainTextEdit *memFormula_;
    RecordSet *cdsDicGrid_, *cdsDicGrids_, *cdsPreview_;
    DataBinder *binder_;
    DataGrid *dbgrdhDicGrids_, *dbgrdhPreview_;
    QLabel *lblPreview_;
    QMenu *pmPreview_;
    QAction *mniSaveWidth_, *mniSetField_, *mniSetSum_;
    BottomBar *bottom_;
};
