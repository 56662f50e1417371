// Placing a band's objects: texts evaluated and formatted, objects stretched
// to their text and pushed down below the ones that grew, and a band taller
// than a page cut between pages.
#include "ReportLayout.h"

#include <QImage>
#include <QTextLayout>
#include <algorithm>

namespace Reports {

// Shared with the painting code: the inner margins of a text and its flags.
double reportGapX() { return 2; }
double reportGapY() { return 1; }
int reportTextFlags(const ReportObject &o)
{
    // Justified text is measured and drawn left-aligned; the vertical alignment is combined in,
    // and word wrap is added when the object sets it.
    int f = int(o.hAlign == Qt::AlignJustify ? Qt::AlignLeft : o.hAlign) | int(o.vAlign);
    if (o.wordWrap)
        f |= Qt::TextWordWrap;
    return f;
}
QPaintDevice *reportMeasureDevice()
{
    // A single image at 96 dpi (qRound(96 / 0.0254) = 3780 dots per metre) is shared by all
    // measuring, so metrics match the 96-units-per-inch template whatever the screen.
    static QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    return &img;
}

namespace {

// The same values that reportGapX and reportGapY return, used as constants inside this file.
constexpr double GapX = 2, GapY = 1;

// Where the lines of a text that fit into the height end (a character index).
int fittingChars(const QString &text, const QFont &font, double width, double height, bool wrap)
{
    QTextLayout tl(text, font, reportMeasureDevice());
    QTextOption opt;
    // Wrapping also breaks inside words, so a long word cannot push a line past the width.
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    tl.setTextOption(opt);
    tl.beginLayout();
    double y = 0;
    int end = 0;
    for (;;) {
        QTextLine line = tl.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        y += line.height();
        // Stops at the first line whose bottom passes the height: with 20-unit lines and a height
        // of 50, two lines fit (y = 20, 40) and the third (y = 60) ends the loop; 0 means not even
        // the first line fits.
        if (y > height)
            break;
        end = line.textStart() + line.textLength();
    }
    tl.endLayout();
    return end;
}

}  // namespace

QString Layout::evalText(const ReportObject &o, ParsedObject &po, QVariant *single)
{
    QString out;
    int exprs = 0;
    bool literalText = false;
    QVariant last;
    for (const Expr::TextPart &p : po.parts) {
        // A part with neither an expression nor an error is a literal; a part that failed to parse
        // goes to the error text below.
        if (!p.expr && p.error.isEmpty()) {
            out += p.literal;
            if (!p.literal.trimmed().isEmpty())
                literalText = true;
            continue;
        }
        ++exprs;
        QString err = p.error;
        QVariant v;
        if (p.expr && Expr::eval(p.expr.get(), *this, v, &err)) {
            double d;
            // A string result counts as a number only under fkNumeric. Other types are tried as
            // numbers unless they are null, bool or a date.
            const bool numeric = v.typeId() != QMetaType::QString || o.formatKind == QLatin1String("fkNumeric");
            const bool isNum = numeric && !v.isNull() && v.typeId() != QMetaType::Bool && !Expr::toDateTime(v).isValid()
                               && Expr::toNumber(v, d);
            last = isNum ? QVariant(d) : QVariant();
            // hideZeros drops only this expression's text; the literals around it stay.
            if (o.hideZeros && isNum && d == 0)
                continue;
            if (!o.formatStr.isEmpty() && o.formatKind == QLatin1String("fkNumeric") && isNum)
                out += Expr::formatNumber(o.formatStr, d);
            else if (!o.formatStr.isEmpty() && o.formatKind == QLatin1String("fkDateTime") && !v.isNull())
                out += Expr::formatDateTime(o.formatStr, Expr::toDateTime(v));
            else
                out += Expr::toText(v);
            continue;
        }
        last = QVariant();
        // A failed part is written into the text as a marker holding its source and the error
        // message.
        out += QStringLiteral("[表达式错误 %1：%2]").arg(p.source, err);
    }
    // "[Sum]" evaluating to 12.5 sets single to 12.5; "Total: [Sum]" leaves it untouched because
    // of the non-blank literal, as does a hidden zero that leaves the text empty.
    if (single && exprs == 1 && !literalText && !out.isEmpty())
        *single = last;
    return out;
}

void Layout::layoutBand(const ReportBand *b, std::vector<PreparedItem> &items, double &height)
{
    height = b->height;
    layoutObjects(b->objects, b->stretched, items, height);
}

void Layout::layoutObjects(const QVector<ReportObject> &objects, bool stretched, std::vector<PreparedItem> &items, double &height)
{
    // Items from earlier bands share the vector; every pass below touches only the entries from
    // first onward.
    const size_t first = items.size();
    const int pageNo = int(r_.pages_.size());
    for (const ReportObject &o : objects) {
        if (!o.visible)
            continue;
        ParsedObject &po = parsed_[&o];
        if (po.visible && !isTrue(po.visible, true))
            continue;
        PreparedItem it;
        it.obj = &o;
        it.rect = o.rect;
        if (po.highlight && isTrue(po.highlight, false)) {
            // While its highlight condition holds, an object whose highlight is marked not visible
            // is left out.
            if (!o.highlightVisible)
                continue;
            it.highlight = true;
        }
        switch (o.kind) {
        case ReportObject::Text: {
            it.text = evalText(o, po, &it.value);
            if (o.suppressRepeated) {
                // pageNo counts the pages already finished, so the first repeat on a new page
                // prints again; lastText is updated even when the text is blanked.
                const bool same = po.lastPage == pageNo && it.text == po.lastText && !blank_;
                po.lastText = it.text;
                po.lastPage = pageNo;
                if (same) {
                    it.text.clear();
                    it.value = QVariant();
                }
            }
            if (o.stretch != ReportObject::NoStretch) {
                // Measures the wrapped text in the width minus both side gaps (at least 1), with
                // unbounded height; three 15-unit lines give 45 + 2 = 47.
                const QRectF need = po.fm->boundingRect(QRectF(0, 0, qMax(1.0, o.rect.width() - 2 * GapX), 1e6), reportTextFlags(o),
                                                        it.text);
                const double h = need.height() + 2 * GapY;
                // ActualHeight takes the measured height even when it is smaller; other stretch
                // kinds only let the object grow.
                if (o.stretch == ReportObject::ActualHeight || h > o.rect.height())
                    it.rect.setHeight(h);
            }
            break;
        }
        case ReportObject::Barcode:
            it.text = evalText(o, po, nullptr);
            break;
        case ReportObject::Picture: {
            // The data field is used first, then embedded picture bytes, then the file link.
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
    // Objects below one that grew move down with it (when their columns meet).
    std::vector<size_t> order;
    for (size_t i = first; i < items.size(); ++i)
        order.push_back(i);
    // Sorted by design top; the stable sort keeps template order between objects that start at the
    // same height.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].obj->rect.top() < items[b].obj->rect.top(); });
    bool anyGrew = false;
    for (size_t i : order)
        anyGrew = anyGrew || items[i].rect.height() > items[i].obj->rect.height() + 0.01;
    if (anyGrew) {
        for (size_t k = 0; k < order.size(); ++k) {
            PreparedItem &it = items[order[k]];
            if (!it.obj->shiftDown)
                continue;
            double shift = 0;
            for (size_t j = 0; j < k; ++j) {
                const PreparedItem &above = items[order[j]];
                const QRectF &ar = above.obj->rect;
                const double grew = above.rect.bottom() - ar.bottom();
                // An object moves by the largest growth among objects above it whose columns
                // overlap its own. above.rect already includes shifts made earlier in this loop,
                // so moves pass down: if A grows by 10 and B under it shifts by 10, then C under B
                // shifts by 10 too.
                if (grew > 0.01 && ar.bottom() <= it.obj->rect.top() + 0.01 && ar.left() < it.obj->rect.right() - 0.01
                    && it.obj->rect.left() < ar.right() - 0.01)
                    shift = qMax(shift, grew);
            }
            it.rect.translate(0, shift);
        }
    }
    if (stretched) {
        // A stretched band only grows, to the lowest item; MaxHeight objects are then extended to
        // the band's new bottom.
        for (size_t i = first; i < items.size(); ++i)
            height = qMax(height, items[i].rect.bottom());
        for (size_t i = first; i < items.size(); ++i)
            if (items[i].obj->stretch == ReportObject::MaxHeight)
                items[i].rect.setBottom(height);
    }
}

void Layout::splitTallBand(std::vector<PreparedItem> &items, double &h, double left)
{
    // A band taller than a whole page: what fits stays, texts cut between
    // lines, the rest continues on the next pages.
    for (int guard = 0; guard < 1000; ++guard) {
        // The room left on the page; with less than 4 units nothing is split, and the band is
        // placed whole by the caller. At most 1000 page breaks are made.
        const double avail = contentBottom() - y_;
        if (h <= avail + 0.01 || avail < 4)
            return;
        std::vector<PreparedItem> now, later;
        for (PreparedItem &it : items) {
            // Items wholly above the cut stay. Items starting at or below it move up by avail. A
            // straddling text is cut between lines, and any other straddling item moves whole to
            // the top of the next part.
            if (it.rect.bottom() <= avail + 0.01) {
                now.push_back(std::move(it));
            } else if (it.rect.top() >= avail - 0.01) {
                it.rect.translate(0, -avail);
                later.push_back(std::move(it));
            } else if (it.obj->kind == ReportObject::Text && !it.text.isEmpty() && it.obj->rotation == 0) {
                const ReportObject &o = *it.obj;
                // Lines must fit between the item's top and the cut, less both vertical gaps.
                const double room = avail - it.rect.top() - 2 * GapY;
                const int cut = fittingChars(it.text, o.font(), qMax(1.0, it.rect.width() - 2 * GapX), room, o.wordWrap);
                PreparedItem rest = it;
                it.text = it.text.left(cut);
                // Both halves drop the numeric value because neither holds the whole text.
                it.value = QVariant();
                it.rect.setBottom(avail);
                rest.text = rest.text.mid(cut);
                rest.value = QVariant();
                // The remainder is at least the object's design height, or taller if its text
                // needs more.
                const double restH = qMax(it.obj->rect.height(), parsed_[&o].fm->boundingRect(
                                                                      QRectF(0, 0, qMax(1.0, rest.rect.width() - 2 * GapX), 1e6),
                                                                      reportTextFlags(o), rest.text).height() + 2 * GapY);
                rest.rect = QRectF(rest.rect.left(), 0, rest.rect.width(), restH);
                now.push_back(std::move(it));
                later.push_back(std::move(rest));
            } else {
                it.rect.moveTop(0);
                later.push_back(std::move(it));
            }
        }
        placeItems(now, left, y_);
        // The rest is at least what the band had left over, or more if a moved item reaches lower:
        // h = 1500 and avail = 600 give at least 900.
        double restH = h - avail;
        for (const PreparedItem &it : later)
            restH = qMax(restH, it.rect.bottom());
        endPage();
        startPage();
        pageFresh_ = false;
        // The loop goes on with the remainder on the new page, cutting again while it is still
        // taller than the room left.
        items = std::move(later);
        h = restH;
    }
}

}  // namespace Reports
