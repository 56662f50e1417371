#pragma once
// One list a contract keeps of its own (its receipts and payments, its
// warnings): a page of the contract window with its own toolbar, field panel
// and grid, and its own browse and edit states, independent of the state of
// the contract itself. The concrete pages declare their constants here.
#include "core/KernelUnit.h"
#include "shell/FieldDecl.h"

#include <QString>
#include <QVector>
#include <QWidget>

class CommandBar;
class DataBinder;
class DataGrid;
class FieldForm;
class QToolButton;
class RecordSet;
class TMPonChick;

class TPactPage : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString table;        // TPactPAndRs ...
        QString suffix;       // button names: btnNew + suffix ...
        QString idField;      // the list's order
        QString numberField, dateField, makerField;
        QString auditorField, auditDateField;  // empty: the page has no 审核
        QString editorField, editDateField;    // stamped at 编辑 (empty: none)
        int numberingRule = 0;
        int gridId = -1;
        QString exportTitle;
        QString emptyText;       // shown by the empty grid
        QString editRefusal;     // 编辑 without a current record
        QString unsavedRefusal;  // 新建 while the contract is not stored
        QVector<FieldDecls> panel;  // the field panel, column by column
        FieldDecl memo;             // beside the panel
        bool gridBelow = true;      // grid under the panel, else at its right
    };
    explicit TPactPage(const Config &c, QWidget *parent = nullptr);

    // Reads the records of a contract (empty: none) and enters browse state;
    // a record being added or edited and not saved is dropped.
    void load(const QString &contractNumber);
    QString contractNumber() const { return contract_; }

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    QWidget *control(const QString &column) const;
    bool isEditState() const { return edit_; }
    // The contract window's number generator, shared with its own 新建.
    void setRecNo(TgsRecNo *recNo) { recNo_ = recNo; }
    // The 打印 drop-down (one menu serves both pages of a contract).
    void setPrintMenu(TMPonChick *menu);

    virtual void SetDefault();
    virtual void SetEdit();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDelClick();
    void btnAuditClick();
    void btnPriorClick();
    void btnNextClick();
    void btnExpClick();

signals:
    // The stored records changed (saved, deleted, audited) or were re-read.
    void stored();

protected:
    // The page's own defaults of a new record.
    virtual void presetNew() {}
    bool drawNumber();
    void updateAuditCaption();
    QToolButton *button(const char *name) const;

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    DataBinder *binder_;
    CommandBar *bar_;
    QVector<FieldForm *> forms_;
    QWidget *panel_;
    TgsRecNo ownRecNo_;
    TgsRecNo *recNo_ = &ownRecNo_;
    QString contract_;
    bool edit_ = false;
};

// A line of text over an empty grid ("当前合同中，暂无收付记录" ...).
void ShowEmptyGridText(DataGrid *grid, const QString &text);
// The business date of the login, or today when none was set.
QDateTime PactBusinessDate();
