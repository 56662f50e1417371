/*
 * Turns one report template into finished pages, one template page at a time. buildSections folds
 * the flat band list into a tree of sections (master, detail and subdetail data bands with their
 * headers, group headers and footers and footers), and prepareObjects then parses each object's
 * text, visibility and highlight expressions and gives every SUM, COUNT, AVG, MIN or MAX call its
 * own Agg slot. run resets the per-page state, calls those two in that order and walks the
 * sections through runSection, which prints bands with printBand; printBand breaks pages, fills
 * columns, accumulates totals and follows child bands. Layout also answers field, variable and
 * aggregate lookups while expressions are evaluated, reading the current row of each dataset from
 * cur_.
 */
#include "ReportLayout.h"

#include "core/RecordSet.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace Reports {

namespace {

// Dataset names are compared trimmed and upper-cased; cur_ and the detailIndex_ keys use this
// form.
QString keyOf(const QString &name) { return name.trimmed().toUpper(); }

// Conditions are written with or without brackets: "[Page#] > 1", "<T."Qty"> > 3".
QString unbracket(QString v)
{
    v = v.trimmed();
    // A condition that is a single bracketed term, such as "[Page#]", loses its outer brackets and
    // becomes "Page#".
    if (v.startsWith(QLatin1Char('[')) && v.endsWith(QLatin1Char(']')) && v.count(QLatin1Char('[')) == 1)
        return v.mid(1, v.size() - 2);
    // Otherwise every bracket is removed unless the text holds a single quote, so "[Page#] > 1"
    // becomes "Page# > 1", while quoted text keeps its brackets.
    if (v.contains(QLatin1Char('[')) && !v.contains(QLatin1Char('\'')))
        v.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return v;
}

// Nesting depth of data bands: master is 1, detail 2, subdetail 3 and every other type 0, which
// buildSections uses to close sections.
int levelOf(ReportBand::Type t)
{
    return t == ReportBand::MasterData ? 1 : t == ReportBand::DetailData ? 2 : t == ReportBand::SubDetailData ? 3 : 0;
}

// Parses "A=B;C=D" into the parallel lists (A, C) and (B, D). A pair with no '=' or with '=' first
// is skipped whole, so both lists always gain entries together.
void splitPairs(const QString &spec, QStringList &masterFields, QStringList &detailFields)
{
    for (const QString &pair : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = int(pair.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            continue;
        masterFields << pair.left(eq).trimmed();
        detailFields << pair.mid(eq + 1).trimmed();
    }
}

}  // namespace

// Searches only the current template page pg_ and returns the first case-insensitive match, or
// null.
const ReportBand *Layout::findBand(const QString &name) const
{
    for (const ReportBand &b : pg_->bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

void Layout::buildSections(const ReportPage &pg)
{
    // The page-wide bands are reset here because a Layout builds the sections of every template
    // page in turn.
    title_ = pageHeader_ = columnHeader_ = columnFooter_ = summary_ = pageFooter_ = overlay_ = nullptr;
    // The stack of sections still open for nesting, from the outermost to the innermost.
    std::vector<Section *> open;  // innermost last
    const ReportBand *pendingHeader = nullptr;
    QVector<const ReportBand *> pendingGroups;
    // Only the first band of each page-wide kind is kept; later ones of the same type are ignored.
    auto once = [](const ReportBand *&slot, const ReportBand &b) {
        if (!slot)
            slot = &b;
    };
    for (const ReportBand &b : pg.bands) {
        switch (b.type) {
        case ReportBand::ReportTitle: once(title_, b); break;
        case ReportBand::PageHeader: once(pageHeader_, b); break;
        case ReportBand::ColumnHeader: once(columnHeader_, b); break;
        case ReportBand::ColumnFooter: once(columnFooter_, b); break;
        case ReportBand::ReportSummary: once(summary_, b); break;
        case ReportBand::PageFooter: once(pageFooter_, b); break;
        case ReportBand::Overlay: once(overlay_, b); break;
        // Headers and group headers wait here until the next data band claims them; a second
        // Header before that band replaces the first.
        case ReportBand::Header: pendingHeader = &b; break;
        case ReportBand::GroupHeader: pendingGroups.append(&b); break;
        case ReportBand::MasterData:
        case ReportBand::DetailData:
        case ReportBand::SubDetailData: {
            const int level = levelOf(b.type);
            // Closes open sections at the same or a deeper level, so a detail after a detail
            // becomes its sibling and a new master closes everything and becomes a root section.
            while (!open.empty() && open.back()->level >= level)
                open.pop_back();
            auto s = std::make_unique<Section>();
            s->data = &b;
            s->level = level;
            s->header = pendingHeader;
            s->groupHeaders = pendingGroups;
            // Group conditions are parsed once, in the same order as groupHeaders with the
            // outermost group first, and runSection compares them row by row.
            for (const ReportBand *gh : pendingGroups)
                s->groupConds.append(Expr::parse(unbracket(gh->condition), nullptr));
            pendingHeader = nullptr;
            pendingGroups.clear();
            splitPairs(b.masterDetail, s->masterFields, s->detailFields);
            Section *raw = s.get();
            // Root sections are owned by sections_ and nested ones by their master's details
            // vector; raw stays valid after the move because only the unique_ptr moves.
            if (open.empty()) {
                sections_.push_back(std::move(s));
            } else {
                raw->master = open.back();
                open.back()->details.push_back(std::move(s));
            }
            open.push_back(raw);
            break;
        }
        case ReportBand::GroupFooter: {
            // The innermost section with a group still waiting for its footer.
            for (int i = int(open.size()) - 1; i >= 0; --i) {
                Section *s = open[size_t(i)];
                if (s->groupFooters.size() < s->groupHeaders.size()) {
                    s->groupFooters.append(&b);
                    // Sections deeper than the one that took the footer are closed, so later data
                    // bands nest under it again.
                    open.resize(size_t(i) + 1);
                    break;
                }
            }
            break;
        }
        case ReportBand::Footer:
            // A footer goes to the innermost open section that has none yet and closes that
            // section; sections that already have a footer are closed on the way out.
            while (!open.empty() && open.back()->footer)
                open.pop_back();
            if (!open.empty()) {
                open.back()->footer = &b;
                open.pop_back();
            }
            break;
        default:
            break;  // child bands print after their parent
        }
    }
}

void Layout::prepareObject(const ReportObject &o, const ReportBand *owner, const ReportBand *defTarget)
{
    static const QStringList aggNames{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                      QStringLiteral("MAX")};
    // operator[] creates the entry, keyed by the object's address, which printBand and the rest of
    // the layout look up later.
    ParsedObject &po = parsed_[&o];
    if (o.kind == ReportObject::Text || o.kind == ReportObject::Barcode)
        po.parts = Expr::splitText(o.text);
    if (!o.visibleExpr.trimmed().isEmpty())
        po.visible = Expr::parse(unbracket(o.visibleExpr), nullptr);
    if (!o.highlightCondition.trimmed().isEmpty())
        po.highlight = Expr::parse(unbracket(o.highlightCondition), nullptr);
    if (o.kind == ReportObject::Text)
        po.fm = std::make_unique<QFontMetricsF>(o.font(), reportMeasureDevice());
    // Each text part is searched for aggregate calls. Every call gets its own Agg, and its
    // aggregateId points into aggs_ so that aggregate() later reads the matching slot.
    for (Expr::TextPart &p : po.parts) {
        QVector<ExprNode *> calls;
        Expr::collectCalls(p.expr, aggNames, calls);
        for (ExprNode *c : calls) {
            Agg a;
            a.call = c;
            a.owner = owner;
            a.func = c->name.toUpper();
            a.target = defTarget;
            // SUM(expr, Band, Flags): flag 2 keeps a running total.
            int last = int(c->args.size()) - 1;
            // With two or more arguments, a constant last argument is read as flags: in SUM(<x>,
            // MasterData1, 2) bit 2 is set, so the total runs on, and the band search starts from
            // MasterData1.
            if (last >= 1 && c->args[last]->kind == ExprNode::Const) {
                a.running = (c->args[last]->value.toInt() & 2) != 0;
                --last;
            }
            // Scanning from the end, the last argument that names a band becomes the target. When
            // that argument is the first one, as in COUNT(MasterData1), nothing is evaluated and
            // only rows are counted.
            for (int i = last; i >= 0; --i) {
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
            aggOwners_.insert(owner);
        }
    }
}

void Layout::prepareObjects(const ReportPage &pg)
{
    // The data band an aggregate counts when it names none: the one its band
    // belongs to, else the first master band.
    QHash<const ReportBand *, const ReportBand *> targets;
    // Depth-first walk of the section tree that maps every band of a section to that section's
    // data band.
    std::vector<const Section *> todo;
    for (const auto &s : sections_)
        todo.push_back(s.get());
    while (!todo.empty()) {
        const Section *s = todo.back();
        todo.pop_back();
        for (const ReportBand *b : {s->header, s->footer, s->data})
            if (b)
                targets.insert(b, s->data);
        for (const ReportBand *b : s->groupHeaders)
            targets.insert(b, s->data);
        for (const ReportBand *b : s->groupFooters)
            targets.insert(b, s->data);
        for (const auto &d : s->details)
            todo.push_back(d.get());
    }
    const ReportBand *firstMaster = sections_.empty() ? nullptr : sections_.front()->data;
    for (const ReportBand &b : pg.bands) {
        if (!b.visibleExpr.trimmed().isEmpty())
            bandVisible_.insert(&b, Expr::parse(unbracket(b.visibleExpr), nullptr));
        // Bands outside every section, such as a page header or the summary, count the first root
        // section's data band; the free page objects below do the same with no owner band.
        const ReportBand *defTarget = targets.value(&b, firstMaster);
        for (const ReportObject &o : b.objects)
            prepareObject(o, &b, defTarget);
    }
    for (const ReportObject &o : pg.objects)
        prepareObject(o, nullptr, firstMaster);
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
    // The row comes from cur_ as set by runSection; -2 means no row has been set for this dataset,
    // so the record set's own current record is used, or 0. A row of -1, used for blank rows,
    // yields an empty value while still succeeding.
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
    // Page# is the number of pages built so far across all templates; startPage appends the page
    // before anything is printed on it, so this is the current page's number.
    if (u == QLatin1String("PAGE#") || u == QLatin1String("PAGE")) {
        out = double(r_.pages_.size());
        return true;
    }
    if (u == QLatin1String("TOTALPAGES#") || u == QLatin1String("TOTALPAGES")) {
        out = double(totalPages_);
        return true;
    }
    if (u == QLatin1String("LINE#") || u == QLatin1String("LINE")) {
        // Line# is empty while the blank rows that fill a form to its RowCount are printed.
        out = blank_ ? QVariant() : QVariant(double(line_));
        return true;
    }
    // When r_.now_ is set, DATE, TIME and NOW all read that same instant instead of the clock.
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
    // Any other name is looked up upper-cased in r_.vars_; an unknown name returns false.
    auto it = r_.vars_.find(u);
    if (it != r_.vars_.end()) {
        out = *it;
        return true;
    }
    return false;
}

// Only reads what accumulate collected and evaluates nothing. For rows with values 3, 5 and 4 it
// gives SUM 12, COUNT 3, AVG 4, MIN 3 and MAX 5; before any row AVG, MIN and MAX give 0.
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

// Called once per printed data row of dataBand. The first argument is evaluated against the
// current row; a failed evaluation or non-number adds 0 but the row still counts. The first
// counted value seeds both min and max.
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

// Clears the totals shown in owner once it has printed, so the next group or page starts from
// zero; running totals carry on.
void Layout::resetAggs(const ReportBand *owner)
{
    if (!owner || !bandHasAggs(owner))
        return;
    for (Agg &a : aggs_)
        if (a.owner == owner && !a.running)
            a.sum = a.min = a.max = 0, a.count = 0;
}

bool Layout::isTrue(const ExprPtr &e, bool fallback)
{
    QVariant v;
    if (!e || !Expr::eval(e.get(), *this, v, nullptr))
        return fallback;
    const QString t = Expr::toText(v);
    // A bool result is taken as it is; any other value is false only when its text is empty or
    // "0". A missing or failing expression returns fallback.
    return v.typeId() == QMetaType::Bool ? v.toBool() : !(t.isEmpty() || t == QLatin1String("0"));
}

bool Layout::bandVisible(const ReportBand *b)
{
    if (!b || !b->visible)
        return false;
    auto it = bandVisible_.find(b);
    // The band's visible flag comes first; a band with no expression is visible, and one whose
    // expression fails to evaluate is also shown.
    return it == bandVisible_.end() || isTrue(*it, true);
}

// The lowest y for body bands: page height less the bottom margin, less the page footer and column
// footer heights when their visible flags are set. Their visibility expressions are not evaluated
// here.
double Layout::contentBottom() const
{
    const double pageH = pg_->heightMm() * UnitsPerMm;
    double bottom = pageH - pg_->bottomMargin * UnitsPerMm;
    if (pageFooter_ && pageFooter_->visible)
        bottom -= pageFooter_->height;
    if (columnFooter_ && columnFooter_->visible)
        bottom -= columnFooter_->height;
    return bottom;
}

void Layout::placeItems(std::vector<PreparedItem> &items, double left, double top)
{
    for (PreparedItem &it : items) {
        it.rect.translate(left, top);
        page_->items.push_back(std::move(it));
    }
    items.clear();
}

// Appends a new page, sets y_ to the top margin and marks the page fresh. Background objects go
// first, then the title on the template's first page, the page header (on page 1 only with
// printOnFirstPage), the column header and every header queued in reprint_. Those are forced, so
// they never break the page themselves.
void Layout::startPage()
{
    r_.pages_.emplace_back();
    page_ = &r_.pages_.back();
    ++pageInTemplate_;
    page_->widthMm = pg_->widthMm();
    page_->heightMm = pg_->heightMm();
    page_->landscape = pg_->landscape;
    page_->size = QSizeF(page_->widthMm * UnitsPerMm, page_->heightMm * UnitsPerMm);
    y_ = pg_->topMargin * UnitsPerMm;
    pageFresh_ = true;
    // Objects outside the bands: a background on every page.
    if (!pg_->objects.isEmpty()) {
        std::vector<PreparedItem> items;
        double h = 0;
        layoutObjects(pg_->objects, false, items, h);
        placeItems(items, pg_->leftMargin * UnitsPerMm, y_);
    }
    if (pageInTemplate_ == 1 && title_)
        printBand(title_);  // content: a long one continues on the next page
    if (pageHeader_ && (pageInTemplate_ > 1 || pageHeader_->printOnFirstPage))
        printBand(pageHeader_, false, true);
    printBand(columnHeader_, false, true);
    for (const ReportBand *h : reprint_)
        printBand(h, false, true);
}

void Layout::endPage(bool last)
{
    if (!page_)
        return;
    // Columns are flushed first so the column footer sits right below the last row of columns.
    flushColumns();
    const double left = pg_->leftMargin * UnitsPerMm;
    if (columnFooter_ && bandVisible(columnFooter_)) {
        std::vector<PreparedItem> items;
        double h;
        layoutBand(columnFooter_, items, h);
        placeItems(items, left, y_);
        resetAggs(columnFooter_);
    }
    // On a template's first page the footer needs printOnFirstPage, and on the last page
    // printOnLastPage; a one-page template needs both flags.
    const bool footerHere = (pageInTemplate_ > 1 || pageFooter_ == nullptr || pageFooter_->printOnFirstPage)
                            && (!last || pageFooter_ == nullptr || pageFooter_->printOnLastPage);
    if (pageFooter_ && footerHere && bandVisible(pageFooter_)) {
        std::vector<PreparedItem> items;
        double h;
        layoutBand(pageFooter_, items, h);
        placeItems(items, left, page_->size.height() - pg_->bottomMargin * UnitsPerMm - pageFooter_->height);
    }
    // Page footer totals are cleared even when the footer was not printed on this page.
    resetAggs(pageFooter_);
    if (overlay_ && bandVisible(overlay_)) {
        std::vector<PreparedItem> items;
        double h;
        layoutBand(overlay_, items, h);
        const bool onTop = overlay_->src.attr(QStringLiteral("PrintOnTop")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (onTop) {
            placeItems(items, left, pg_->topMargin * UnitsPerMm);
        } else {
            // Beneath the page's content, as a watermark.
            for (PreparedItem &it : items)
                it.rect.translate(left, pg_->topMargin * UnitsPerMm);
            // Inserted at the front so the overlay is drawn before, and so beneath, every other
            // item.
            page_->items.insert(page_->items.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        }
    }
    page_ = nullptr;
}

void Layout::flushColumns()
{
    // After a partly filled row of columns, y_ moves below the tallest column; a full row has
    // already been flushed by printBand.
    if (colBand_ && col_ > 0)
        y_ = colTop_ + colHeight_;
    colBand_ = nullptr;
    col_ = 0;
}

bool Layout::printBand(const ReportBand *b, bool isRow, bool force)
{
    // Returns false only when the band is null or hidden, and prints nothing then.
    if (!b || !bandVisible(b))
        return false;
    if (!page_)
        startPage();
    if (colBand_ && colBand_ != b)
        flushColumns();
    // startNewPage is honoured only on a page that already has content, so it never leaves a blank
    // page.
    if (b->startNewPage && !pageFresh_) {
        endPage();
        startPage();
    }
    // A trial layout measures the band; what it remembered of repeated
    // values goes back before the band is laid out again.
    std::vector<std::pair<ParsedObject *, std::pair<QString, int>>> remembered;
    for (const ReportObject &o : b->objects)
        if (o.suppressRepeated) {
            ParsedObject &po = parsed_[&o];
            remembered.push_back({&po, {po.lastText, po.lastPage}});
        }
    std::vector<PreparedItem> items;
    double h;
    layoutBand(b, items, h);
    const bool inRow = b->columns > 1 && colBand_ == b && col_ > 0;  // beside the row's first column
    bool relayout = false;
    // Forced bands and later columns of a row never break the page, and neither does a fresh page,
    // so a band taller than the page is still placed; 0.01 absorbs rounding.
    if (!force && !inRow && y_ + h > contentBottom() + 0.01 && !pageFresh_) {
        endPage();
        startPage();
        relayout = true;  // Page# and carried totals changed
    }
    // A row counts for the totals of the page it is placed on.
    if (isRow && !blank_) {
        accumulate(b);
        relayout = relayout || bandHasAggs(b);
    }
    if (relayout) {
        for (auto &m : remembered)
            m.first->lastText = m.second.first, m.first->lastPage = m.second.second;
        items.clear();
        layoutBand(b, items, h);
    }
    const double left = pg_->leftMargin * UnitsPerMm;
    if (b->columns > 1) {
        const double width = page_->size.width() - (pg_->leftMargin + pg_->rightMargin) * UnitsPerMm;
        // Without a set column width the printable width is shared out: 180 wide, 3 columns with a
        // gap of 6 gives (180 - 12) / 3 = 56 per column.
        const double colW = b->columnWidth > 0 ? b->columnWidth : (width - b->columnGap * (b->columns - 1)) / b->columns;
        if (!inRow) {
            colBand_ = b;
            col_ = 0;
            colTop_ = y_;
            colHeight_ = 0;
        }
        placeItems(items, left + col_ * (colW + b->columnGap), colTop_);
        colHeight_ = qMax(colHeight_, h);
        if (++col_ >= b->columns)
            flushColumns();
    } else {
        if (!force)
            splitTallBand(items, h, left);
        placeItems(items, left, y_);
        y_ += h;
    }
    // Forced bands, the repeated headers among them, leave the page fresh, so a page holding only
    // headers can still break or start a new page.
    if (!force)
        pageFresh_ = false;
    resetAggs(b);
    // Child bands chain to at most 16 levels, only to bands of type Child, and never to the band
    // itself.
    if (!b->child.isEmpty() && childDepth_ < 16) {
        const ReportBand *c = findBand(b->child);
        if (c && c != b && c->type == ReportBand::Child) {
            ++childDepth_;
            printBand(c, false, force);
            --childDepth_;
        }
    }
    return true;
}

QVector<int> Layout::rowsOf(const Section &s)
{
    QVector<int> rows;
    // No dataset: one row 0, or RowCount of them, and field lookups then fall back to record sets'
    // current rows.
    if (s.data->dataSet.trimmed().isEmpty()) {
        // A band without data prints once, or RowCount times.
        for (int i = 0; i < qMax(1, s.data->rowCount); ++i)
            rows.append(0);
        return rows;
    }
    const DataSet *ds = r_.dataSet(s.data->dataSet);
    if (!ds || !ds->rs)
        return rows;
    RecordSet *rs = ds->rs;
    const Section *master = s.master;
    QStringList mf = s.masterFields, df = s.detailFields;
    // With no link fields on the band, the dataset's own link fields are used, but only when its
    // master is the master section's dataset; unequal list lengths below mean the rows are not
    // filtered.
    if (mf.isEmpty() && master && ds->master.compare(master->data->dataSet, Qt::CaseInsensitive) == 0) {
        mf = ds->masterFields;
        df = ds->detailFields;
    }
    if (!master || mf.isEmpty() || mf.size() != df.size()) {
        for (int i = 0; i < rs->rowCount(); ++i)
            rows.append(i);
        return rows;
    }
    // The wanted key is the master's current values of the link fields, each followed by 0x1F,
    // built the same way as the group keys below so the lookup matches.
    QString want;
    for (const QString &f : mf) {
        QVariant v;
        field(master->data->dataSet, f, v, nullptr);
        want += Expr::toText(v) + QChar(0x1F);
    }
    // The detail rows grouped by their key fields, made once per layout:
    // a third level would otherwise scan every component for every item.
    const QString indexKey = keyOf(ds->name) + QChar(0x1E) + df.join(QChar(0x1F));
    auto idx = detailIndex_.find(indexKey);
    if (idx == detailIndex_.end()) {
        QVector<int> dfi;
        for (const QString &f : df)
            dfi << rs->fieldIndex(f);
        QHash<QString, QVector<int>> groups;
        // If any detail field is unknown the index stays empty and every master finds no detail
        // rows.
        if (!dfi.contains(-1))
            for (int i = 0; i < rs->rowCount(); ++i) {
                QString k;
                for (int f : dfi)
                    k += Expr::toText(rs->value(i, f)) + QChar(0x1F);
                groups[k].append(i);
            }
        idx = detailIndex_.insert(indexKey, groups);
    }
    // A key with no group gives an empty vector.
    return idx->value(want);
}

// The height a master row and its details take, without stretching.
double Layout::estimateHeight(const Section &s)
{
    // Uses design heights, not laid-out ones: a data band of 10 with a detail header of 5 and 3
    // detail rows of 8 gives 10 + 5 + 24 = 39. A detail's RowCount raises its row count.
    double h = s.data->height;
    for (const auto &d : s.details) {
        const QVector<int> rows = rowsOf(*d);
        if (rows.isEmpty() && d->data->rowCount == 0)
            continue;
        h += (d->header ? d->header->height : 0) + (d->footer ? d->footer->height : 0)
             + qMax(int(rows.size()), d->data->rowCount) * d->data->height;
    }
    return h;
}

bool Layout::hasDetailRows(const Section &s)
{
    for (const auto &d : s.details)
        if (!rowsOf(*d).isEmpty())
            return true;
    return false;
}

void Layout::runSection(const Section &s, const QVector<int> &allRows)
{
    const DataSet *ds = s.data->dataSet.trimmed().isEmpty() ? nullptr : r_.dataSet(s.data->dataSet);
    const QString key = ds ? keyOf(ds->name) : QString();
    auto setRow = [&](int row) {
        if (!key.isEmpty())
            cur_.insert(key, row);
    };
    // A list of items that have components: rows without detail rows are left out.
    QVector<int> rows = allRows;
    // Unless printIfDetailEmpty is set, each row is made current in turn so that rowsOf on the
    // details filters by that row, and rows without detail rows are dropped.
    if (!s.data->printIfDetailEmpty && !s.details.empty()) {
        rows.clear();
        for (int row : allRows) {
            setRow(row);
            if (hasDetailRows(s))
                rows.append(row);
        }
    }
    if (rows.isEmpty() && s.data->rowCount == 0)
        return;
    // line_ and reprint_ are saved so that, after a nested section, the parent's numbering and
    // reprinted headers come back.
    const int savedLine = line_;
    const QVector<const ReportBand *> savedReprint = reprint_;
    // The header is evaluated against the first row, or against no row when the list is empty.
    setRow(rows.isEmpty() ? -1 : rows.first());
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
        // changed is the outermost group whose value differs from the previous row: 0 on the first
        // row, so every group header prints, and -1 when nothing changed. With groups (Region,
        // City), going from (N, A) to (N, B) gives 1.
        int changed = i == 0 ? 0 : -1;
        for (int k = 0; i > 0 && k < gv.size(); ++k)
            if (gv[k] != prev[k]) {
                changed = k;
                break;
            }
        if (changed >= 0) {
            if (i > 0) {
                // Group footers are evaluated against the previous row, so they show the values of
                // the group that just ended.
                setRow(rows[i - 1]);
                for (int k = 0; k < s.groupFooters.size(); ++k) {
                    // groupFooters were collected innermost first, so footer k closes header level
                    // count - 1 - k.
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
        // A row marked keepTogether moves to a new page when it and its details will not fit here
        // but would fit on an empty page.
        if (s.data->keepTogether && page_ && !pageFresh_) {
            const double need = estimateHeight(s);
            const double pageRoom = contentBottom() - pg_->topMargin * UnitsPerMm;
            if (y_ + need > contentBottom() + 0.01 && need < pageRoom) {
                endPage();
                startPage();
            }
        }
        printBand(s.data, true);
        for (const auto &d : s.details)
            runSection(*d, rowsOf(*d));
        line_ = i + 1;
    }
    // Forms keep their table at RowCount lines: blank rows fill it.
    if (ds && s.data->rowCount > rows.size()) {
        blank_ = true;
        setRow(-1);
        for (int i = int(rows.size()); i < s.data->rowCount; ++i) {
            line_ = i + 1;
            printBand(s.data, true);
        }
        blank_ = false;
    }
    setRow(rows.isEmpty() ? -1 : rows.last());
    // After the last row every group is closed, evaluated against the last row.
    for (int k = 0; k < s.groupFooters.size(); ++k)
        printBand(s.groupFooters[k]);
    // reprint_ is restored before the footer so this section's header is no longer repeated on
    // later pages.
    reprint_ = savedReprint;
    printBand(s.footer);
    line_ = savedLine;
}

void Layout::run()
{
    // Pages from every template go into the same r_.pages_, so Page# keeps counting across them
    // while pageInTemplate_ restarts; all other state is rebuilt for each template page.
    for (const ReportPage &pg : r_.tmpl_.pages) {
        pg_ = &pg;
        sections_.clear();
        parsed_.clear();
        bandVisible_.clear();
        aggOwners_.clear();
        aggs_.clear();
        cur_.clear();
        reprint_.clear();
        detailIndex_.clear();
        pageInTemplate_ = 0;
        colBand_ = nullptr;
        col_ = 0;
        buildSections(pg);
        prepareObjects(pg);
        startPage();
        for (const auto &s : sections_)
            runSection(*s, rowsOf(*s));
        printBand(summary_);
        endPage(true);
    }
}

}  // namespace Reports
