/*
 * Builds the backup and restore dialog for the open database. A drive box and a folder tree choose
 * the folder, the list shows what Backup::list finds there, and the read-only name box shows
 * Backup::fileName for the date-time box. setFolder is the one path through which the constructor,
 * the drive box, a tree click and a typed folder change the folder, and it refreshes both the list
 * and the name. Backing up and restoring are done by Backup, which reports failure through an
 * error string. A successful restore hides the dialog and the main window, closes the database and
 * finishes with Restart::end.
 */
#include "BackupDataBaseFrm.h"

#include "core/Backup.h"
#include "core/Compact.h"
#include "core/Database.h"
#include "core/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Turns this file's UTF-8 literals into QString.
QString S(const char *s) { return QString::fromUtf8(s); }
}  // namespace

// Static, so the text can be read without building a dialog.
QString TfrmBackupDataBase::restoreQuestion()
{
    return S("注意：\r\n    1、请确保源数据库及当前数据库版本一致；\r\n    2、恢复数据库前，程序自动关闭当前数据库；\r\n    "
             "3、数据库恢复后，当前数据库将被删除。\r\n\r\n        您确定要恢复数据库吗？");
}

TfrmBackupDataBase::TfrmBackupDataBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupDataBase"));
    setWindowTitle(S("备份与恢复数据库"));
    // The dialog frees itself when closed, so a caller must not use or delete the pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 460);

    auto *top = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcBackup"));
    auto *page = new QWidget(pages);
    // The tab title and the note below both depend on whether the open database is PostgreSQL.
    const bool pg = db().engine() == Engine::PostgreSQL;
    page->setObjectName(QStringLiteral("tsLocal"));
    pages->addTab(page, pg ? S("PostgreSQL") : S("单机版"));
    top->addWidget(pages, 1);

    auto *grid = new QGridLayout(page);
    lblNote_ = new QLabel(page);
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->setWordWrap(true);
    // There are three notes: unsupported engines are sent to their own backup tools, PostgreSQL
    // needs pg_dump and pg_restore on this machine, and any other engine is told that only local
    // databases are covered.
    if (!Backup::supported(db()))
        lblNote_->setText(S("注意：备份与恢复只适用于本地数据库和 PostgreSQL 数据库；SQL Server 数据库请使用 SQL Server 自己的备份工具。"));
    else if (pg)
        lblNote_->setText(S("注意：备份与恢复 PostgreSQL 数据库需要本机装有 PostgreSQL 客户端程序（pg_dump、pg_restore）。"));
    else
        lblNote_->setText(S("注意：只适用于备份与恢复本地数据库。"));
    grid->addWidget(lblNote_, 0, 0, 1, 2);

    grid->addWidget(new QLabel(S("请选择存放数据库的驱动器："), page), 1, 0);
    cbbDrive_ = new QComboBox(page);
    cbbDrive_->setObjectName(QStringLiteral("cbbDrive"));
    // The filesystem root and the home folder come first. Each valid, ready volume is then added
    // once, and a root already in the list is skipped.
    QStringList roots{QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady() && !roots.contains(s.rootPath()))
            roots << s.rootPath();
    cbbDrive_->addItems(roots);
    grid->addWidget(cbbDrive_, 1, 1);

    folders_ = new QFileSystemModel(this);
    // Only directories are listed, without . and .., so the tree chooses folders and never files.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QDir::rootPath());
    tvFolder_ = new QTreeView(page);
    tvFolder_->setObjectName(QStringLiteral("tvFolder"));
    tvFolder_->setModel(folders_);
    // QFileSystemModel adds size, type and date columns after the name, and those are hidden here.
    for (int c = 1; c < folders_->columnCount(); ++c)
        tvFolder_->hideColumn(c);
    tvFolder_->header()->hide();
    grid->addWidget(tvFolder_, 2, 0, 4, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(S("文件夹："), page));
    edtFolder_ = new QLineEdit(page);
    edtFolder_->setObjectName(QStringLiteral("edtFolder"));
    right->addWidget(edtFolder_);
    right->addWidget(new QLabel(S("备份时间："), page));
    dtpBackup_ = new QDateTimeEdit(QDateTime::currentDateTime(), page);
    dtpBackup_->setObjectName(QStringLiteral("dtpBackup"));
    dtpBackup_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtpBackup_->setCalendarPopup(true);
    right->addWidget(dtpBackup_);
    right->addWidget(new QLabel(S("备份文件名："), page));
    edtFileName_ = new QLineEdit(page);
    edtFileName_->setObjectName(QStringLiteral("edtFileName"));
    edtFileName_->setReadOnly(true);
    right->addWidget(edtFileName_);
    right->addWidget(new QLabel(S("本数据库的备份："), page));
    lstBackup_ = new QListWidget(page);
    lstBackup_->setObjectName(QStringLiteral("lstBackup"));
    right->addWidget(lstBackup_, 1);
    grid->addLayout(right, 2, 1, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBackup_ = new QPushButton(S("备份 (&B)"), this);
    btnBackup_->setObjectName(QStringLiteral("btnBackup"));
    btnRestore_ = new QPushButton(S("恢复 (&F)"), this);
    btnRestore_->setObjectName(QStringLiteral("btnRestore"));
    auto *btnClose = new QPushButton(S("关闭 (&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // No button is auto-default, so pressing Enter in a field never starts a backup, a restore or
    // a close.
    for (QPushButton *b : {btnBackup_, btnRestore_, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    connect(btnBackup_, &QPushButton::clicked, this, &TfrmBackupDataBase::btnBackupClick);
    connect(btnRestore_, &QPushButton::clicked, this, &TfrmBackupDataBase::btnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only when the user makes a choice, not when the index is changed in code.
    connect(cbbDrive_, &QComboBox::activated, this, [this] { cbbDriveChange(); });
    connect(tvFolder_, &QTreeView::clicked, this, [this](const QModelIndex &i) { setFolder(folders_->filePath(i)); });
    // A folder is applied only when it differs from the current one, so leaving the box unchanged
    // does not reread the list.
    connect(edtFolder_, &QLineEdit::editingFinished, this, [this] {
        if (edtFolder_->text() != folder_)
            setFolder(edtFolder_->text());
    });
    connect(dtpBackup_, &QDateTimeEdit::dateTimeChanged, this, [this] { updateName(); });

    // The dialog starts in Backup::safetyFolder when backups are supported, otherwise in the home
    // folder. This call also fills the list and the name for the first time.
    setFolder(Backup::supported(db()) ? Backup::safetyFolder(db()) : QDir::homePath());
}

void TfrmBackupDataBase::cbbDriveChange() { setFolder(cbbDrive_->currentText()); }

void TfrmBackupDataBase::setFolder(const QString &path)
{
    // cleanPath removes doubled separators and . or .. parts, so "/data//backups/./" becomes
    // "/data/backups".
    folder_ = QDir::cleanPath(path);
    edtFolder_->setText(QDir::toNativeSeparators(folder_));
    // The tree selects the folder only when the model can index it. For a missing or unloaded path
    // the tree stays as it was, while the list and the name still follow the new path.
    const QModelIndex i = folders_->index(folder_);
    if (i.isValid()) {
        tvFolder_->setCurrentIndex(i);
        tvFolder_->scrollTo(i);
    }
    refreshList();
    updateName();
}

void TfrmBackupDataBase::updateName()
{
    // The name stays empty when the engine is unsupported or no database is open.
    if (!Backup::supported(db()) || !db().isOpen()) {
        edtFileName_->clear();
        return;
    }
    edtFileName_->setText(Backup::fileName(db(), dtpBackup_->dateTime()));
}

void TfrmBackupDataBase::refreshList()
{
    // The chosen backup stays chosen while it is still there.
    const QString chosen = lstBackup_->currentItem() ? lstBackup_->currentItem()->text() : QString();
    lstBackup_->clear();
    // The list stays empty for an unsupported engine or a closed database.
    if (!Backup::supported(db()) || !db().isOpen())
        return;
    lstBackup_->addItems(Backup::list(db(), folder_));
    // value(0) gives null when nothing matches, for example when no item was chosen before, and
    // then no item is selected.
    if (QListWidgetItem *it = lstBackup_->findItems(chosen, Qt::MatchExactly).value(0))
        lstBackup_->setCurrentItem(it);
}

void TfrmBackupDataBase::btnBackupClick()
{
    if (!Backup::supported(db())) {
        Msg::info(S("备份与恢复只适用于本地数据库和 PostgreSQL 数据库。"));
        return;
    }
    QString error;
    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString target = Backup::take(db(), folder_, dtpBackup_->dateTime(), &error);
    QApplication::restoreOverrideCursor();
    // The list is read again whether the backup succeeded or not.
    refreshList();
    // Backup::take reports failure by returning an empty path, and the error string then says why.
    if (target.isEmpty()) {
        Msg::error(error);
        return;
    }
    Msg::info(S("备份成功！文件备份在") + QDir::toNativeSeparators(target));
    // The new backup is selected by its bare file name, because list entries are file names inside
    // folder_.
    if (QListWidgetItem *it = lstBackup_->findItems(QFileInfo(target).fileName(), Qt::MatchExactly).value(0))
        lstBackup_->setCurrentItem(it);
}

void TfrmBackupDataBase::btnRestoreClick()
{
    if (!Backup::supported(db())) {
        Msg::info(S("备份与恢复只适用于本地数据库和 PostgreSQL 数据库。"));
        return;
    }
    QListWidgetItem *item = lstBackup_->currentItem();
    if (!item) {
        Msg::info(S("请先在列表中选择要恢复的备份文件。"));
        return;
    }
    // List entries are file names relative to the chosen folder, so the full path is rebuilt from
    // folder_.
    const QString file = QDir(folder_).filePath(item->text());
    QString error;
    // A damaged or newer backup is refused before the question.
    if (!Backup::check(db(), file, &error)) {
        Msg::error(error);
        return;
    }
    // Nothing is changed if the user declines.
    if (!Msg::ask(restoreQuestion()))
        return;
    QString safety;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Backup::restore(db(), file, &safety, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // After a failed restore the list is read again before the error is shown.
        refreshList();
        Msg::error(error);
        return;
    }
    // On success the dialog and the main window are hidden and the database is closed before the
    // final message. Restart::end is then called, and the message asks the user to restart the
    // program.
    hide();
    // window() reaches the top-level window that holds the parent. Without a parent, nothing else
    // is hidden.
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        main->hide();
    db().close();
    Msg::info(S("数据库已经成功恢复，请自行重启程序。"));
    Restart::end();
}
