#pragma once
// TgsTV: loads a category tree (DicType rows of one group) into a tree view,
// reads the selected node's code and name, and filters a record set by it.
// Node texts are code + "-" + name; codes take two digits per level.
#include <QObject>
#include <QString>

class DataGrid;
class RecordSet;
class QTreeWidget;
class QTreeWidgetItem;

class TgsTV : public QObject {
    Q_OBJECT
public:
    explicit TgsTV(QObject *parent = nullptr);

    // Clears the tree view and fills it with the group's nodes in code order.
    // False (the database error shown) when the rows cannot be read.
    bool LoadTree(QTreeWidget *tv, const QString &group);

    // Code and name of the selected node: the text before and after the
    // first "-". Empty when nothing is selected.
    static QString SelectedCode(const QTreeWidget *tv);
    static QString SelectedName(const QTreeWidget *tv);
    static QString codeOf(const QTreeWidgetItem *node);
    static QString nameOf(const QTreeWidgetItem *node);

    // Rows whose field starts with the selected node's code (byCode) or name.
    // Nothing selected: the filter is dropped.
    void FilterGrid(const QTreeWidget *tv, DataGrid *grid, bool byCode, const QString &field);
    void FilterGrid(const QTreeWidget *tv, RecordSet *rs, bool byCode, const QString &field);

    // Every node in tree order (parents before children, siblings by code).
    static QList<QTreeWidgetItem *> nodesInOrder(const QTreeWidget *tv);
    // The node whose text equals text, or null.
    static QTreeWidgetItem *findNode(const QTreeWidget *tv, const QString &text);
    // Level of a code: its length divided by two, rounded half to even.
    static int levelOf(const QString &code);

private:
    void watch(QTreeWidget *tv);
};
