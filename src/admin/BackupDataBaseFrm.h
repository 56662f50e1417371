#pragma once
// 备份与恢复数据库: a folder chosen in the tree, the backups of this database
// found there, backup named by the date-time box, and restore of the backup
// chosen in the list.
#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

class TfrmBackupDataBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupDataBase(QWidget *parent = nullptr);

    QString folder() const { return folder_; }
    void setFolder(const QString &path);
    void refreshList();

    void btnBackupClick();
    void btnRestoreClick();

    // The question asked before a restore.
    static QString restoreQuestion();

private:
    void updateName();
    void cbbDriveChange();

    QComboBox *cbbDrive_;
    QTreeView *tvFolder_;
    QFileSystemModel *folders_;
    QLineEdit *edtFolder_;
    QLineEdit *edtFileName_;
    QDateTimeEdit *dtpBackup_;
    QListWidget *lstBackup_;
    QLabel *lblNote_;
    QPushButton *btnBackup_, *btnRestore_;
    QString folder_;
};
