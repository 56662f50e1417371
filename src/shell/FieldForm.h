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
class QLabel;
class QToolButton;
class QWidget;

class FieldForm : public QObject {
    Q_OBJECT
public:
    FieldForm(DataBinder *binder, RecordSet *rs, const QString &table, QObject *parent = nullptr);

    // Lays the fields out in host: tab pages when any field names a page,
    // group boxes within a page, a caption and a control per line.
    void build(QWidget *host, const FieldDecls &decls);

    const FieldDecls &decls() const { return decls_; }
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

private:
    QWidget *makeControl(QWidget *parent, const FieldDecl &f);
    void pickCategory(const FieldDecl &f);

    DataBinder *binder_;
    RecordSet *rs_;
    QString table_;
    FieldDecls decls_;
    QHash<QString, QPointer<QWidget>> controls_;  // by lower-case column
    QHash<QString, QLabel *> labels_;
    QVector<QPointer<QToolButton>> pickers_;
    bool edit_ = false;
};
