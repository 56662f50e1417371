#pragma once
// 后台管理: runs SQL typed by the administrator against the current database,
// with a browser of the registered tables and their fields, keyword buttons,
// a library of example statements (TStatement) and a grid of the results.
#include <QWidget>

class BottomBar;
class CommandBar;
class DataBinder;
class DataGrid;
class EditSession;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class RecordSet;

class TfrmSqlMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSqlMng(QWidget *parent = nullptr);

    RecordSet *cdsStatement() const { return cdsStatement_; }
    RecordSet *cdsTable() const { return cdsTable_; }
    RecordSet *cdsResult() const { return cdsResult_; }
    bool isEditState() const { return edit_; }

    void btnRunClick();
    void btnClearClick();
    void btnNewClick();
    void btnEditClick();
    void btnCopyClick();
    void btnDelClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnExportClick();
    void btnCloseClick();
    void cdsTableAfterScroll();
    void dbgrdhTableDblClick();
    void lstFieldsDblClick();
    void dbgrdhStatementDblClick();
    // Inserts text at the editor's cursor, replacing a selection.
    void insertText(const QString &text);

    // The keyword buttons: objectName, caption, inserted text.
    struct Keyword {
        const char *name, *caption, *text;
    };
    static const QVector<Keyword> &keywords();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void SetDefault();
    void SetEdit();
    bool openTables();
    QStringList fieldsOf(const QString &table) const;
    // Runs the statements of a text in one transaction; false when refused.
    bool runStatements(const QStringList &statements, bool changes, int *rowsChanged, QString *error);

    CommandBar *bar_;
    RecordSet *cdsTable_, *cdsStatement_, *cdsResult_;
    DataGrid *dbgrdhTable_, *dbgrdhStatement_, *dbgrdhResult_;
    DataBinder *binder_;
    QListWidget *lstFields_;
    QPlainTextEdit *mmoSql_;
    QLineEdit *edtSmTitle_;
    QPlainTextEdit *mmoSmContent_, *mmoSmMemo_;
    BottomBar *bottom_;
    EditSession *session_;
    bool edit_ = false;
    bool tablesOpened_ = false;
};
