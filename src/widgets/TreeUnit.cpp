/*
 * Builds a category tree from the DicType rows of one group and links the selected node to
 * filtering. LoadTree reads the rows ordered by code, takes each row's depth from the length of
 * its code, and hangs the row under the most recent node one level up. A node's text joins code
 * and name with a dash, which codeOf and nameOf split again. watch runs once per tree and keeps
 * folder icons in step with expanding and collapsing. FilterGrid turns the selected code or name
 * into a prefix filter on a record set, refreshing its rows first when no changes are pending.
 */
#include "TreeUnit.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <cmath>

namespace {
// Property that marks a tree whose signals are already connected, so repeated LoadTree calls do
// not connect them twice.
const char *const kWatched = "vosselTreeWatched";

QIcon folderClosed() { return QIcon(QStringLiteral(":/icons/tree-folder.svg")); }
QIcon folderOpen() { return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon); }

// The leaf picture, and a tinted one for the selected node.
QIcon leafIcon()
{
    // Built once on first use, with the palette's highlight colour at that moment; if the resource
    // yields no pixmap, an empty icon is cached and returned from then on.
    static QIcon icon = [] {
        QIcon leaf(QStringLiteral(":/icons/tree-leaf.svg"));
        QIcon out;
        QPixmap normal = leaf.pixmap(16, 16);
        if (normal.isNull())
            return out;
        out.addPixmap(normal, QIcon::Normal);
        QPixmap selected = normal;
        QPainter p(&selected);
        // SourceAtop paints the tint only where the leaf pixmap is opaque, so its transparent
        // edges stay clear.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor tint = QApplication::palette().highlight().color();
        tint.setAlpha(140);
        p.fillRect(selected.rect(), tint);
        p.end();
        out.addPixmap(selected, QIcon::Selected);
        return out;
    }();
    return icon;
}

void setIcon(QTreeWidgetItem *node)
{
    // Childless nodes are leaves; a parent shows an open or closed folder by its expanded state,
    // so this must run again after each expand or collapse.
    if (node->childCount() == 0)
        node->setIcon(0, leafIcon());
    else
        node->setIcon(0, node->isExpanded() ? folderOpen() : folderClosed());
}

QString nodeText(const QTreeWidgetItem *node) { return node ? node->text(0) : QString(); }

void collect(QTreeWidgetItem *node, QList<QTreeWidgetItem *> &out)
{
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}
}  // namespace

TgsTV::TgsTV(QObject *parent) : QObject(parent) {}

int TgsTV::levelOf(const QString &code)
{
    // Rounding half to even, as the codes were always counted.
    const int level = int(std::nearbyint(code.size() / 2.0));
    // Code lengths 2 and 3 give levels 1 and 2, length 5 gives 2 (2.5 rounds to even), and length
    // 6 gives 3; lengths 0 and 1 round to 0 and are raised to 1.
    return level < 1 ? 1 : level;
}

void TgsTV::watch(QTreeWidget *tv)
{
    if (tv->property(kWatched).toBool())
        return;
    tv->setProperty(kWatched, true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setHeaderHidden(true);
    connect(tv, &QTreeWidget::itemExpanded, tv, [](QTreeWidgetItem *n) { setIcon(n); });
    connect(tv, &QTreeWidget::itemCollapsed, tv, [](QTreeWidgetItem *n) { setIcon(n); });
}

bool TgsTV::LoadTree(QTreeWidget *tv, const QString &group)
{
    watch(tv);
    // Repaints are paused during the rebuild and resumed on both the error path and the success
    // path.
    tv->setUpdatesEnabled(false);
    tv->clear();
    auto q = db().select(QStringLiteral("Select * From DicType where TypeGroup = ") + Sql::quoted(group)
                         + QStringLiteral(" order by TypeCode"));
    if (!q) {
        tv->setUpdatesEnabled(true);
        Msg::dbError(db().lastError());
        return false;
    }
    const int codeCol = q->record().indexOf(QStringLiteral("TypeCode"));
    const int nameCol = q->record().indexOf(QStringLiteral("TypeName"));
    // The last node added at each level; a node hangs under the last one of
    // the level above it.
    QHash<int, QTreeWidgetItem *> last;
    QList<QTreeWidgetItem *> all;
    while (q->next()) {
        const QString code = q->value(codeCol).toString();
        const QString name = q->value(nameCol).toString();
        const int level = levelOf(code);
        // When no node of the level above has been seen yet, last.value gives null and the node
        // becomes a top-level item.
        QTreeWidgetItem *parent = level > 1 ? last.value(level - 1) : nullptr;
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv);
        node->setText(0, code + QLatin1Char('-') + name);
        // Overwrites the level's entry, so each later node hangs under the latest node of the
        // level above.
        last.insert(level, node);
        all << node;
    }
    // Icons are set only after all rows are in, because a node's leaf or folder look depends on
    // children added later.
    for (QTreeWidgetItem *n : all)
        setIcon(n);
    tv->setUpdatesEnabled(true);
    return true;
}

QString TgsTV::codeOf(const QTreeWidgetItem *node)
{
    const QString t = nodeText(node);
    const int i = t.indexOf(QLatin1Char('-'));
    // Text without a dash is returned whole as the code, and nameOf then gives an empty name.
    return i < 0 ? t : t.left(i);
}

QString TgsTV::nameOf(const QTreeWidgetItem *node)
{
    const QString t = nodeText(node);
    const int i = t.indexOf(QLatin1Char('-'));
    return i < 0 ? QString() : t.mid(i + 1);
}

QString TgsTV::SelectedCode(const QTreeWidget *tv) { return codeOf(tv ? tv->currentItem() : nullptr); }

QString TgsTV::SelectedName(const QTreeWidget *tv) { return nameOf(tv ? tv->currentItem() : nullptr); }

void TgsTV::FilterGrid(const QTreeWidget *tv, DataGrid *grid, bool byCode, const QString &field)
{
    if (grid && grid->recordSet())
        FilterGrid(tv, grid->recordSet(), byCode, field);
}

void TgsTV::FilterGrid(const QTreeWidget *tv, RecordSet *rs, bool byCode, const QString &field)
{
    if (!rs)
        return;
    const QString prefix = byCode ? SelectedCode(tv) : SelectedName(tv);
    // The rows are read afresh, unless the window holds changes not yet stored.
    if (rs->isOpen() && !rs->hasPending() && !rs->refresh())
        Msg::dbError(rs->lastError());
    // The filter is applied even if the refresh failed, on the rows the set already holds.
    rs->setFilterPrefix(field, prefix);
}

QList<QTreeWidgetItem *> TgsTV::nodesInOrder(const QTreeWidget *tv)
{
    QList<QTreeWidgetItem *> out;
    // Depth-first pre-order: each node, then its children in order, then the next top-level
    // subtree.
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        collect(tv->topLevelItem(i), out);
    return out;
}

QTreeWidgetItem *TgsTV::findNode(const QTreeWidget *tv, const QString &text)
{
    // Linear search in tree order, so when texts repeat, the first one in pre-order wins.
    for (QTreeWidgetItem *n : nodesInOrder(tv))
        if (n->text(0) == text)
            return n;
    return nullptr;
}
