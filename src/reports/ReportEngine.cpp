#include "Report.h"
#include "ReportExpr.h"

#include "core/RecordSet.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPageLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace Reports {

namespace {

QHash<QString, std::function<RecordSet *()>> &globalProviders()
{
    static QHash<QString, std::function<RecordSet *()>> m;
    return m;
}

constexpr double GapX = 2, GapY = 1;

QString keyOf(const QString &name) { return name.trimmed().toUpper(); }

// A 96-dpi device for measuring texts in template units.
QPaintDevice *measureDevice()
{
    static QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    return &img;
}

int textFlags(const ReportObject &o)
{
    int f = int(o.hAlign == Qt::AlignJustify ? Qt::AlignLeft : o.hAlign) | int(o.vAlign);
    if (o.wordWrap)
        f |= Qt::TextWordWrap;
    return f;
}

}  // namespace

void registerGlobalDataSet(const QString &name, std::function<RecordSet *()> provider) { globalProviders().insert(name, std::move(provider)); }
void unregisterGlobalDataSet(const QString &name) { globalProviders().remove(name); }
QStringList globalDataSetNames() { return globalProviders().keys(); }

// ---------------------------------------------------------------------------
// Lays one template page out into prepared pages.
class Layout : public ExprContext {
public:
    Layout(Report &r, int totalPages) : r_(r), totalPages_(totalPages) {}

    void run();
    int pagesMade() const { return int(r_.pages_.size()); }

    bool field(const QString &dataSet, const QString &field, QVariant &out, QString *error) override;
    bool variable(const QString &name, QVariant &out) override;
    bool aggregate(const ExprNode *call, QVariant &out, QString *error) override;

private:
    struct Section {
        const ReportBand *data = nullptr;
        const ReportBand *header = nullptr;
        const ReportBand *footer = nullptr;
        QVector<const ReportBand *> groupHeaders, groupFooters;
        QVector<ExprPtr> groupConds;
        QVector<Section> details;
        QStringList masterFields, detailFields;
    };
    struct Agg {
        ExprNode *call = nullptr;
        const ReportBand *owner = nullptr;
        const ReportBand *target = nullptr;
        QString func;
        bool countOnly = false;
        double sum = 0, min = 0, max = 0;
        int count = 0;
    };
    struct ParsedObject {
        QVector<Expr::TextPart> parts;
        ExprPtr visible;
        QString visibleError;
        std::unique_ptr<QFontMetricsF> fm;
    };

    void buildSections(const ReportPage &pg);
    void prepareObjects(const ReportPage &pg);
    const ReportBand *findBand(const QString &name) const;
    void runSection(const Section &s, const QVector<int> &rows);
    QVector<int> rowsOf(const Section &s, const Section *master);
    void accumulate(const ReportBand *dataBand);
    void resetAggs(const ReportBand *owner);
    bool bandVisible(const ReportBand *b);
    void printBand(const ReportBand *b, bool force = false);
    void layoutBand(const ReportBand *b, std::vector<PreparedItem> &items, double &height);
    QString evalText(const ReportObject &o, ParsedObject &po);
    void startPage();
    void endPage();
    double contentBottom() const;

    Report &r_;
    int totalPages_;
    const ReportPage *pg_ = nullptr;
    QVector<Section> sections_;
    const ReportBand *title_ = nullptr, *pageHeader_ = nullptr, *columnHeader_ = nullptr, *summary_ = nullptr,
                     *pageFooter_ = nullptr;
    std::map<const ReportObject *, ParsedObject> parsed_;
    QHash<const ReportBand *, ExprPtr> bandVisible_;
    std::vector<Agg> aggs_;
    QHash<QString, int> cur_;      // data set -> row being printed
    QVector<const ReportBand *> reprint_;  // headers reprinted on new pages
    PreparedPage *page_ = nullptr;
    double y_ = 0;
    int line_ = 0;
    bool pageFresh_ = true;        // nothing but page headers on the page yet
};

