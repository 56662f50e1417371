#pragma once
// Document window: a tab page for one kind of business document, with
// header fields, a grid of the documents, a side bar and the audit command.
#include "BottomBar.h"
#include "CommandBar.h"
#include "FieldForm.h"
#include "SideBar.h"
#include "WindowParts.h"
#include "core/KernelUnit.h"
#include "core/RecordSet.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"

#include <QHash>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class DocumentSave;
class EditSession;
class TDocLines;
class TMPonChick;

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
        QString requiredMessage;  // shown when a field declared required is blank
        WindowCodes codes;
        QString exportTitle;
        bool auditUntouched = false;  // 审核 stays enabled in edit state
        bool hasCopy = true;
        FieldDecls fields;        // built into header() when given
        int gridId = -1;          // grid layout of the documents (-1: stripes only)
        int printId = -1;         // print kind of the 打印 menu
        QString reportDataSet;    // name of the documents in print templates
        SideBarDecl side;
        // A new document keeps the number shown since 新建 unless another
        // workstation stored it meanwhile (otherwise it is drawn again at save).
        bool keepNumberIfFree = false;
        // 审核 (and 结案) stand after 打印 instead of after 取消.
        bool statesAfterPrint = false;
        // False: 复制 only checks its code (when it has one) and changes nothing.
        bool copyCopies = true;
        // A print data set holding the current document alone.
        QString printDataSet;
        // The tab 查找 opens in the main window.
        QString findSheet;
        // A second state beside the audit: 结案/反结 stamps or clears the
        // closing time; a closed document refuses 审核 and 反审.
        struct Closing {
            QString field;        // closing date and time; empty: no 结案 button
            QString closeCode, reopenCode;
            QString auditRefusal = QStringLiteral("已经结案的单据不允许审核或反审核的操作！");
            QString closeCaption = QStringLiteral("结案 &O"), reopenCaption = QStringLiteral("反结 &O");
            QString operatorField;  // who closed it, set and cleared with the time
            // 结案 of an unaudited document is refused with this text.
            bool needsAudit = false;
            QString unauditedRefusal = QStringLiteral("单据尚未审核，不能结案！");
        } closing;
        // The audit's captions and the refusal of 编辑 once audited (核销 … for
        // documents whose audit has another name).
        struct Audit {
            QString doCaption = QStringLiteral("审核 &A"), undoCaption = QStringLiteral("反审 &A");
            QString editRefusal = QStringLiteral("单据已经被审核，不能进行编辑！");
        } audit;
        bool hasAudit = true;   // false: no 审核 button
        bool hasExport = true;  // false: no 导出 button
        // The field naming one document (显示, 删除, the empty test); empty:
        // the number field.
        QString keyField;
        // Asked after the delete code and before the question: a non-empty
        // text refuses the delete with that message.
        std::function<QString(const RecordSet &doc)> deleteRefusal;
        // One command of the window's own, after the state commands.
        struct Extra {
            QString name, caption;
            std::function<void(TDocWindow &)> handler;
            std::optional<bool> browse = true, edit = false;
        } extra;
        QString key() const { return keyField.isEmpty() ? numberField : keyField; }
    };
    // Object names of the line commands a window puts on its toolbar.
    struct LineButtons {
        QString add, del, up, down;
    };
    TDocWindow(const Config &c, QWidget *parent = nullptr);

    bool NewFlag = false;
    const Config &config() const { return cfg_; }
    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    DataBinder *binder() const { return binder_; }
    CommandBar *bar() const { return bar_; }
    BottomBar *bottom() const { return bottom_; }
    QWidget *header() const { return header_; }
    FieldForm *form() const { return form_; }
    // Detail lines stored with the header in the window's save; the first
    // added is the first level, a second level after its master.
    void addLines(TDocLines *lines);
    const QVector<TDocLines *> &lines() const { return lines_; }
    // 增行, 删行, 上移, 下移 on the toolbar after 删除, acting on lines in edit state.
    void addLineButtons(TDocLines *lines, const LineButtons &names);
    // Bound controls of line fields, written into their rows before a save.
    void addPostBinder(DataBinder *binder) { postBinders_.append(binder); }
    // A command button on the toolbar before 保存 (line commands).
    QToolButton *insertCommand(const QString &name, const QString &caption);
    // Places a widget (the line grids) below the header.
    void addBodyWidget(QWidget *w, int stretch = 1);
    // A statement run inside the save after the lines (a line formula).
    void addSaveStep(std::function<bool(DocumentSave &)> step);
    // Statements run inside 删除 of a document with lines, after its lines
    // were deleted and before the header (rows of other tables that name it).
    void addDeleteStep(std::function<bool(DocumentSave &, const QString &number)> step);
    TMPonChick *printMenu() const { return printMenu_; }
    SideBar *sidePanel() const { return side_; }
    TgsRecNo &recNo() { return recNo_; }
    const QHash<QString, QString> &copyHolder() const { return copy_; }
    bool isEditState() const { return edit_; }
    EditSession *session() const { return session_; }
    // True when the shown document may be left: no edit, or the operator
    // chose to store or drop it (保存 / 放弃 / 取消).
    bool leaveEdit();

    virtual void SetDefault();
    virtual void SetEdit();
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnDelClick();
    virtual void btnAuditClick();
    virtual void btnCopyClick();
    virtual void btnClosingClick();
    virtual void btnRefreshClick();
    virtual void btnExportClick();
    virtual void btnFindClick();
    virtual void btnCloseClick();
    void btnFirstClick() { cds_->first(); }
    void btnPriorClick() { cds_->prior(); }
    void btnNextClick() { cds_->next(); }
    void btnLastClick() { cds_->last(); }
    void FormShow();
    // The captions of 审核 and 结案 for the current record.
    void updateAuditCaption();
    // The current document has its closing time set.
    bool isClosed() const;
    bool isAudited() const;
    // There is a current document (its key field is filled).
    bool hasCurrent() const;
    // Lists this document alone, after the operator chose what becomes of an edit.
    virtual bool showOnly(const QString &number);
    // 显示 of a search window: the document window lists that document alone.
    static void showAloneIn(QWidget *document, const QString &number);

