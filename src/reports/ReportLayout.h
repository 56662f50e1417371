#pragma once
// Lays one template page out into prepared pages: sections of data bands
// with their headers, footers, groups and details, page furniture, and the
// aggregates counted over the rows placed in their scope.
#include "Report.h"
#include "ReportExpr.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <map>
#include <memory>
#include <vector>

namespace Reports {

// Shared by layout and painting: a text's inner margins and drawing flags,
// and a 96-dpi device that measures texts in template units.
double reportGapX();
double reportGapY();
int reportTextFlags(const ReportObject &o);
QPaintDevice *reportMeasureDevice();

class Layout : public ExprContext {
public:
    Layout(Report &r, int totalPages) : r_(r), totalPages_(totalPages) {}

    void run();

    bool field(const QString &dataSet, const QString &field, QVariant &out, QString *error) override;
    bool variable(const QString &name, QVariant &out) override;
    bool aggregate(const ExprNode *call, QVariant &out, QString *error) override;

private:
    // A data band with what belongs to it; details are the next level down
    // (items under a quotation, components under an item).
    struct Section {
        const ReportBand *data = nullptr;
        const ReportBand *header = nullptr;
        const ReportBand *footer = nullptr;
        int level = 1;
        QVector<const ReportBand *> groupHeaders, groupFooters;
        QVector<ExprPtr> groupConds;
        std::vector<std::unique_ptr<Section>> details;
        QStringList masterFields, detailFields;
        Section *master = nullptr;
    };
    struct Agg {
        ExprNode *call = nullptr;
        const ReportBand *owner = nullptr;
        const ReportBand *target = nullptr;
        QString func;
        bool countOnly = false;
        bool running = false;  // not reset after printing: carried totals
        double sum = 0, min = 0, max = 0;
        int count = 0;
    };
    struct ParsedObject {
        QVector<Expr::TextPart> parts;
        ExprPtr visible, highlight;
        std::unique_ptr<QFontMetricsF> fm;
        QString lastText;  // repeated values are suppressed against it
        int lastPage = -1;
    };

    void buildSections(const ReportPage &pg);
    void prepareObject(const ReportObject &o, const ReportBand *owner, const ReportBand *defTarget);
    void prepareObjects(const ReportPage &pg);
    const ReportBand *findBand(const QString &name) const;
    void runSection(const Section &s, const QVector<int> &rows);
    QVector<int> rowsOf(const Section &s);
    bool hasDetailRows(const Section &s);
    double estimateHeight(const Section &s);
    void accumulate(const ReportBand *dataBand);
    void resetAggs(const ReportBand *owner);
    bool bandHasAggs(const ReportBand *b) const { return aggOwners_.contains(b); }
    bool isTrue(const ExprPtr &e, bool fallback);
    bool bandVisible(const ReportBand *b);
    bool printBand(const ReportBand *b, bool isRow = false, bool force = false);
    void placeItems(std::vector<PreparedItem> &items, double left, double top);
    void splitTallBand(std::vector<PreparedItem> &items, double &h, double left);
    void flushColumns();
    void layoutBand(const ReportBand *b, std::vector<PreparedItem> &items, double &height);
    void layoutObjects(const QVector<ReportObject> &objects, bool stretched, std::vector<PreparedItem> &items, double &height);
    QString evalText(const ReportObject &o, ParsedObject &po, QVariant *single);
    void startPage();
    void endPage(bool last = false);
    double contentBottom() const;

    Report &r_;
    int totalPages_;
    const ReportPage *pg_ = nullptr;
    std::vector<std::unique_ptr<Section>> sections_;
    const ReportBand *title_ = nullptr, *pageHeader_ = nullptr, *columnHeader_ = nullptr, *columnFooter_ = nullptr,
                     *summary_ = nullptr, *pageFooter_ = nullptr, *overlay_ = nullptr;
    std::map<const ReportObject *, ParsedObject> parsed_;
    QHash<const ReportBand *, ExprPtr> bandVisible_;
    QSet<const ReportBand *> aggOwners_;
    std::vector<Agg> aggs_;
    QHash<QString, int> cur_;              // data set -> row being printed
    QHash<QString, QHash<QString, QVector<int>>> detailIndex_;  // detail rows by key
    QVector<const ReportBand *> reprint_;  // headers reprinted on new pages
    PreparedPage *page_ = nullptr;
    int pageInTemplate_ = 0;               // pages made from this template page
    double y_ = 0;
    int line_ = 0;
    bool blank_ = false;                   // printing a blank row
    bool pageFresh_ = true;                // nothing but page headers on the page yet
    int childDepth_ = 0;
    // Multi-column data bands: the band, its next column, the row's top and height.
    const ReportBand *colBand_ = nullptr;
    int col_ = 0;
    double colTop_ = 0, colHeight_ = 0;
};

}  // namespace Reports