const ReportBand *Layout::findBand(const QString &name) const
{
    for (const ReportBand &b : pg_->bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

static void splitPairs(const QString &spec, QStringList &masterFields, QStringList &detailFields)
{
    for (const QString &pair : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        masterFields << pair.left(eq).trimmed();
        detailFields << pair.mid(eq + 1).trimmed();
    }
}

void Layout::buildSections(const ReportPage &pg)
{
    const QVector<ReportBand> &b = pg.bands;
    auto firstOf = [&](ReportBand::Type t) -> const ReportBand * {
        for (const ReportBand &x : b)
            if (x.type == t)
                return &x;
        return nullptr;
    };
    title_ = firstOf(ReportBand::ReportTitle);
    pageHeader_ = firstOf(ReportBand::PageHeader);
    columnHeader_ = firstOf(ReportBand::ColumnHeader);
    summary_ = firstOf(ReportBand::ReportSummary);
    pageFooter_ = firstOf(ReportBand::PageFooter);
    for (int i = 0; i < b.size(); ++i) {
        if (b[i].type != ReportBand::MasterData)
            continue;
        Section s;
        s.data = &b[i];
        for (int k = i - 1; k >= 0; --k) {
            if (b[k].type == ReportBand::GroupHeader)
                s.groupHeaders.prepend(&b[k]);
            else if (b[k].type == ReportBand::Header && !s.header)
                s.header = &b[k];
            else
                break;
        }
        Section *detail = nullptr;
        const ReportBand *pendingHeader = nullptr;
        int k = i + 1;
        for (; k < b.size(); ++k) {
            const ReportBand &x = b[k];
            if (x.type == ReportBand::Header && k + 1 < b.size() && b[k + 1].type == ReportBand::DetailData) {
                pendingHeader = &x;
            } else if (x.type == ReportBand::DetailData) {
                Section d;
                d.data = &x;
                d.header = pendingHeader;
                pendingHeader = nullptr;
                splitPairs(x.masterDetail, d.masterFields, d.detailFields);
                s.details.append(d);
                detail = &s.details.last();
            } else if (x.type == ReportBand::Footer && detail) {
                detail->footer = &x;
                detail = nullptr;
            } else if (x.type == ReportBand::GroupFooter) {
                detail = nullptr;
                s.groupFooters.append(&x);
            } else if (x.type == ReportBand::Footer && !s.footer) {
                s.footer = &x;
                break;
            } else {
                break;
            }
        }
        // Group footers in order innermost first; headers outermost first.
        for (const ReportBand *gh : s.groupHeaders) {
            QString cond = gh->condition.trimmed();
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            s.groupConds.append(Expr::parse(cond, nullptr));
        }
        sections_.append(s);
    }
}

void Layout::prepareObjects(const ReportPage &pg)
{
    static const QStringList aggNames{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                      QStringLiteral("MAX")};
    const ReportBand *firstMaster = sections_.isEmpty() ? nullptr : sections_.first().data;
    for (const ReportBand &b : pg.bands) {
        if (!b.visibleExpr.trimmed().isEmpty())
            bandVisible_.insert(&b, Expr::parse(b.visibleExpr.trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']')), nullptr));
        // The data band an aggregate of this band counts by default.
        const ReportBand *defTarget = firstMaster;
        for (const Section &s : sections_) {
            if (s.footer == &b || s.header == &b || s.groupFooters.contains(&b) || s.groupHeaders.contains(&b))
                defTarget = s.data;
            for (const Section &d : s.details)
                if (d.footer == &b || d.header == &b)
                    defTarget = d.data;
        }
        for (const ReportObject &o : b.objects) {
            ParsedObject &po = parsed_[&o];
            if (o.kind == ReportObject::Text || o.kind == ReportObject::Barcode)
                po.parts = Expr::splitText(o.text);
            if (!o.visibleExpr.trimmed().isEmpty()) {
                QString v = o.visibleExpr.trimmed();
                if (v.startsWith(QLatin1Char('[')) && v.endsWith(QLatin1Char(']')))
                    v = v.mid(1, v.size() - 2);
                po.visible = Expr::parse(v, &po.visibleError);
            }
            if (o.kind == ReportObject::Text)
                po.fm = std::make_unique<QFontMetricsF>(o.font(), measureDevice());
            for (Expr::TextPart &p : po.parts) {
                QVector<ExprNode *> calls;
                Expr::collectCalls(p.expr, aggNames, calls);
                for (ExprNode *c : calls) {
                    Agg a;
                    a.call = c;
                    a.owner = &b;
                    a.func = c->name.toUpper();
                    a.target = defTarget;
                    // The band is named by the last argument that is a band name.
                    for (int i = int(c->args.size()) - 1; i >= 0; --i) {
                        const ExprNode *arg = c->args[i].get();
                        if (arg->kind == ExprNode::Var && findBand(arg->name)) {
                            a.target = findBand(arg->name);
                            if (i == 0)
                                a.countOnly = true;
                            break;
                        }
                    }
                    if (c->args.isEmpty())
                        a.countOnly = true;
                    c->aggregateId = int(aggs_.size());
                    aggs_.push_back(a);
                }
            }
        }
    }
}

