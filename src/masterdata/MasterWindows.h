#pragma once
// What the client, supplier and goods windows share beyond their kinds: the
// constants handed to the list kind, and the record dialog's declared fields
// with the category tree that drops down under the category control.
#include "shell/EditWindows.h"

#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;
class TgsTV;

// One entry of a side bar: a flat list of DicOther, or the category tree of a
// group; an entry without a caption is a separator.
struct SideLink {
    const char *caption;  // button caption and list title
    const char *code;     // authority code checked before opening
    const char *list;     // DicOther list name, or the DicType group when tree
    bool tree;
};

// Constants of a master list beyond those of its kind.
struct MasterListSetup {
    QString group;         // DicType group of the category tree
    int gridId = -1;
    int printId = -1;
    QString printDataSet;  // report data-set name of the list's rows
    QString titleLabel;    // "【客户明细表】"
    QString moduleTitle;   // first part of the side-bar dialog captions
    QVector<SideLink> side;
};

// A list window of master records: its kind does the tree, side bar, print
// menu and grid layout; the window adds its title label.
class TMasterList : public TListWindow {
    Q_OBJECT
public:
    TMasterList(const TListWindow::Config &c, const MasterListSetup &m, QWidget *parent = nullptr);
    const MasterListSetup &setup() const { return m_; }

protected:
    MasterListSetup m_;
};

// A bound field of a record dialog, declared once: its control, label and
// binding follow from the kind.
struct MasterField {
    enum Kind { Text, Number, Memo, List, Operators, Hidden, Category };
    MasterField(const char *f, const QString &c, Kind k = Text, const char *l = nullptr, bool r = false)
        : field(f), caption(c), kind(k), list(l), required(r)
    {
    }
    const char *field;
    QString caption;  // label text without the colon
    Kind kind;
    const char *list;  // DicOther list name of a List field
    bool required;     // "⊕" in the label
};

class TMasterEdit : public TRecordDialog {
    Q_OBJECT
public:
    TMasterEdit(const TRecordDialog::Config &c, TMasterList *list);

    TMasterList *masterList() const { return master_; }
    QTreeWidget *categoryTree() const { return tvType_; }
    QLineEdit *categoryEdit() const { return edtTypeName_; }

    // Places the fields in a grid of columns on a page; returns the control
    // of each field by its order. The category field shows the category's
    // name (TypeName) and keeps its code in the hidden control of its field.
    QVector<QWidget *> addFields(QWidget *page, const QVector<MasterField> &fields, int columns);
    // Shows the hidden tree under the category control in modes 1 and 2.
    void showCategoryTree();
    void tvTypeDblClick(QTreeWidgetItem *node);

    void SetDefault() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Where the tree opens relative to the category control, and its size.
    QPoint treeOffset_{0, 20};
    QSize treeSize_{168, 200};

private:
    QWidget *categoryControl(QWidget *page);
    TMasterList *master_;
    QLineEdit *edtTypeName_ = nullptr;
    QTreeWidget *tvType_ = nullptr;
    TgsTV *tv_ = nullptr;
    bool treeLoaded_ = false;
};
