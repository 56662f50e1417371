#pragma once
// List window: a tab page over a whole master table; read-only grid, opens
// its record dialog for new, edit and view.
#include "BottomBar.h"
#include "CommandBar.h"
#include "SideBar.h"
#include "WindowParts.h"
#include "widgets/TreeUnit.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

class TMPonChick;
class TRecordDialog;

class TListWindow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString table;
        QString sql;
        QString keyField;        // the record's code
        QString categoryField;   // category code column, for the tree filter
        WindowCodes codes;
        QString tipsKey;
        QString exportTitle;
        int gridId = -1;          // grid layout (-1: stripes only)
        int printId = -1;         // print kind of the 打印 menu
        QString reportDataSet;    // name of the list's rows in print templates
        QString categoryGroup;    // DicType group of the tree (empty: no tree)
        SideBarDecl side;
    };
    TListWindow(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *treePanel() const { return tree_; }
    SideBar *sidePanel() const { return side_; }
    QTreeWidget *tree() const { return tv_; }
    TMPonChick *printMenu() const { return printMenu_; }
    // Fills the tree with the category group's nodes again.
    void loadTree();
    const Config &config() const { return cfg_; }

    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnViewClick();
    virtual void btnAllClick();
    virtual void btnRefreshClick();
    virtual void btnExportClick();
    virtual void btnCloseClick();
    void btnFirstClick() { cds_->first(); }
    void btnPriorClick() { cds_->prior(); }
    void btnNextClick() { cds_->next(); }
    void btnLastClick() { cds_->last(); }
    // Rows whose category code starts with the node's code.
    void filterByCategory(const QString &code);
    void FormShow();
    void refreshCount();
    TRecordDialog *recordDialog();

protected:
    virtual TRecordDialog *createRecordDialog() = 0;
    void openDialog(int mode);
    void showEvent(QShowEvent *e) override;

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QWidget *tree_;
    QTreeWidget *tv_ = nullptr;
    TgsTV tvHolder_;
    SideBar *side_;
    TMPonChick *printMenu_;
    QPointer<TRecordDialog> dialog_;
    bool shown_ = false;
};
