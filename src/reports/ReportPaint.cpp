/*
 * Draws prepared pages onto a QPainter and reads their text back as rows. paintPage walks one
 * page's items in order and dispatches on each object's kind to the helpers for frames, shapes,
 * justified or rotated text, pictures and barcodes. Callers first scale the painter from template
 * units (96 per inch) to the device: print does so per page for a paged device, after setting that
 * page's size and orientation, and renderPage does so for an image. itemRows and textRows group a
 * page's printable texts into rows by rounded top edge, so a page can be read as rows of cells.
 */
#include "Report.h"
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPageLayout>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace Reports {

// ---------------------------------------------------------------------------
// Painting.

static QFont deviceFont(const ReportObject &o, QPaintDevice *dev)
{
    // The size is divided by dpi/96 because the painter is later scaled by the same factor: at 600
    // dpi, fontSize 10 becomes 1.6 pt, and the 6.25x scale brings it back to 10 pt on paper. A
    // null device or a zero dpi falls back to 96, which leaves the size unchanged.
    QFont f = o.font();
    const int dpi = dev ? dev->logicalDpiY() : 96;
    // The painter is scaled from template units (96 per inch) to the device.
    f.setPointSizeF(o.fontSize * 96.0 / (dpi > 0 ? dpi : 96));
    return f;
}

static void paintFrame(QPainter &p, const ReportObject &o, const QRectF &r)
{
    // frameLines is a bit mask: 1 left, 2 right, 4 top, 8 bottom. For example, 12 draws only the
    // top and bottom edges, and 0 draws nothing.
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

namespace {

// A justified text: every line but a paragraph's last fills the width.
void drawJustified(QPainter &p, const QRectF &r, const QFont &font, const QString &text, Qt::Alignment vAlign)
{
    // Each paragraph gets its own QTextLayout, so a line break in the text ends a paragraph and
    // its last line stays unjustified. CRLF is folded first so no '\r' is left at line ends. The
    // wrap mode breaks an overlong word rather than letting it overflow.
    QTextOption opt(Qt::AlignJustify);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paras = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double total = 0;
    for (const QString &para : paras) {
        auto tl = std::make_unique<QTextLayout>(para, font, p.device());
        tl->setTextOption(opt);
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(r.width());
            // Line positions accumulate across all paragraphs, so every layout can be drawn at the
            // same origin and total ends up as the height of the whole text.
            line.setPosition(QPointF(0, total));
            total += line.height();
        }
        tl->endLayout();
        layouts.push_back(std::move(tl));
    }
    // Text taller than the box gives a negative offset when centred or bottom-aligned, pushing its
    // start above the top. The clip below cuts off the overflow, allowing one unit of slack on
    // each side for glyph edges.
    double top = r.top();
    if (vAlign & Qt::AlignVCenter)
        top += (r.height() - total) / 2;
    else if (vAlign & Qt::AlignBottom)
        top += r.height() - total;
    p.save();
    p.setClipRect(r.adjusted(-1, -1, 1, 1));
    for (const auto &tl : layouts)
        tl->draw(&p, QPointF(r.left(), top));
    p.restore();
}

void drawShape(QPainter &p, const ReportObject &o, const QRectF &r)
{
    // A gradient fills the whole rectangle whatever the shape and returns without an outline,
    // which is why paintPage draws the frame itself afterwards.
    if (o.gradient) {
        QLinearGradient g(r.topLeft(), o.gradientVertical ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, o.gradientBegin);
        g.setColorAt(1, o.gradientEnd);
        p.fillRect(r, g);
        return;
    }
    // An outline is drawn when frame lines are set or when there is no fill, so a filled shape
    // without frame lines has no outline.
    p.setPen(o.frameLines || !o.fill.isValid() ? QPen(o.frameColor, o.frameWidth) : QPen(Qt::NoPen));
    p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
    switch (o.shape) {
    case ReportObject::Rectangle: p.drawRect(r); break;
    case ReportObject::RoundRect: {
        // The corner radius is one eighth of the shorter side: an 80x40 box gets 5.
        const double radius = qMin(r.width(), r.height()) / 8;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case ReportObject::Ellipse: p.drawEllipse(r); break;
    case ReportObject::Triangle: {
        const QPointF pts[] = {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        p.drawPolygon(pts, 3);
        break;
    }
    case ReportObject::Diamond: {
        const QPointF pts[] = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()), QPointF(r.center().x(), r.bottom()),
                               QPointF(r.left(), r.center().y())};
        p.drawPolygon(pts, 4);
        break;
    }
    case ReportObject::Diagonal1: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case ReportObject::Diagonal2: p.drawLine(r.topLeft(), r.bottomRight()); break;
    }
    // The brush is cleared so the fill does not carry over to items painted after this one.
    p.setBrush(Qt::NoBrush);
}

void drawText(QPainter &p, const ReportObject &o, const PreparedItem &it, const QFont &font)
{
    const QColor color = it.highlight && o.highlightColor.isValid() ? o.highlightColor : o.color;
    p.setFont(font);
    p.setPen(color);
    QRectF r = it.rect;
    if (o.rotation != 0) {
        // Turned about the object's centre; at 90 and 270 degrees the text
        // runs along the object's height.
        p.save();
        p.translate(r.center());
        // Qt rotates clockwise, so the negation turns a positive rotation counter-clockwise.
        p.rotate(-o.rotation);
        // An odd number of quarter turns swaps width and height: 90 gives 1, 180 gives 0, 270
        // gives 1.
        const int quarter = int(std::lround(o.rotation / 90.0)) % 2;
        const QSizeF sz = quarter ? QSizeF(r.height(), r.width()) : r.size();
        r = QRectF(QPointF(-sz.width() / 2, -sz.height() / 2), sz);
    }
    const QRectF inner = r.adjusted(reportGapX(), reportGapY(), -reportGapX(), -reportGapY());
    if (o.hAlign == Qt::AlignJustify)
        drawJustified(p, inner, font, it.text, o.vAlign);
    else
        p.drawText(inner, reportTextFlags(o), it.text);
    if (o.rotation != 0)
        p.restore();
}

}  // namespace

// With printing set, objects that are not printable are skipped, so they appear in the preview and
// in images but not on paper. Fonts are cached per object only for this call.
void Report::paintPage(int index, QPainter &p, bool printing) const
{
    if (index < 0 || index >= pageCount())
        return;
    const PreparedPage &pg = pages_[size_t(index)];
    QHash<const ReportObject *, QFont> fonts;
    for (const PreparedItem &it : pg.items) {
        const ReportObject &o = *it.obj;
        if (printing && !o.printable)
            continue;
        switch (o.kind) {
        case ReportObject::Text: {
            const QColor fill = it.highlight && o.highlightFill.isValid() ? o.highlightFill : o.fill;
            if (fill.isValid())
                p.fillRect(it.rect, fill);
            if (!it.text.isEmpty()) {
                auto f = fonts.find(&o);
                if (f == fonts.end())
                    f = fonts.insert(&o, deviceFont(o, p.device()));
                QFont font = *f;
                // A negative highlight style keeps the font. Otherwise each bit is set explicitly
                // (1 bold, 2 italic, 4 underline, 8 strikeout), so a cleared bit turns that style
                // off.
                if (it.highlight && o.highlightFontStyle >= 0) {
                    font.setBold(o.highlightFontStyle & 1);
                    font.setItalic(o.highlightFontStyle & 2);
                    font.setUnderline(o.highlightFontStyle & 4);
                    font.setStrikeOut(o.highlightFontStyle & 8);
                }
                drawText(p, o, it, font);
            }
            paintFrame(p, o, it.rect);
            break;
        }
        case ReportObject::Line:
            p.setPen(QPen(o.frameColor, o.frameWidth));
            // A zero width or height draws from corner to corner, which gives a vertical line for
            // a zero-width box. Otherwise the line runs along the top edge.
            if (o.diagonal || it.rect.width() == 0 || it.rect.height() == 0)
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            else
                p.drawLine(it.rect.topLeft(), it.rect.topRight());
            break;
        case ReportObject::Rect:
            drawShape(p, o, it.rect);
            // Without a gradient, drawShape has already outlined the shape with the frame pen.
            if (o.gradient)
                paintFrame(p, o, it.rect);
            break;
        case ReportObject::Picture:
            if (!it.image.isNull()) {
                QRectF target = it.rect;
                // The image is scaled to fit inside the box and then centred: a 200x100 image in a
                // 50x50 box becomes 50x25 with 12.5 above and below.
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
    // The sides are sorted so the page size is always portrait and the orientation comes only from
    // the landscape flag. For example, 297x210 landscape becomes size 210x297 with Landscape
    // orientation. Margins are zero because items are placed on the paper's full area.
    const double w = qMin(pg.widthMm, pg.heightMm), h = qMax(pg.widthMm, pg.heightMm);
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool Report::print(QPagedPaintDevice *device, int from, int to) const
{
    if (!device || pages_.empty())
        return false;
    // from and to are 1-based and inclusive; 0 or less means the first or the last page, and to is
    // clamped to the page count. With 5 pages, from 2 and to 99 print indexes 1 to 4, while from 7
    // gives first > last and prints nothing.
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? qMin(to, pageCount()) - 1 : pageCount() - 1;
    if (first > last)
        return false;
    // The first page's layout has to be set before begin. Later pages set theirs before newPage so
    // the new sheet gets it.
    device->setPageLayout(layoutOf(pages_[size_t(first)]));
    QPainter p;
    if (!p.begin(device))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device->setPageLayout(layoutOf(pages_[size_t(i)]));
            device->newPage();
        }
        // Saving and restoring around each page keeps the scale from compounding from page to
        // page.
        p.save();
        p.scale(device->logicalDpiX() / 96.0, device->logicalDpiY() / 96.0);
        paintPage(i, p, true);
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
    // A 794x1123 page at 150 dpi (k = 1.5625) gives a 1241x1755 image, and any side is at least 1.
    // The dots-per-metre values record the dpi in the image. The white fill gives an opaque
    // background to a format that has no alpha channel.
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

QVector<QVector<const PreparedItem *>> Report::itemRows(int pageIndex) const
{
    QVector<QVector<const PreparedItem *>> out;
    if (pageIndex < 0 || pageIndex >= pageCount())
        return out;
    std::vector<const PreparedItem *> texts;
    for (const PreparedItem &it : pages_[size_t(pageIndex)].items)
        if (it.obj->kind == ReportObject::Text && it.obj->printable)
            texts.push_back(&it);
    // Items are ordered by rounded top, then by left edge. Tops of 10.4 and 10.6 round to 10 and
    // 11, so they fall into different rows.
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        const long ya = std::lround(a->rect.top()), yb = std::lround(b->rect.top());
        return ya != yb ? ya < yb : a->rect.left() < b->rect.left();
    });
    long lastY = LONG_MIN;
    for (const PreparedItem *it : texts) {
        const long y = std::lround(it->rect.top());
        // A new row starts whenever the rounded top changes. LONG_MIN only ensures the first item
        // opens a row.
        if (out.isEmpty() || y != lastY)
            out.append(QVector<const PreparedItem *>());
        lastY = y;
        out.last() << it;
    }
    return out;
}

QVector<QStringList> Report::textRows(int pageIndex) const
{
    QVector<QStringList> out;
    // Gives the same rows as itemRows, with each cell reduced to the item's text.
    for (const auto &row : itemRows(pageIndex)) {
        QStringList cells;
        for (const PreparedItem *it : row)
            cells << it->text;
        out << cells;
    }
    return out;
}

}  // namespace Reports