bool Layout::field(const QString &dataSet, const QString &fieldName, QVariant &out, QString *error)
{
    const DataSet *ds = r_.dataSet(dataSet);
    if (!ds || !ds->rs) {
        if (error)
            *error = QStringLiteral("未知数据集：") + dataSet;
        return false;
    }
    RecordSet *rs = ds->rs;
    const int f = rs->fieldIndex(fieldName);
    if (f < 0) {
        if (error)
            *error = QStringLiteral("数据集 %1 没有字段 %2").arg(dataSet, fieldName);
        return false;
    }
    int row = cur_.value(keyOf(ds->name), -2);
    if (row == -2)
        row = rs->recNo() >= 0 ? rs->recNo() : 0;
    if (row < 0 || row >= rs->rowCount()) {
        out = QVariant();
        return true;
    }
    out = rs->value(row, f);
    return true;
}

bool Layout::variable(const QString &name, QVariant &out)
{
    const QString u = name.toUpper();
    if (u == QLatin1String("PAGE#") || u == QLatin1String("PAGE")) {
        out = double(r_.pages_.size());
        return true;
    }
    if (u == QLatin1String("TOTALPAGES#") || u == QLatin1String("TOTALPAGES")) {
        out = double(totalPages_);
        return true;
    }
    if (u == QLatin1String("LINE#") || u == QLatin1String("LINE")) {
        out = double(line_);
        return true;
    }
    const QDateTime now = r_.now_.isValid() ? r_.now_ : QDateTime::currentDateTime();
    if (u == QLatin1String("DATE")) {
        out = now.date();
        return true;
    }
    if (u == QLatin1String("TIME")) {
        out = now.time();
        return true;
    }
    if (u == QLatin1String("NOW")) {
        out = now;
        return true;
    }
    auto it = r_.vars_.find(u);
    if (it != r_.vars_.end()) {
        out = *it;
        return true;
    }
    return false;
}

bool Layout::aggregate(const ExprNode *call, QVariant &out, QString *error)
{
    if (call->aggregateId < 0 || call->aggregateId >= int(aggs_.size()) || !aggs_[size_t(call->aggregateId)].target) {
        if (error)
            *error = QStringLiteral("%1 没有可统计的数据带").arg(call->name);
        return false;
    }
    const Agg &a = aggs_[size_t(call->aggregateId)];
    if (a.func == QLatin1String("COUNT"))
        out = double(a.count);
    else if (a.func == QLatin1String("SUM"))
        out = a.sum;
    else if (a.func == QLatin1String("AVG"))
        out = a.count ? a.sum / a.count : 0.0;
    else if (a.func == QLatin1String("MIN"))
        out = a.count ? a.min : 0.0;
    else
        out = a.count ? a.max : 0.0;
    return true;
}

void Layout::accumulate(const ReportBand *dataBand)
{
    for (Agg &a : aggs_) {
        if (a.target != dataBand)
            continue;
        double v = 0;
        if (!a.countOnly && a.func != QLatin1String("COUNT")) {
            QVariant x;
            QString err;
            if (!Expr::eval(a.call->args.at(0).get(), *this, x, &err) || !Expr::toNumber(x, v))
                v = 0;
        }
        if (a.count == 0)
            a.min = a.max = v;
        a.min = qMin(a.min, v);
        a.max = qMax(a.max, v);
        a.sum += v;
        ++a.count;
    }
}

