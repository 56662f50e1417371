#pragma once
// Dictionary dialog: a small modal dialog over one table (or one list of a
// table) with a grid and bound fields above it; edits in place.
#include "BottomBar.h"
#include "CommandBar.h"
#include "EditSession.h"
#include "FieldForm.h"
#include "WindowParts.h"
#include "core/RecordSet.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"

#include <QDialog>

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
        // The edited record is a row of the grid, pinned while the edit lasts;
        // false where the dialog edits something else (a tree's node).
        bool pinRows = true;
        FieldDecls fields;  // built into the field panel above the grid
    };
    TDictDialog(const Config &c, QWidget *parent = nullptr);

    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *fields() const { return fields_; }  // the panel of bound fields
    FieldForm *form() const { return form_; }
    bool isEditState() const { return edit_; }

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnDelClick();
    // Closing asks about an unsaved edit (保存 / 放弃 / 取消) first.
    virtual void btnCloseClick() { close(); }
    void FormShow();
    EditSession *session() const { return session_; }

protected:
    // The window's own checks before a save; false keeps the edit state.
    virtual bool beforeSave() { return true; }
    virtual void afterNew() {}
    virtual void afterEdit() {}
    // 放弃 of the leave question: the edit's pending changes go back.
    virtual void discardEdit();
    // Whether the edit holds anything not stored (nothing: no question).
    virtual bool editChanged();
    void closeEvent(QCloseEvent *e) override;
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
    FieldForm *form_;
    EditSession *session_;
    bool edit_ = false;
    bool shown_ = false;
};
