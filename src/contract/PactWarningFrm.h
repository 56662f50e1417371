#pragma once
// 合同预警: the warnings that concern the operator, opened from the main
// window's navigation bar. 队列 lists the open warnings, the overdue ones
// first and marked; 详情 shows and edits one of them; 查询 finds warnings by
// category, department, person, progress and validity period.
#include <QDialog>

class BottomBar;
class DataBinder;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QTabWidget;
class QToolButton;
class RecordSet;
class TMPonChick;

class TfrmPactWarning : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPactWarning(QWidget *parent = nullptr);

    RecordSet *queue() const { return cdsQueue_; }
    RecordSet *found() const { return cdsQuery_; }
    // The text marking an overdue warning in the 逾期 column.
    static QString overdueMark() { return QStringLiteral("已逾期"); }

    void btnRefreshClick();  // reads the queue again
    // Makes one open warning of the queue current and shows its 详情;
    // false when the queue does not hold it.
    bool showWarning(const QString &number);
    void btnEditClick();
    // The operator may change (or delete) the current warning; else says why.
    bool mayChange(bool deleting) const;
    void btnSaveClick();
    void btnCancelClick();   // closes the window
    void btnDelClick();
    void btnQueryClick();
    void btnClearClick();
    // Esc and 关闭: an edit is stored or dropped first, as the operator chooses.
    void reject() override;

private:
    QWidget *makeDetailPage();
    QWidget *makeQueuePage();
    QWidget *makeQueryPage();
    QToolButton *imageButton(QWidget *parent, const char *name, int icon, const QString &tip);
    DataGrid *warningGrid(QWidget *parent, const char *name, RecordSet *rs);
    // The select list, joins and the operator's scope shared by both lists.
    QString listSql(const QString &where) const;
    void setEdit(bool edit);

    QTabWidget *pages_;
    RecordSet *cdsQueue_, *cdsQuery_;
    DataBinder *binder_;
    DataGrid *grdQueue_, *grdQuery_;
    TMPonChick *printMenu_;
    BottomBar *bottom_;
    QComboBox *cbbType_, *cbbDept_, *cbbMen_, *cbbProcess_;
    QDateEdit *dtpFrom_, *dtpTo_;
    QCheckBox *chkFinished_;
    bool edit_ = false;
    class EditSession *session_ = nullptr;
    class CommandBar *bar_ = nullptr;
};