void Layout::resetAggs(const ReportBand *owner)
{
    for (Agg &a : aggs_)
        if (a.owner == owner)
            a.sum = a.min = a.max = 0, a.count = 0;
}

bool Layout::bandVisible(const ReportBand *b)
{
    if (!b || !b->visible)
        return false;
    auto it = bandVisible_.find(b);
    if (it == bandVisible_.end())
        return true;
    QVariant v;
    if (!*it || !Expr::eval(it->get(), *this, v, nullptr))
        return true;
    return v.typeId() == QMetaType::Bool ? v.toBool() : Expr::toText(v) != QLatin1String("0") && !Expr::toText(v).isEmpty();
}

QString Layout::evalText(const ReportObject &o, ParsedObject &po)
{
    QString out;
    for (const Expr::TextPart &p : po.parts) {
        if (!p.expr && p.error.isEmpty()) {
            out += p.literal;
            continue;
        }
        QString err = p.error;
        QVariant v;
        if (p.expr && Expr::eval(p.expr.get(), *this, v, &err)) {
            double d;
            const bool numeric = v.typeId() != QMetaType::QString || o.formatKind == QLatin1String("fkNumeric");
            if (!o.formatStr.isEmpty() && o.formatKind == QLatin1String("fkNumeric") && numeric && !v.isNull()
                && Expr::toNumber(v, d))
                out += Expr::formatNumber(o.formatStr, d);
            else if (!o.formatStr.isEmpty() && o.formatKind == QLatin1String("fkDateTime") && !v.isNull())
                out += Expr::formatDateTime(o.formatStr, Expr::toDateTime(v));
            else
                out += Expr::toText(v);
            continue;
        }
        out += QStringLiteral("[表达式错误 %1：%2]").arg(p.source, err);
    }
    return out;
}

void Layout::layoutBand(const ReportBand *b, std::vector<PreparedItem> &items, double &height)
{
    height = b->height;
    const size_t first = items.size();
    for (const ReportObject &o : b->objects) {
        if (!o.visible)
            continue;
        ParsedObject &po = parsed_[&o];
        if (po.visible) {
            QVariant v;
            if (Expr::eval(po.visible.get(), *this, v, nullptr)) {
                const QString t = Expr::toText(v);
                if (v.typeId() == QMetaType::Bool ? !v.toBool() : (t.isEmpty() || t == QLatin1String("0")))
                    continue;
            }
        }
        PreparedItem it;
        it.obj = &o;
        it.rect = o.rect;
        switch (o.kind) {
        case ReportObject::Text: {
            it.text = evalText(o, po);
            if (o.stretch != ReportObject::NoStretch || b->stretched) {
                if (o.stretch != ReportObject::NoStretch) {
                    const QRectF need = po.fm->boundingRect(QRectF(0, 0, qMax(1.0, o.rect.width() - 2 * GapX), 1e6),
                                                            textFlags(o), it.text);
                    const double h = need.height() + 2 * GapY;
                    if (o.stretch == ReportObject::ActualHeight || h > o.rect.height())
                        it.rect.setHeight(h);
                }
            }
            break;
        }
        case ReportObject::Barcode:
            it.text = evalText(o, po);
            break;
        case ReportObject::Picture: {
            if (!o.dataField.isEmpty()) {
                QVariant v;
                if (field(o.dataSet, o.dataField, v, nullptr))
                    it.image.loadFromData(v.toByteArray());
            } else if (!o.pictureData.isEmpty()) {
                it.image.loadFromData(o.pictureData);
            } else if (!o.fileLink.isEmpty()) {
                it.image.load(o.fileLink);
            }
            break;
        }
        default:
            break;
        }
        items.push_back(std::move(it));
    }
    if (b->stretched) {
        for (size_t i = first; i < items.size(); ++i)
            height = qMax(height, items[i].rect.bottom());
        for (size_t i = first; i < items.size(); ++i)
            if (items[i].obj->stretch == ReportObject::MaxHeight)
                items[i].rect.setBottom(height);
    }
}

