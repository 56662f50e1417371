/*
 * Builds a drag-only tree with three top-level parts: data sets with their fields, a fixed list of
 * report variables, and the registered functions grouped by category. Each leaf carries its
 * insertable expression under ExprRole and its kind under KindRole, and each top-level part
 * carries a PartRole key. A double-click emits fieldChosen for fields and textChosen for any other
 * leaf with an expression. Dragging packs the first dragged item's expression into FieldMime data,
 * and showPart finds a part by its PartRole key.
 */
#include "RPDesignerDataTree.h"

#include "RPDesignerDefs.h"

#include "reports/ReportExpr.h"

#include <QHash>
#include <QMimeData>

namespace RPDesigner {

namespace {
// The expression to insert. Part headers, data set nodes and category nodes have none, so they can
// be neither dragged nor chosen.
constexpr int ExprRole = Qt::UserRole;
// Distinguishes "field" leaves, which become text objects, from variables and functions, which go
// into existing text.
constexpr int KindRole = Qt::UserRole + 1;
// Set only on the three top-level items, as the key that showPart matches.
constexpr int PartRole = Qt::UserRole + 2;
}  // namespace

DataTree::DataTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvData"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        const QString expr = item->data(0, ExprRole).toString();
        // Items without an expression, such as headers, data sets and categories, emit nothing
        // here.
        if (expr.isEmpty())
            return;
        if (item->data(0, KindRole).toString() == QLatin1String("field"))
            emit fieldChosen(expr);
        else
            emit textChosen(expr);
    });
}

void DataTree::fill(const QVector<QPair<QString, QStringList>> &sets)
{
    // Everything is removed first, so each fill replaces the whole tree rather than adding to it.
    clear();
    auto *root = new QTreeWidgetItem(this, {S("数据集")});
    root->setData(0, PartRole, QStringLiteral("datasets"));
    for (const auto &set : sets) {
        auto *di = new QTreeWidgetItem(root, {set.first});
        di->setData(0, KindRole, QStringLiteral("dataset"));
        for (const QString &f : set.second) {
            auto *fi = new QTreeWidgetItem(di, {f});
            // For set "Orders" and field "Qty" this stores [Orders."Qty"]: the set name is
            // unquoted and the field name is quoted.
            fi->setData(0, ExprRole, QStringLiteral("[%1.\"%2\"]").arg(set.first, f));
            fi->setData(0, KindRole, QStringLiteral("field"));
            fi->setToolTip(0, S("拖到带区上，或双击插入"));
        }
    }
    auto *vars = new QTreeWidgetItem(this, {S("变量")});
    vars->setData(0, PartRole, QStringLiteral("variables"));
    const QList<QPair<const char *, const char *>> varList = {{"Date", "日期"},  {"Time", "时间"},          {"Now", "日期时间"},
                                                              {"Page#", "页码"}, {"TotalPages#", "总页数"}, {"Line#", "行号"}};
    for (const auto &v : varList) {
        // The label is the variable name, two spaces, then its caption, while the expression is
        // only the bracketed name, e.g. [Page#].
        auto *vi = new QTreeWidgetItem(vars, {QLatin1String(v.first) + QStringLiteral("  ") + S(v.second)});
        vi->setData(0, ExprRole, QLatin1Char('[') + QLatin1String(v.first) + QLatin1Char(']'));
        vi->setData(0, KindRole, QStringLiteral("variable"));
    }
    auto *funcs = new QTreeWidgetItem(this, {S("函数")});
    funcs->setData(0, PartRole, QStringLiteral("functions"));
    QHash<QString, QTreeWidgetItem *> cats;
    for (const Reports::UserFunction &f : Reports::userFunctions()) {
        // The reference into the hash creates a category node the first time a category appears,
        // so categories keep the order in which they first occur.
        QTreeWidgetItem *&cat = cats[f.category];
        if (!cat)
            cat = new QTreeWidgetItem(funcs, {f.category});
        auto *fi = new QTreeWidgetItem(cat, {f.name});
        // Each function gets a call with Date as its argument; the next line swaps that for 0 for
        // the one named function, compared case-insensitively.
        fi->setData(0, ExprRole, QStringLiteral("[%1(Date)]").arg(f.name));
        if (f.name.compare(QLatin1String("FloatToCnMoney"), Qt::CaseInsensitive) == 0)
            fi->setData(0, ExprRole, QStringLiteral("[%1(0)]").arg(f.name));
        fi->setData(0, KindRole, QStringLiteral("function"));
        fi->setToolTip(0, f.declaration + QLatin1Char('\n') + f.description);
    }
    expandAll();
}

void DataTree::showPart(const QString &part)
{
    show();
    // Every top-level item is checked; an unknown part name still shows the tree and gives it
    // focus, but selects nothing.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, PartRole).toString() == part) {
            setCurrentItem(topLevelItem(i));
            expandItem(topLevelItem(i));
            scrollToItem(topLevelItem(i));
        }
    setFocus();
}

QMimeData *DataTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first item is used; with no items, or an item without an expression, no drag data
    // is produced.
    if (items.isEmpty() || items.first()->data(0, ExprRole).toString().isEmpty())
        return nullptr;
    auto *m = new QMimeData;
    const QString expr = items.first()->data(0, ExprRole).toString();
    // The expression goes in both the custom type and plain text, so text-accepting drop targets
    // can take it as well.
    m->setData(FieldMime, expr.toUtf8());
    m->setText(expr);
    return m;
}

// Advertises only the custom type that the canvas's drop handling looks for.
QStringList DataTree::mimeTypes() const { return {FieldMime}; }

}  // namespace RPDesigner
