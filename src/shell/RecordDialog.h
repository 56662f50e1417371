#pragma once
// Record dialog: modal, bound to its list window's record set, so it always
// shows the list's current record.
#include "BottomBar.h"
#include "CommandBar.h"
#include "EditSession.h"
#include "FieldForm.h"
#include "WindowParts.h"
#include "core/RecordSet.h"
#include "core/References.h"
#include "widgets/Bindings.h"

#include <QDialog>

class TListWindow;
class TMPonChick;

class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString table;
        // The record's code (its key), name and category code; each is
        // required where its field is declared so.
        QString keyField, nameField, categoryField;
        QString viewCaption, newCaption, editCaption;
        WindowCodes codes;
        QString renameSetting;  // configuration code allowing renames (may be empty)
        QString tipsKey;
        bool hasCopy = false;
        // Fields 复制 carries into the new record; empty: every field but the code.
        QStringList copyFields;
        FieldDecls fields;  // built into body() when given
        FieldPages pages;   // tab pages of the fields, in order
        QString requiredMessage = QStringLiteral("编号、名称、类别为必填项目！");
        // Rows of other tables naming the record's code: while one does, the
        // record is not deleted and referenceMessage says why.
        QVector<Reference> references;
        QString referenceMessage;
        int printId = -1;
        QString reportDataSet;  // name of the list's rows in print templates
    };
    TRecordDialog(const Config &c, TListWindow *list);

    int OpenMode = 0;  // 0 view, 1 new, 2 edit
    RecordSet *cds() const { return cds_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *body() const { return body_; }
    FieldForm *form() const { return form_; }
    TMPonChick *printMenu() const { return printMenu_; }
    bool isEditState() const { return edit_; }
    EditSession *session() const { return session_; }

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnCopyClick();
    virtual void btnDelClick();
    // Closing (also Esc and the window's own close) asks about an unsaved
    // edit first: 保存 / 放弃 / 取消.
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
    // Before deleting, after the declared references: false when the window
    // finds a further reason to keep the record (message shown).
    virtual bool checkReferences() { return true; }
    // The explicit statements of save and delete.
    virtual QString insertSql();
    virtual QString updateSql();
    virtual QString deleteSql();
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    QString literalOf(const QString &field) const;

    Config cfg_;
    TListWindow *list_;
    RecordSet *cds_;
    DataBinder *binder_;
    CommandBar *bar_;
    BottomBar *bottom_;
    QWidget *body_;
    FieldForm *form_;
    TMPonChick *printMenu_;
    EditSession *session_;
    bool edit_ = false;
};