double Layout::contentBottom() const
{
    const double pageH = pg_->heightMm() * UnitsPerMm;
    double bottom = pageH - pg_->bottomMargin * UnitsPerMm;
    if (pageFooter_ && pageFooter_->visible)
        bottom -= pageFooter_->height;
    return bottom;
}

void Layout::startPage()
{
    r_.pages_.emplace_back();
    page_ = &r_.pages_.back();
    page_->widthMm = pg_->widthMm();
    page_->heightMm = pg_->heightMm();
    page_->landscape = pg_->landscape;
    page_->size = QSizeF(page_->widthMm * UnitsPerMm, page_->heightMm * UnitsPerMm);
    y_ = pg_->topMargin * UnitsPerMm;
    if (r_.pages_.size() == 1 && title_)
        printBand(title_, true);
    printBand(pageHeader_, true);
    printBand(columnHeader_, true);
    for (const ReportBand *h : reprint_)
        printBand(h, true);
    pageFresh_ = true;
}

void Layout::endPage()
{
    if (!page_)
        return;
    if (pageFooter_ && bandVisible(pageFooter_)) {
        std::vector<PreparedItem> items;
        double h;
        layoutBand(pageFooter_, items, h);
        const double top = page_->size.height() - pg_->bottomMargin * UnitsPerMm - pageFooter_->height;
        for (PreparedItem &it : items) {
            it.rect.translate(pg_->leftMargin * UnitsPerMm, top);
            page_->items.push_back(std::move(it));
        }
    }
    resetAggs(pageFooter_);
    page_ = nullptr;
}

void Layout::printBand(const ReportBand *b, bool force)
{
    if (!b || !bandVisible(b))
        return;
    if (!page_)
        startPage();
    if (b->startNewPage && !pageFresh_) {
        endPage();
        startPage();
    }
    std::vector<PreparedItem> items;
    double h;
    layoutBand(b, items, h);
    if (!force && y_ + h > contentBottom() + 0.01 && !pageFresh_) {
        endPage();
        startPage();
        items.clear();
        layoutBand(b, items, h);  // Page# may have changed
    }
    const double left = pg_->leftMargin * UnitsPerMm;
    for (PreparedItem &it : items) {
        it.rect.translate(left, y_);
        page_->items.push_back(std::move(it));
    }
    y_ += h;
    if (!force)
        pageFresh_ = false;
    resetAggs(b);
}

QVector<int> Layout::rowsOf(const Section &s, const Section *master)
{
    QVector<int> rows;
    const DataSet *ds = r_.dataSet(s.data->dataSet);
    if (s.data->dataSet.trimmed().isEmpty()) {
        rows.append(0);  // a band without data prints once
        return rows;
    }
    if (!ds || !ds->rs)
        return rows;
    RecordSet *rs = ds->rs;
    QStringList mf = s.masterFields, df = s.detailFields;
    if (mf.isEmpty() && master && ds->master.compare(master->data->dataSet, Qt::CaseInsensitive) == 0) {
        mf = ds->masterFields;
        df = ds->detailFields;
    }
    if (!master || mf.isEmpty() || mf.size() != df.size()) {
        for (int i = 0; i < rs->rowCount(); ++i)
            rows.append(i);
        return rows;
    }
    QStringList want;
    for (const QString &f : mf) {
        QVariant v;
        field(master->data->dataSet, f, v, nullptr);
        want << Expr::toText(v);
    }
    QVector<int> dfi;
    for (const QString &f : df)
        dfi << rs->fieldIndex(f);
    for (int i = 0; i < rs->rowCount(); ++i) {
        bool ok = true;
        for (int k = 0; k < dfi.size() && ok; ++k)
            ok = dfi[k] >= 0 && Expr::toText(rs->value(i, dfi[k])) == want[k];
        if (ok)
            rows.append(i);
    }
    return rows;
}

