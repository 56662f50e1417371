/*
 * Small helpers shared by editing windows: authority tests that treat an empty code as
 * unrestricted, the delete question, read-only switching, reporting a record set's apply result,
 * closing a window through its tab, wiring a print drop-down and asking before pending changes are
 * dropped. Each is a free function that keeps no state of its own.
 */
#include "WindowParts.h"

#include "MainFrm.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "reports/PrintMenu.h"
#include "widgets/MessageBoxes.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTabWidget>

namespace WindowRules {
// An empty code is never refused; otherwise the answer is CheckAuthority's with true as its second
// argument, while printAllowed passes false.
bool refused(const QString &code) { return !code.isEmpty() && CheckAuthority(code, true); }

bool printAllowed(const QString &code) { return code.isEmpty() || !CheckAuthority(code, false); }

QString deleteQuestion() { return QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"); }

void setControlReadOnly(QWidget *w, bool ro)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(ro);
    else if (w)
        w->setEnabled(!ro);
}
}  // namespace WindowRules

bool reportApply(RecordSet *rs)
{
    if (rs->apply() < 0) {
        // Nothing reached the database: never let the window look saved.
        Msg::error(QStringLiteral("保存失败，数据没有写入数据库！\n%1").arg(rs->lastError()));
        return false;
    }
    const auto &errors = rs->applyErrors();
    if (errors.isEmpty())
        return true;
    // Rejected rows stay pending; the operator is told so they are not lost unseen.
    Msg::error(QStringLiteral("有 %1 条记录未能保存，请修改后重新保存。\n%2：%3").arg(errors.size()).arg(errors.first().key, errors.first().error));
    return false;
}

void closeTabWindow(QWidget *window)
{
    if (TfrmMain *m = frmMain()) {
        if (QTabWidget *pgc = m->pgcMain()) {
            for (int i = 0; i < pgc->count(); ++i) {
                // isAncestorOf finds the page that holds the window at any depth; that tab is made
                // current before OnTabClose closes it by index.
                if (pgc->widget(i)->isAncestorOf(window)) {
                    pgc->setCurrentIndex(i);
                    m->OnTabClose(i);
                    return;
                }
            }
        }
    }
    // Reached when there is no main window, no tab host, or no page holds the window.
    window->close();
}

QMenu *attachPrintMenu(QToolButton *button, TMPonChick *printMenu)
{
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pmPrint"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    QObject::connect(menu, &QMenu::aboutToShow, printMenu, [menu, printMenu] { printMenu->BuildPrintMenu(menu); });
    printMenu->BuildPrintMenu(menu);
    return menu;
}

bool confirmDiscardPending(RecordSet *rs)
{
    if (!rs->hasPending())
        return true;
    if (!Msg::ask(QStringLiteral("有 %1 条修改尚未保存到数据库，刷新将放弃这些修改。\n您确定要刷新吗？").arg(rs->pendingCount())))
        return false;
    // cancelAll runs only after consent, so a declined question leaves the pending rows intact.
    rs->cancelAll();
    return true;
}
