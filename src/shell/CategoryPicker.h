#pragma once
// Chooses a node of one category tree (a DicType group) for a record's
// category field; a double click or 确定 takes the selected node.
#include <QDialog>
#include <QString>

class QTreeWidget;

class CategoryPicker : public QDialog {
    Q_OBJECT
public:
    CategoryPicker(const QString &group, QWidget *parent = nullptr);
    QTreeWidget *tree() const { return tree_; }
    QString code() const { return code_; }
    QString name() const { return name_; }
    void btnOkClick();

private:
    QTreeWidget *tree_;
    QString code_, name_;
};