void Layout::runSection(const Section &s, const QVector<int> &rows)
{
    if (rows.isEmpty())
        return;
    const DataSet *ds = r_.dataSet(s.data->dataSet);
    const QString key = ds ? keyOf(ds->name) : QString();
    auto setRow = [&](int row) {
        if (!key.isEmpty())
            cur_.insert(key, row);
    };
    const int savedLine = line_;
    const QVector<const ReportBand *> savedReprint = reprint_;
    setRow(rows.first());
    printBand(s.header);
    if (s.header && s.header->reprintOnNewPage)
        reprint_.append(s.header);
    QStringList prev;
    for (int i = 0; i < rows.size(); ++i) {
        setRow(rows[i]);
        QStringList gv;
        for (const ExprPtr &c : s.groupConds) {
            QVariant v;
            gv << ((c && Expr::eval(c.get(), *this, v, nullptr)) ? Expr::toText(v) : QString());
        }
        int changed = i == 0 ? 0 : -1;
        for (int k = 0; i > 0 && k < gv.size(); ++k)
            if (gv[k] != prev[k]) {
                changed = k;
                break;
            }
        if (changed >= 0) {
            if (i > 0) {
                setRow(rows[i - 1]);
                for (int k = 0; k < s.groupFooters.size(); ++k) {
                    const int level = int(s.groupHeaders.size()) - 1 - k;  // innermost footer first
                    if (level >= changed)
                        printBand(s.groupFooters[k]);
                }
                setRow(rows[i]);
            }
            for (int k = changed; k < s.groupHeaders.size(); ++k)
                printBand(s.groupHeaders[k]);
        }
        prev = gv;
        line_ = i + 1;
        accumulate(s.data);
        printBand(s.data);
        for (const Section &d : s.details)
            runSection(d, rowsOf(d, &s));
        line_ = i + 1;
    }
    setRow(rows.last());
    for (int k = 0; k < s.groupFooters.size(); ++k)
        printBand(s.groupFooters[k]);
    reprint_ = savedReprint;
    printBand(s.footer);
    line_ = savedLine;
}

void Layout::run()
{
    if (r_.tmpl_.pages.isEmpty())
        return;
    for (const ReportPage &pg : r_.tmpl_.pages) {
        pg_ = &pg;
        sections_.clear();
        parsed_.clear();
        bandVisible_.clear();
        aggs_.clear();
        cur_.clear();
        reprint_.clear();
        buildSections(pg);
        prepareObjects(pg);
        startPage();
        for (const Section &s : sections_)
            runSection(s, rowsOf(s, nullptr));
        printBand(summary_);
        endPage();
    }
}

// ---------------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

void Report::clear()
{
    tmpl_.clear();
    pages_.clear();
    prepared_ = false;
    error_.clear();
}

