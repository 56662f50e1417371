#pragma once
// A list a document keeps of its own (a contract's receipts and payments,
// its warnings): a page with its own toolbar, field panel and grid, and its
// own browse and edit states beside those of the document. The commands
// come from one table; the edit is an EditSession, so while a record is
// new or edited neither the page's list nor the document moves away from it.
#include "core/KernelUnit.h"
#include "shell/FieldDecl.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QWidget>

class CommandBar;
class DataBinder;
class DataGrid;
class EditSession;
class FieldForm;
class QToolButton;
class RecordSet;
class TMPonChick;

class TRecordPage : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString table;        // TPactPAndRs ...
        QString suffix;       // button names: btnNew + suffix ...
        QString idField;      // the list's order
        QString masterTable = QStringLiteral("TQuo");      // the document's table
        QString masterField = QStringLiteral("QuoACode");  // its number, in both tables
        QString numberField, dateField, makerField;
        QString auditorField, auditDateField;  // empty: the page has no 审核
        QString editorField, editDateField;    // stamped at 编辑 (empty: none)
        int numberingRule = 0;
        int gridId = -1;
        QString exportTitle;
        QString emptyText;       // shown by the empty grid
        QString editRefusal;     // 编辑 without a current record
        QString unsavedRefusal;  // 新建 while the document is not stored
        FieldDecls fields;      // the field panel (its columns by layoutColumn)
        bool gridBelow = true;  // grid under the panel, else at its right
    };
    explicit TRecordPage(const Config &c, QWidget *parent = nullptr);

    // Reads the records of a document (empty: none) and enters browse state.
    // False, with nothing read, when an edit of the page stays (the operator
    // chose 取消 at the question).
    bool load(const QString &documentNumber);
    QString contractNumber() const { return master_; }
    // The document's record set: it keeps its row while a record of the
    // page is edited.
    void setMaster(RecordSet *master);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    EditSession *session() const { return session_; }
    QWidget *control(const QString &column) const;
    bool isEditState() const { return edit_; }
    // The document window's number generator, shared with its own 新建.
    void setRecNo(TgsRecNo *recNo) { recNo_ = recNo; }
    // The 打印 drop-down (one menu may serve several pages of a document).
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
    void editStateChanged(bool edit);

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
    EditSession *session_;
    FieldForm *form_;
    QWidget *panel_;
    TgsRecNo ownRecNo_;
    TgsRecNo *recNo_ = &ownRecNo_;
    QString master_;
    bool edit_ = false;
};

// A line of text over an empty grid ("当前合同中，暂无收付记录" ...).
void ShowEmptyGridText(DataGrid *grid, const QString &text);
// The business date of the login at midnight, or today when none was set.
QDateTime BusinessDay();
