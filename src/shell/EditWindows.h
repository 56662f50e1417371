#pragma once
// The four kinds of editing window: dictionary dialog, list window, record
// dialog and document window. They carry the browse and edit states, the
// command sequences, the messages, the tips line and the record-count line;
// a concrete window states its constants and the steps where it differs.
#include "core/KernelUnit.h"
#include "core/RecordSet.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

class QLabel;
class QMenu;
class QStatusBar;

// Authority codes of a window's commands; an empty code is not checked.
struct WindowCodes {
    QString newCode, editCode, copyCode, delCode, auditCode, viewCode, exportCode, findCode, printCode;
};

// Toolbar with the program's command buttons, each named by its handler's
// control name (btnNew, btnEdit, ...).
class CommandBar : public QToolBar {
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);
    QToolButton *add(const QString &name, const QString &caption);
    QToolButton *button(const QString &name) const { return buttons_.value(name); }
    void enable(const QString &name, bool on);

private:
    QHash<QString, QToolButton *> buttons_;
};

// Rotating tips at the right of the bottom bar; the position is kept per
// window class and survives closing and opening again.
class TipsLine : public QObject {
    Q_OBJECT
public:
    TipsLine(QLabel *label, const QString &windowClass, QObject *parent);
    // Loads the texts of the key and starts the timer (milliseconds).
    void start(const QString &tipsKey, int intervalMs);
    void tick();  // tmr1Timer
    QTimer *timer() { return &timer_; }

private:
    QLabel *label_;
    QString class_;
    QStringList tips_;
    QTimer timer_;
};

// The bottom bar: record count at the left, tips at the right.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(QWidget *parent, const QString &windowClass);
    QLabel *countLabel() const { return count_; }
    TipsLine *tips() const { return tips_; }
    void setCount(int n);     // "记录总数：n 条"
    void setCountBlank();     // "记录总数："

private:
    QLabel *count_;
    QLabel *tipsLabel_;
    TipsLine *tips_;
};

// ---------------------------------------------------------------------------
// Dictionary dialog: a small modal dialog over one table (or one list of a
// table) with a grid and bound fields above it; edits in place.
class TDictDialog : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString table;
        QString sql;
        QString listField, listValue;  // pre-set on new rows (OtherType ...)
        WindowCodes codes;             // new, edit and delete, where the dialog has them
        QString tipsKey;
        int tipsIntervalMs = 10000;
        bool backToBrowseOnDelete = false;
        bool focusFirstOnNew = false;
    };
    TDictDialog(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *fields() const { return fields_; }  // the panel of bound fields
    bool isEditState() const { return edit_; }

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnDelClick();
    virtual void btnCloseClick() { close(); }
    void FormShow();

protected:
    // The window's own checks before a save; false keeps the edit state.
    virtual bool beforeSave() { return true; }
    virtual void afterNew() {}
    virtual void afterEdit() {}
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void refreshCount();

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    DataBinder *binder_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QWidget *fields_;
    bool edit_ = false;
    bool shown_ = false;
};

// ---------------------------------------------------------------------------
class TRecordDialog;

// List window: a tab page over a whole master table; read-only grid, opens
// its record dialog for new, edit and view.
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
    };
    TListWindow(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *treePanel() const { return tree_; }
    QWidget *sidePanel() const { return side_; }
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
    QWidget *side_;
    QPointer<TRecordDialog> dialog_;
    bool shown_ = false;
};

// Record dialog: modal, bound to its list window's record set, so it always
// shows the list's current record.
class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString table;
        QString keyField, nameField, categoryField;  // required fields
        QString viewCaption, newCaption, editCaption;
        WindowCodes codes;
        QString renameSetting;  // configuration code allowing renames (may be empty)
        QString tipsKey;
        bool hasCopy = false;
    };
    TRecordDialog(const Config &c, TListWindow *list);

    int OpenMode = 0;  // 0 view, 1 new, 2 edit
    RecordSet *cds() const { return cds_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *body() const { return body_; }
    bool isEditState() const { return edit_; }

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnDelClick();
    virtual void btnCloseClick();
    void btnFirstClick() { cds_->first(); }
    void btnPriorClick() { cds_->prior(); }
    void btnNextClick() { cds_->next(); }
    void btnLastClick() { cds_->last(); }
    void FormShow();

protected:
    // The window's further checks; false keeps the edit state (message shown).
    virtual bool checkFields() { return true; }
    // Mode 1: refuse a code or name that exists (message shown); true when free.
    virtual bool checkDuplicates();
    // Before deleting: false when another table refers to the record (message shown).
    virtual bool checkReferences() { return true; }
    // The explicit statements of save and delete.
    virtual QString insertSql();
    virtual QString updateSql();
    virtual QString deleteSql();
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    QString literalOf(const QString &field) const;

    Config cfg_;
    TListWindow *list_;
    RecordSet *cds_;
    DataBinder *binder_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QWidget *body_;
    bool edit_ = false;
};

// ---------------------------------------------------------------------------
// Document window: a tab page for one kind of business document, with
// header fields, a grid of the documents, a side bar and the audit command.
class TDocWindow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString table;
        QString sql;
        QString numberField, dateField, makerField, auditorField, auditDateField;
        QString numberingTable;  // NewBillNo by table name ...
        int numberingRule = 0;   // ... or NewBillNoById when > 0
        QStringList copyFields;
        QStringList requiredFields;
        QString requiredMessage;
        WindowCodes codes;
        QString exportTitle;
        bool auditUntouched = false;  // 审核 stays enabled in edit state
        bool hasCopy = true;
    };
    TDocWindow(const Config &c, QWidget *parent = nullptr);

    bool NewFlag = false;
    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *header() const { return header_; }
    QWidget *sidePanel() const { return side_; }
    TgsRecNo &recNo() { return recNo_; }
    const QHash<QString, QString> &copyHolder() const { return copy_; }
    bool isEditState() const { return edit_; }

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnDelClick();
    virtual void btnAuditClick();
    virtual void btnCopyClick();
    virtual void btnRefreshClick();
    virtual void btnExportClick();
    virtual void btnFindClick();
    virtual void btnCloseClick();
    void btnFirstClick() { cds_->first(); }
    void btnPriorClick() { cds_->prior(); }
    void btnNextClick() { cds_->next(); }
    void btnLastClick() { cds_->last(); }
    void FormShow();
    // The caption of 审核 for the current record.
    void updateAuditCaption();

protected:
    // The window's own defaults of a new document (start time ...).
    virtual void presetNew() {}
    virtual bool checkRequired();
    virtual void openFindPage() {}
    bool drawNumber(QString &number);
    void showEvent(QShowEvent *e) override;
    QString text(const QString &field) const { return cds_->text(field); }

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    DataBinder *binder_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QWidget *header_;
    QWidget *side_;
    TgsRecNo recNo_;
    QHash<QString, QString> copy_;
    bool edit_ = false;
    bool shown_ = false;
};

// Closes a tab window: its tab when it lives in the main window's tab host,
// the window itself otherwise.
void closeTabWindow(QWidget *window);


// Reports rows the database rejected while applying; true when all were stored.
bool reportApply(RecordSet *rs);
