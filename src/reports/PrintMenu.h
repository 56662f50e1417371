#pragma once
// The 打印 drop-down of a window: the templates stored for its print kind,
// each entry printing its template on the window's report data sets.
#include "Report.h"

#include <QObject>
#include <QVector>

class QAction;
class QMenu;
class QWidget;

// The caption of a print entry: the caption, then " &" and the hot key when
// there is one.
QString PrintEntryCaption(const QString &caption, const QString &hotKey);

// Held by every printing window, created with its print kind when the window
// is created and freed with it.
class TMPonChick : public QObject {
    Q_OBJECT
public:
    explicit TMPonChick(int printId, QObject *parent = nullptr);

    int PrintID;

    // The window's named report data sets (the company and operator sets are
    // always there through the global registry).
    void addDataSet(const QString &name, RecordSet *rs);
    void addDetailDataSet(const QString &name, RecordSet *rs, const QString &master, const QStringList &masterFields,
                          const QStringList &detailFields);
    // A set read when a template is printed, from the statement the function
    // gives then (e.g. every component of the current document).
    void addQueryDataSet(const QString &name, std::function<QString()> query, const QString &master = QString(),
                         const QStringList &masterFields = {}, const QStringList &detailFields = {});
    // Another menu's set as it is (a query set stays a query set).
    void addDataSet(const Reports::DataSet &set);
    const QVector<Reports::DataSet> &dataSets() const { return dataSets_; }

    // Fills the menu with one entry "mni" + mniID per template of the kind.
    void BuildPrintMenu(QMenu *menu);
    // The entries' click handler: loads the entry's template and shows the report.
    void PrintTemplate(QAction *entry);
    // Loads template mniID of the kind into the report with the data sets;
    // a missing row or empty blob leaves the report empty.
    void loadReport(int mniID, Reports::Report &report) const;
    // Runs on every template loaded, before it is laid out: a window's own
    // placement of the paper (a printer's offset on preprinted forms).
    std::function<void(Reports::Report &)> adjust;

private:
    QVector<Reports::DataSet> dataSets_;
};
