#pragma once
// What the client, supplier and goods windows share beyond their kinds: the
// constants handed to the list kind and to the record dialog kind.
#include "shell/EditWindows.h"

#include <QVector>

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

// A record dialog of master records: bound to its list's rows, with the
// list's print kind; its fields are declared (FieldDecl) by the window.
class TMasterEdit : public TRecordDialog {
    Q_OBJECT
public:
    TMasterEdit(const TRecordDialog::Config &c, TMasterList *list);
    TMasterList *masterList() const { return master_; }

private:
    TMasterList *master_;
};
