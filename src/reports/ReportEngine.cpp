/*
 * Holds the process-wide registry of global data-set providers and the Report's loading, data-set
 * lookup and preparation. A report's own sets are found by name without regard to case. dataSet()
 * checks them first, then asks a registered provider and caches its record set in globals_.
 * prepare() reads every query set into rows the set owns. It then runs Layout once, and a second
 * time with the first pass's page count when an object text mentions TotalPages.
 */
#include "Report.h"
#include "ReportLayout.h"

#include "core/RecordSet.h"

#include <QHash>

namespace Reports {

namespace {

QHash<QString, std::function<RecordSet *()>> &globalProviders()
{
    // Created on first use and shared by every report.
    static QHash<QString, std::function<RecordSet *()>> m;
    return m;
}

}  // namespace

// Registering an exact name a second time replaces the provider; lookups compare names without
// case.
void registerGlobalDataSet(const QString &name, std::function<RecordSet *()> provider) { globalProviders().insert(name, std::move(provider)); }
void unregisterGlobalDataSet(const QString &name) { globalProviders().remove(name); }
QStringList globalDataSetNames() { return globalProviders().keys(); }

Report::Report() = default;
Report::~Report() = default;

// The data sets, variables and date are kept; only the template, pages and error are reset.
void Report::clear()
{
    tmpl_.clear();
    pages_.clear();
    prepared_ = false;
    error_.clear();
}

bool Report::loadFromData(const QByteArray &fr3)
{
    // A failed load leaves no pages from an earlier template; the reason is in error_.
    clear();
    return tmpl_.load(fr3, &error_);
}

bool Report::loadFromFile(const QString &fileName)
{
    clear();
    return tmpl_.loadFile(fileName, &error_);
}

void Report::addDataSet(const DataSet &ds)
{
    for (DataSet &d : dataSets_)
        if (d.name.compare(ds.name, Qt::CaseInsensitive) == 0) {
            d = ds;
            return;
        }
    dataSets_.append(ds);
}

void Report::addDetailDataSet(const QString &name, RecordSet *rs, const QString &master, const QStringList &masterFields,
                              const QStringList &detailFields)
{
    addDataSet(DataSet{name, rs, master, masterFields, detailFields});
}

void Report::addQueryDataSet(const QString &name, std::function<QString()> query, const QString &master,
                             const QStringList &masterFields, const QStringList &detailFields)
{
    DataSet d{name, nullptr, master, masterFields, detailFields};
    d.query = std::move(query);
    addDataSet(d);
}

const DataSet *Report::dataSet(const QString &name) const
{
    const QString n = name.trimmed();
    for (const DataSet &d : dataSets_)
        if (d.name.compare(n, Qt::CaseInsensitive) == 0)
            return &d;
    // The first registry key matching without case decides: if its provider gives no record set,
    // the lookup fails without trying other keys.
    for (auto it = globalProviders().begin(); it != globalProviders().end(); ++it) {
        if (it.key().compare(n, Qt::CaseInsensitive) != 0)
            continue;
        RecordSet *rs = it.value() ? it.value()() : nullptr;
        if (!rs)
            return nullptr;
        // The cached entry is refreshed on every lookup, so a provider that hands back a different
        // record set is followed.
        DataSet &g = globals_[it.key()];
        g.name = it.key();
        g.rs = rs;
        return &g;
    }
    return nullptr;
}

bool Report::prepare()
{
    pages_.clear();
    prepared_ = true;
    for (DataSet &d : dataSets_) {
        if (!d.query)
            continue;
        // A statement that fails leaves the set empty; the report still prints.
        d.owned = std::make_shared<RecordSet>(nullptr, d.name);
        d.owned->open(d.query());
        d.rs = d.owned.get();
    }
    bool usesTotal = false;
    // A plain substring test, ignoring case: "totalpages" inside literal text also triggers the
    // second pass.
    auto scan = [&usesTotal](const QVector<ReportObject> &objects) {
        for (const ReportObject &o : objects)
            if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                usesTotal = true;
    };
    for (const ReportPage &p : tmpl_.pages) {
        scan(p.objects);
        for (const ReportBand &b : p.bands)
            scan(b.objects);
    }
    {
        // In a 3-page first pass, total becomes 3 and the second layout runs with 3, starting
        // again from an empty page list.
        Layout l(*this, 0);
        l.run();
    }
    if (usesTotal) {
        const int total = int(pages_.size());
        pages_.clear();
        Layout l(*this, total);
        l.run();
    }
    return true;
}


}  // namespace Reports
