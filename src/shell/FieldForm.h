#pragma once
// Builds an editing window's bound fields from their declarations: each
// field's control (named as declared), its label, its binding to the record
// set, its maximum length from the schema, its read-only rule per state and
// its required test.
#include "FieldDecl.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class DataBinder;
class RecordSet;
class TgsTV;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class FieldForm : public QObject {
    Q_OBJECT
public:
    FieldForm(DataBinder *binder, RecordSet *rs, const QString &table, QObject *parent = nullptr);

    // Lays the fields out in host: tab pages when any field names a page (or
    // pages are declared), group boxes within a page, a caption and a control
    // per line or side by side as the page's columns say.
    void build(QWidget *host, const FieldDecls &decls, const FieldPages &pages = FieldPages());

    const FieldDecls &decls() const { return decls_; }
    // The tab pages (null without pages) and one page by its caption.
    QTabWidget *pages() const { return pages_; }
    QWidget *page(const QString &caption) const { return pageOf_.value(caption); }
    QWidget *control(const QString &column) const;
    QLabel *label(const QString &column) const { return labels_.value(column.toLower()); }
    // Label text: the caption, "⊕" when required, then "：".
    static QString labelText(const FieldDecl &f);
    // Browse (false) or edit (true): the pickers follow the data controls.
    void setEditState(bool edit);
    // The first required field whose value is blank (after the controls were
    // posted), or null.
    const FieldDecl *missingRequired() const;
    QStringList requiredColumns() const;
    // A category field's drop-down tree: shown under its control in edit
    // state; a double click takes the node.
    QTreeWidget *dropTree(const QString &column) const;
    void showDropTree(const QString &column);
    void takeTreeNode(const QString &column, QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *makeControl(QWidget *parent, const FieldDecl &f);
    QWidget *makeBoundControl(QWidget *parent, const FieldDecl &f);
    static void offerPartners(class QComboBox *c);
    void pickCategory(const FieldDecl &f);
    void addDropTree(const FieldDecl &f, QWidget *control);
    const FieldDecl *declOf(const QString &column) const;

    DataBinder *binder_;
    RecordSet *rs_;
    QString table_;
    FieldDecls decls_;
    QHash<QString, QPointer<QWidget>> controls_;  // by lower-case column
    QHash<QString, QLabel *> labels_;
    QVector<QPointer<QToolButton>> pickers_;
    QTabWidget *pages_ = nullptr;
    QHash<QString, QWidget *> pageOf_;
    struct DropTree {
        QString column;
        QPointer<QLineEdit> edit;
        QPointer<QTreeWidget> tree;
    };
    QVector<DropTree> drops_;
    TgsTV *treeHolder_ = nullptr;
    bool edit_ = false;
};
