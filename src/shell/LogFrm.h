#pragma once
// The operation log window and its authority chooser.
#include <QComboBox>
#include <QDialog>
#include <QPointer>

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RecordSet;

// The authority tree, read-only; 确定 puts the chosen right's code and name
// into the log window's boxes.
class TfrmChooseAuthorityForLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChooseAuthorityForLog(QWidget *parent = nullptr);
    // The single instance, made on first need and kept.
    static TfrmChooseAuthorityForLog *instance();
    static bool exists();

    // Rebuilds the tree from the catalogue.
    void loadTree();
    void setTargets(QLineEdit *code, QComboBox *name);
    QTreeWidget *tree() const { return tvAuthority_; }

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    QTreeWidget *tvAuthority_;
    QPointer<QLineEdit> code_;
    QPointer<QComboBox> name_;
};

// A combo box whose drop-down opens the authority chooser.
class AuthorityNameCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

class TfrmLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget *parent = nullptr);
    ~TfrmLog() override;

    RecordSet *cdsLog() const { return cdsLog_; }
    DataGrid *grid() const { return dbgrdhLog_; }
    // The search statement built from the filter boxes.
    QString searchSql() const;

public slots:
    void btnSearchClick();
    void btnDeleteClick();
    void btnEmptyClick();
    void btnExportClick();
    void btnPrintClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void load(const QString &sql);
    void chooseAuthority();

    QLineEdit *edtLogOCode_;
    QComboBox *cbbLogOName_;
    QComboBox *cbbLogODept_;
    QLineEdit *edtLogACode_;
    AuthorityNameCombo *cbbLogAName_;
    QDateEdit *edtBDate_;
    QDateEdit *edtEDate_;
    QPushButton *btnPrint_;
    DataGrid *dbgrdhLog_;
    RecordSet *cdsLog_;
    QLabel *lblCount_;
    QString lastSql_;
};
