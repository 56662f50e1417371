#pragma once
// The side bar of list and document windows: groups of links to the
// dictionaries a window's records use, each behind its authority code.
#include <QString>
#include <QVector>
#include <QWidget>

struct SideEntry {
    enum Kind { Group, Separator, OtherList, CategoryTree, Action };
    Kind kind = Separator;
    QString caption;  // group title, or the link's text and the list's title
    QString code;     // authority code checked before opening
    QString name;     // DicOther list name, DicType group or registered action
    QString title = {};  // the list dialog's caption when it is not "module - [caption]"

    static SideEntry group(const QString &caption) { return {Group, caption, QString(), QString()}; }
    static SideEntry separator() { return {Separator, QString(), QString(), QString()}; }
    static SideEntry otherList(const QString &caption, const QString &code, const QString &listName)
    {
        return {OtherList, caption, code, listName};
    }
    static SideEntry categoryTree(const QString &caption, const QString &code, const QString &group)
    {
        return {CategoryTree, caption, code, group};
    }
    // A window registered with the module registry (Modules::registerAction).
    static SideEntry action(const QString &caption, const QString &code, const QString &actionName)
    {
        return {Action, caption, code, actionName};
    }
    SideEntry &titled(const QString &t) { title = t; return *this; }
};

struct SideBarDecl {
    QString moduleTitle;  // first part of a list dialog's caption ("客户资料管理")
    QVector<SideEntry> entries;
};

class SideBar : public QWidget {
    Q_OBJECT
public:
    explicit SideBar(QWidget *parent = nullptr);
    void build(const SideBarDecl &decl);
    // Nothing declared and nothing put in by the window.
    bool isEmpty() const { return decl_.entries.isEmpty() && findChildren<QWidget *>().isEmpty(); }
    // Caption of a list's dialog: "模块 - [列表]".
    QString dialogCaption(const SideEntry &e) const;
    void open(const SideEntry &e);

signals:
    // A category tree was edited through the bar.
    void categoriesChanged(const QString &group);

private:
    SideBarDecl decl_;
};
