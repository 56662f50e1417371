#pragma once
// The template being designed and its undo history. Every command builds the
// changed template and pushes it as one undo step; undo and redo put back the
// whole template with the selection it had.
#include "reports/ReportTemplate.h"

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <functional>

class QUndoStack;

namespace RPDesigner {

class DesignDoc : public QObject {
    Q_OBJECT
public:
    explicit DesignDoc(QObject *parent = nullptr);
    ~DesignDoc() override;

    const Reports::ReportTemplate &templ() const { return tmpl_; }
    int page() const { return page_; }
    const Reports::ReportPage *curPage() const;
    QUndoStack *undoStack() const { return undo_; }
    bool isModified() const;

    // The canvas's selection, in the order of the model; asked when a change
    // is pushed so that undo gives it back.
    std::function<QStringList()> selection;

    // A new template with a fresh history.
    void reset(const Reports::ReportTemplate &t);
    // Shows another page of the template (not an edit).
    void setPage(int page);
    // One undoable change.
    void push(const Reports::ReportTemplate &after, const QString &text, const QStringList &selAfter = {});
    // The undo stack's side: the template as it was or will be.
    void show(const Reports::ReportTemplate &t, const QStringList &selection);

    bool locate(const QString &name, int &band, int &obj) const;
    QString uniqueName(const QString &prefix) const;
    static QString uniqueIn(const Reports::ReportTemplate &t, const QString &prefix);

    // Commands on the current page.
    QString addPage();
    QString addBand(Reports::ReportBand::Type type);
    QString addObject(Reports::ReportObject::Kind kind, const QString &bandName, const QPointF &at, const QString &text);
    QString insertField(const QString &expression, const QString &bandName, const QPointF &at);
    void insertIntoText(const QString &text);
    void setText(const QString &name, const QString &text);
    void nudge(int dx, int dy, bool resize);
    void removeSelected();
    void paste(const QVector<Reports::ReportObject> &objects);
    void groupSelected();
    void ungroupSelected();
    void alignSelected(const QString &how);
    int replaceText(const QString &from, const QString &to);
    void moveBand(int delta);
    // Z-order: the selected objects drawn over (or under) the others of their band.
    void orderSelected(bool toFront);
    // Binds a picture object to the blob field of an expression [Set."Field"].
    bool bindField(const QString &name, const QString &expression);
    // The names with the other members of their objects' groups.
    QStringList withGroups(const QStringList &names) const;

signals:
    // The template or the page shown changed: the views follow.
    void changed(const QStringList &selection);

private:
    void normalize(Reports::ReportTemplate &t) const;
    QStringList sel() const { return selection ? selection() : QStringList(); }

    Reports::ReportTemplate tmpl_;
    int page_ = 0;
    QUndoStack *undo_;
};

}  // namespace RPDesigner
