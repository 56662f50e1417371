/*
 * Draws one report band as a graphics item: a caption strip above the item's origin and a white
 * body below it. The caption shows the band type's caption and name, plus the data set for data
 * bands. Dotted guides are drawn only while the scene's `guides` property is on. The selection
 * colours the strip and the dashed frame, and the band's objects are attached as child items by
 * the canvas.
 */
#include "RPDesignerBandItem.h"

#include "RPDesignerDefs.h"

#include <QFont>
#include <QGraphicsScene>
#include <QPainter>

namespace RPDesigner {

BandItem::BandItem(const Reports::ReportBand &b, double width) : name(b.name), width(width), height(b.height), band(b)
{
    setFlags(ItemIsSelectable);
    setZValue(0);
}

// The rect starts at -TitleGap so that the caption strip, painted at negative y, falls inside it.
// The extra 1 covers the bottom line of the frame drawn at y = height.
QRectF BandItem::boundingRect() const { return QRectF(0, -TitleGap, width, height + TitleGap + 1); }

void BandItem::setHeight(double h)
{
    // `boundingRect` depends on `height`, so the scene has to be told before the change. Without
    // this call its index would keep the old extent and the old area would not be repainted.
    prepareGeometryChange();
    height = h;
}

void BandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The strip is TitleGap-1 tall, which leaves a one-unit gap between the caption and the body.
    const QRectF cap(0, -TitleGap, width, TitleGap - 1);
    p->fillRect(cap, isSelected() ? QColor(255, 214, 140) : QColor(222, 230, 242));
    p->setPen(QColor(90, 100, 120));
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(11);
    p->setFont(f);
    const BandInfo *bi = bandInfo(band.type);
    QString caption = (bi ? S(bi->caption) : QString()) + QStringLiteral(": ") + name;
    if (band.isData() && !band.dataSet.isEmpty())
        caption += QStringLiteral("  [") + band.dataSet + QLatin1Char(']');
    p->drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p->fillRect(QRectF(0, 0, width, height), QColor(255, 255, 255));
    // Grid dots every second step keep the page readable.
    const bool guides = !scene() || scene()->property("guides").toBool();
    p->setPen(QColor(215, 215, 215));
    // Dots fall on every second grid step: if Grid were 5, a dot every 10 units on both axes. When
    // guides are off, the outer loop never runs.
    for (double y = 0; guides && y <= height; y += Grid * 2)
        for (double x = 0; x <= width; x += Grid * 2)
            p->drawPoint(QPointF(x, y));
    p->setPen(QPen(isSelected() ? QColor(230, 140, 20) : QColor(160, 170, 190), 1, Qt::DashLine));
    p->drawRect(QRectF(0, 0, width, height));
}

}  // namespace RPDesigner