bool Report::loadFromData(const QByteArray &fr3)
{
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

const DataSet *Report::dataSet(const QString &name) const
{
    const QString n = name.trimmed();
    for (const DataSet &d : dataSets_)
        if (d.name.compare(n, Qt::CaseInsensitive) == 0)
            return &d;
    for (auto it = globalProviders().begin(); it != globalProviders().end(); ++it) {
        if (it.key().compare(n, Qt::CaseInsensitive) != 0)
            continue;
        RecordSet *rs = it.value() ? it.value()() : nullptr;
        if (!rs)
            return nullptr;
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
    bool usesTotal = false;
    for (const ReportPage &p : tmpl_.pages)
        for (const ReportBand &b : p.bands)
            for (const ReportObject &o : b.objects)
                if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                    usesTotal = true;
    {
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

// ---------------------------------------------------------------------------
// Painting.

static QFont deviceFont(const ReportObject &o, QPaintDevice *dev)
{
    QFont f = o.font();
    const int dpi = dev ? dev->logicalDpiY() : 96;
    // The painter is scaled from template units (96 per inch) to the device.
    f.setPointSizeF(o.fontSize * 96.0 / (dpi > 0 ? dpi : 96));
    return f;
}

static void paintFrame(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (!o.frameLines)
        return;
    QPen pen(o.frameColor, o.frameWidth);
    p.setPen(pen);
    if (o.frameLines & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frameLines & 2)
        p.drawLine(r.topRight(), r.bottomRight());
    if (o.frameLines & 4)
        p.drawLine(r.topLeft(), r.topRight());
    if (o.frameLines & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void Report::paintPage(int index, QPainter &p) const
{
    if (index < 0 || index >= pageCount())
        return;
    const PreparedPage &pg = pages_[size_t(index)];
    QHash<const ReportObject *, QFont> fonts;
    for (const PreparedItem &it : pg.items) {
        const ReportObject &o = *it.obj;
        switch (o.kind) {
        case ReportObject::Text: {
            if (o.fill.isValid())
                p.fillRect(it.rect, o.fill);
            if (!it.text.isEmpty()) {
                auto f = fonts.find(&o);
                if (f == fonts.end())
                    f = fonts.insert(&o, deviceFont(o, p.device()));
                p.setFont(*f);
                p.setPen(o.color);
                p.drawText(it.rect.adjusted(GapX, GapY, -GapX, -GapY), textFlags(o), it.text);
            }
            paintFrame(p, o, it.rect);
            break;
        }
        case ReportObject::Line:
            p.setPen(QPen(o.frameColor, o.frameWidth));
            if (o.diagonal || it.rect.width() == 0 || it.rect.height() == 0)
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            else
                p.drawLine(it.rect.topLeft(), it.rect.topRight());
            break;
        case ReportObject::Rect:
            p.setPen(o.frameLines || !o.fill.isValid() ? QPen(o.frameColor, o.frameWidth) : QPen(Qt::NoPen));
            p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p.drawRect(it.rect);
            p.setBrush(Qt::NoBrush);
            break;
        case ReportObject::Picture:
            if (!it.image.isNull()) {
                QRectF target = it.rect;
                if (o.keepAspect) {
                    QSizeF s = it.image.size();
                    s.scale(it.rect.size(), Qt::KeepAspectRatio);
                    target = QRectF(it.rect.topLeft(), s);
                    target.moveCenter(it.rect.center());
                }
                p.drawImage(target, it.image);
            }
            paintFrame(p, o, it.rect);
            break;
        case ReportObject::Barcode:
            paintBarcode(p, it.rect, o.barType, it.text, o.showText);
            break;
        }
    }
}

static QPageLayout layoutOf(const PreparedPage &pg)
{
    const double w = qMin(pg.widthMm, pg.heightMm), h = qMax(pg.widthMm, pg.heightMm);
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool Report::print(QPagedPaintDevice *device, int from, int to) const
{
    if (!device || pages_.empty())
        return false;
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? qMin(to, pageCount()) - 1 : pageCount() - 1;
    if (first > last)
        return false;
    device->setPageLayout(layoutOf(pages_[size_t(first)]));
    QPainter p;
    if (!p.begin(device))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device->setPageLayout(layoutOf(pages_[size_t(i)]));
            device->newPage();
        }
        p.save();
        p.scale(device->logicalDpiX() / 96.0, device->logicalDpiY() / 96.0);
        paintPage(i, p);
        p.restore();
    }
    return p.end();
}

QImage Report::renderPage(int index, double dpi) const
{
    if (index < 0 || index >= pageCount())
        return QImage();
    const PreparedPage &pg = pages_[size_t(index)];
    const double k = dpi / 96.0;
    QImage img(qMax(1, qRound(pg.size.width() * k)), qMax(1, qRound(pg.size.height() * k)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(k, k);
    paintPage(index, p);
    return img;
}

QVector<QStringList> Report::textRows(int pageIndex) const
{
    QVector<QStringList> out;
    if (pageIndex < 0 || pageIndex >= pageCount())
        return out;
    std::vector<const PreparedItem *> texts;
    for (const PreparedItem &it : pages_[size_t(pageIndex)].items)
        if (it.obj->kind == ReportObject::Text)
            texts.push_back(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        const long ya = std::lround(a->rect.top()), yb = std::lround(b->rect.top());
        return ya != yb ? ya < yb : a->rect.left() < b->rect.left();
    });
    long lastY = LONG_MIN;
    for (const PreparedItem *it : texts) {
        const long y = std::lround(it->rect.top());
        if (out.isEmpty() || y != lastY)
            out.append(QStringList());
        lastY = y;
        out.last() << it->text;
    }
    return out;
}

}  // namespace Reports
