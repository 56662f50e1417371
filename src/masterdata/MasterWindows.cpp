/*
 * Implements the shared bases of the master windows by folding a window's MasterListSetup into its
 * kind's configuration before the base constructor runs. withKind copies grid, print and category
 * constants and builds the side bar; withPrint hands a record dialog its list's print kind.
 * TMasterList then puts its title label at the top of the tree panel.
 */
#include "MasterWindows.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The list's constants handed to its kind: layout, print kind, tree and side bar.
TListWindow::Config withKind(TListWindow::Config c, const MasterListSetup &m)
{
    c.gridId = m.gridId;
    c.printId = m.printId;
    c.reportDataSet = m.printDataSet;
    c.categoryGroup = m.group;
    c.side.moduleTitle = m.moduleTitle;
    // Every side bar starts with the 基础资料 group header, followed by one entry per SideLink in the
    // given order.
    c.side.entries = {SideEntry::group(QStringLiteral("基础资料"))};
    for (const SideLink &l : m.side) {
        // The caption is tested first because separators carry a null caption.
        if (!l.caption)
            c.side.entries << SideEntry::separator();
        else if (l.tree)
            c.side.entries << SideEntry::categoryTree(QString::fromUtf8(l.caption), QLatin1String(l.code), QString::fromUtf8(l.list));
        else if (QLatin1String(l.code).startsWith(QLatin1String("S02M05")))
            // The company's own lists are 企业资料 wherever they are opened from.
            c.side.entries << SideEntry::otherList(QString::fromUtf8(l.caption), QLatin1String(l.code), QString::fromUtf8(l.list))
                                  .titled(QStringLiteral("企业资料管理 - [") + QString::fromUtf8(l.caption) + QLatin1Char(']'));
        else
            c.side.entries << SideEntry::otherList(QString::fromUtf8(l.caption), QLatin1String(l.code), QString::fromUtf8(l.list));
    }
    return c;
}

TRecordDialog::Config withPrint(TRecordDialog::Config c, const TMasterList *list)
{
    // The list is dereferenced here, before the base constructor, so it must not be null.
    c.printId = list->setup().printId;
    c.reportDataSet = list->setup().printDataSet;
    return c;
}
}  // namespace

// ---------------------------------------------------------------------------
TMasterList::TMasterList(const TListWindow::Config &c, const MasterListSetup &m, QWidget *parent)
    : TListWindow(withKind(c, m), parent), m_(m)
{
    auto *title = new QLabel(m.titleLabel, treePanel());
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    // The title is inserted only when the panel's layout is a QVBoxLayout.
    if (auto *tl = qobject_cast<QVBoxLayout *>(treePanel()->layout()))
        tl->insertWidget(0, title);
    treePanel()->setMinimumWidth(160);
}

// ---------------------------------------------------------------------------
TMasterEdit::TMasterEdit(const TRecordDialog::Config &c, TMasterList *list) : TRecordDialog(withPrint(c, list), list), master_(list)
{
    // Each dialog is deleted when it closes, so no pointer to it may be kept past close.
    setAttribute(Qt::WA_DeleteOnClose);
}
