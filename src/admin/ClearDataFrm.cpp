/*
 * Builds the data-initialisation dialog. load reads DicClearData into a check list and into
 * actions_ in the same order, and each row's CdF_Flag decides whether its item starts ticked. When
 * the user confirms, the ticked actions are gathered by index. A safety backup is taken first when
 * Backup supports the engine, and run then executes every statement of every chosen action inside
 * one transaction. The user finally sees one line per action with the rows it removed, plus the
 * name of the backup file.
 */
#include "ClearDataFrm.h"

#include "core/Backup.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/SqlScript.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
}  // namespace

QString TfrmClearData::warningText()
{
    return S("        警告：您现在的操作可能对本软件造成严重的危害，甚至导致本软件不能正常运作！您将要删除本软件的某些重要数据，"
             "如果您并非第一次使用本软件，我们强烈建议您在进行相关操作前，对本软件的数据进行必要的备份。如需要协助，请联系我们。");
}

TfrmClearData::TfrmClearData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClearData"));
    setWindowTitle(S("数据初始化"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);
    auto *top = new QVBoxLayout(this);
    auto *warning = new QLabel(warningText(), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    top->addWidget(warning);
    clbClearData_ = new QListWidget(this);
    clbClearData_->setObjectName(QStringLiteral("clbClearData"));
    top->addWidget(clbClearData_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *btnClear = new QPushButton(S("清除(&D)"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    auto *btnQuit = new QPushButton(S("退出(&Q)"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    for (QPushButton *b : {btnClear, btnQuit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(btnClear, &QPushButton::clicked, this, &TfrmClearData::btnClearClick);
    connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
    // If the read fails, the database error is shown and the dialog opens with an empty list.
    if (!load())
        Msg::dbError(db().lastError());
}

bool TfrmClearData::load()
{
    auto q = db().select(QStringLiteral("select * from DicClearData order by CdID"));
    if (!q)
        return false;
    while (q->next()) {
        const QString caption = q->value(QStringLiteral("CdAction")).toString();
        // actions_ and the list items are appended together, so index i means the same action in
        // both; btnClearClick depends on this.
        actions_.append({caption, q->value(QStringLiteral("CdSQL")).toString()});
        auto *item = new QListWidgetItem(caption, clbClearData_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(q->value(QStringLiteral("CdF_Flag")).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

bool TfrmClearData::run(const QVector<Action> &actions, QVector<int> &counts, QString *error)
{
    Database &d = db();
    if (!d.transaction()) {
        *error = d.lastError();
        return false;
    }
    for (const Action &a : actions) {
        int removed = 0;
        // One action's CdSQL may hold several statements. SqlScript::split separates them, and the
        // rows each one affects are added together.
        for (const QString &statement : SqlScript::split(a.sql)) {
            QSqlQuery q(d.handle());
            // Each statement goes through Database::translate before it runs.
            if (!q.exec(d.translate(statement))) {
                *error = S("“%1”执行出错：%2").arg(a.caption, q.lastError().text());
                // The failed query is released before the rollback, and the whole transaction is
                // undone, including earlier actions.
                q = QSqlQuery();
                d.rollback();
                return false;
            }
            // numRowsAffected returns -1 when the driver cannot tell; qMax counts that as 0
            // removed rows.
            removed += qMax(0, q.numRowsAffected());
        }
        counts << removed;
    }
    // A failed commit is followed by a rollback, so no action's changes are kept.
    if (!d.commit()) {
        *error = d.lastError();
        d.rollback();
        return false;
    }
    return true;
}

void TfrmClearData::btnClearClick()
{
    if (!Msg::ask(S("程序将清空您选定的数据，您确定需要继续吗？")))
        return;
    QVector<Action> chosen;
    // The loop stops at the shorter of the list and actions_, so index i is valid in both.
    for (int i = 0; i < clbClearData_->count() && i < actions_.size(); ++i)
        if (clbClearData_->item(i)->checkState() == Qt::Checked)
            chosen << actions_.at(i);
    const QString done = S("您选择的数据已经被清除，请重新启动系统。");
    // When nothing is ticked, the done message is still shown even though nothing ran.
    if (chosen.isEmpty()) {
        Msg::info(done);
        return;
    }
    QString error, copy;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The safety backup is taken only for engines that Backup supports. If it fails, the cursor is
    // restored and nothing is cleared.
    if (Backup::supported(db())) {
        copy = Backup::take(db(), Backup::safetyFolder(db()), QDateTime::currentDateTime(), &error);
        if (copy.isEmpty()) {
            QApplication::restoreOverrideCursor();
            Msg::error(S("无法为当前数据库做安全备份，数据未作任何改动。") + error);
            return;
        }
    }
    QVector<int> counts;
    const bool ok = run(chosen, counts, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Msg::error(S("清除数据失败，所有数据均未改动。") + error);
        return;
    }
    QStringList lines;
    // counts holds one entry per chosen action, in the same order, because run appends one per
    // action and returns true only after all of them ran.
    for (int i = 0; i < chosen.size(); ++i)
        lines << S("已经") + chosen.at(i).caption + S("（删除 %1 行）").arg(counts.at(i));
    if (!copy.isEmpty())
        lines << QString() << S("清除前的数据库已备份为“%1”。").arg(QFileInfo(copy).fileName());
    Msg::info(lines.join(QStringLiteral("\r\n")));
    Msg::info(done);
}
