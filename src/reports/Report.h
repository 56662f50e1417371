#pragma once
// A report: a template, the named data sets it prints, and the pages it
// lays out. Prepare, then paint pages, print or export them.
#include "ReportTemplate.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
#include "core/RecordSet.h"

namespace Reports {

// A named data set over a record set. A detail set names its master set and
// the fields that tie a detail row to the master's current row.
struct DataSet {
    QString name;
    QPointer<RecordSet> rs;
    QString master;
    QStringList masterFields, detailFields;
    // A set read when the report is prepared (e.g. every component of the
    // document shown, where the window holds only the current item's): the
    // statement is asked for then, the rows are the report's own.
    std::function<QString()> query = {};
    std::shared_ptr<RecordSet> owned = {};
};

// Data sets every report has (the company profile, the operator): the caller
// that owns them registers a provider once; reports ask it when they print.
void registerGlobalDataSet(const QString &name, std::function<RecordSet *()> provider);
void unregisterGlobalDataSet(const QString &name);
QStringList globalDataSetNames();

// One laid-out object on a prepared page, in template units (96 per inch)
// from the page's top-left corner.
struct PreparedItem {
    const ReportObject *obj = nullptr;
    QRectF rect;
    QString text;    // texts and bar code data
    QImage image;    // pictures
    QVariant value;  // a text that is one number: the number (for exports)
    bool highlight = false;  // the object's conditional highlight applies
};

struct PreparedPage {
    QSizeF size;         // template units
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
    std::vector<PreparedItem> items;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loading. An empty or missing template leaves an empty report (no pages
    // once prepared); a broken one also sets lastError().
    void clear();
    bool loadFromData(const QByteArray &fr3);
    bool loadFromFile(const QString &fileName);
    ReportTemplate &templ() { return tmpl_; }
    const ReportTemplate &templ() const { return tmpl_; }
    QString lastError() const { return error_; }

    void addDataSet(const DataSet &ds);
    void addDataSet(const QString &name, RecordSet *rs) { addDataSet(DataSet{name, rs, {}, {}, {}}); }
    // Ties a detail set to its master: rows whose detailFields equal the
    // master's current masterFields.
    void addDetailDataSet(const QString &name, RecordSet *rs, const QString &master, const QStringList &masterFields,
                          const QStringList &detailFields);
    // A set read afresh by each prepare() with the statement the function gives.
    void addQueryDataSet(const QString &name, std::function<QString()> query, const QString &master = QString(),
                         const QStringList &masterFields = {}, const QStringList &detailFields = {});
    const DataSet *dataSet(const QString &name) const;  // own first, then global; case-insensitive
    void setVariable(const QString &name, const QVariant &value) { vars_.insert(name.toUpper(), value); }
    // The report's date and time (Date, Time variables); now by default.
    void setNow(const QDateTime &now) { now_ = now; }

    // Lays the template out; TotalPages# triggers a second pass.
    bool prepare();
    bool isPrepared() const { return prepared_; }
    int pageCount() const { return int(pages_.size()); }
    const PreparedPage &page(int i) const { return pages_.at(size_t(i)); }

    // Paints a page in template units (the painter's transform scales it).
    // Printing leaves out the objects marked not printable.
    void paintPage(int index, QPainter &painter, bool printing = false) const;
    // Prints every page (or pages from..to, 1-based) to a printer or PDF writer.
    bool print(QPagedPaintDevice *device, int from = 0, int to = 0) const;

    // Exports; false with lastError() on failure.
    bool exportPdf(const QString &fileName);
    // One file a page: name.png -> name.png, name_2.png ...; format from the suffix.
    bool exportImages(const QString &fileName, int dpi = 150, QStringList *written = nullptr);
    bool exportCsv(const QString &fileName);
    bool exportXlsx(const QString &fileName);
    bool exportRtf(const QString &fileName);
    // The texts of each page in reading order, rows of cells (for exports).
    QVector<QStringList> textRows(int pageIndex) const;

    QImage renderPage(int index, double dpi) const;

private:
    // The items of each page in reading order, rows of cells.
    QVector<QVector<const PreparedItem *>> itemRows(int pageIndex) const;

    friend class Layout;
    ReportTemplate tmpl_;
    QVector<DataSet> dataSets_;
    mutable QHash<QString, DataSet> globals_;
    QHash<QString, QVariant> vars_;
    QDateTime now_;
    std::vector<PreparedPage> pages_;
    bool prepared_ = false;
    QString error_;
};

// Draws a bar code of the type ("bcCode128", "bcCode39", "bcEAN13",
// "bcQR", "bcPDF417", "bcDataMatrix") into the rectangle; false and nothing
// drawn when the data cannot be encoded.
bool paintBarcode(QPainter &p, const QRectF &rect, const QString &barType, const QString &data, bool showText,
                  QString *error = nullptr);

}  // namespace Reports