signals:
    // SetEdit (true) or SetDefault (false) ran: parts of the window follow.
    void editStateChanged(bool edit);

protected:
    // The window's own defaults of a new document (start time ...).
    virtual void presetNew() {}
    virtual bool checkRequired();
    // Opens the find tab (findSheet) by default.
    virtual void openFindPage();
    bool drawNumber(QString &number);
    // Stores the document after its checks: header and every lines set in one
    // DocumentSave, then storeExtra(), then commit. A number taken meanwhile
    // is drawn again (by the document's own rule) and carried into the lines.
    // False keeps the edit state and the input (the database's message shown).
    virtual bool storeDocument();
    // Further statements of the same save; the default runs the save steps.
    virtual bool storeExtra(DocumentSave &save);
    // After a stored save: lines re-read, current line kept.
    virtual void afterStored();
    // True when another document already stored the number.
    virtual bool numberTaken(const QString &number) const;
    // Deletes the current document with its lines in one transaction.
    bool deleteDocument();
    virtual bool deleteExtra(DocumentSave &save, const QString &number);
    // Line grids writable and line commands enabled in edit state.
    void setLinesState(bool edit);
    void showEvent(QShowEvent *e) override;
    QString text(const QString &field) const { return cds_->text(field); }

    Config cfg_;
    RecordSet *cds_;
    DataGrid *grid_;
    DataBinder *binder_;
    CommandBar *bar_;
    EditSession *session_;
    BottomBar *bottom_;
    QWidget *header_;
    SideBar *side_;
    FieldForm *form_;
    TMPonChick *printMenu_;
    TgsRecNo recNo_;
    QHash<QString, QString> copy_;
    bool edit_ = false;
    bool shown_ = false;
    QVector<TDocLines *> lines_;
    QVector<std::function<bool(DocumentSave &)>> saveSteps_;
    QVector<QPair<TDocLines *, LineButtons>> lineButtons_;
    class QVBoxLayout *body_ = nullptr;
    QVector<std::function<bool(DocumentSave &, const QString &)>> deleteSteps_;
    QVector<int> lastPositions_;
    QVector<DataBinder *> postBinders_;  // current line of each set before the save

private:
    // Sets fields of the current row and stores them at once; a failure
    // puts the old values back.
    bool writeMarks(const QVector<QPair<QString, QVariant>> &marks);
    bool saveOnce(QString *error);
    bool redrawNumber();
};
