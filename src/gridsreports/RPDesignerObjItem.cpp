/*
 * Draws one ReportObject inside its band on the design canvas and lets it be moved there. The item
 * keeps a copy of the object, its size and its name, and sits at the object's top-left in band
 * coordinates. Moves are snapped and clamped in itemChange. Painting draws the object by kind,
 * then its border and the selection marks.
 */
#include "RPDesignerObjItem.h"

#include "RPDesignerBandItem.h"
#include "RPDesignerDefs.h"

#include "reports/Report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace Reports;

namespace RPDesigner {

ObjItem::ObjItem(const ReportObject &o, BandItem *band) : QGraphicsItem(band), obj(o), size(o.rect.size()), name(o.name)
{
    // ItemSendsGeometryChanges lets itemChange receive ItemPositionChange. A z value of 1 draws
    // the item above siblings left at 0.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setPos(o.rect.topLeft());
    setZValue(1);
}

BandItem *ObjItem::band() const { return static_cast<BandItem *>(parentItem()); }

void ObjItem::setSize(const QSizeF &s)
{
    // Must come before the size changes so that the scene drops the old bounds.
    prepareGeometryChange();
    size = s;
}

QVariant ObjItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && parentItem()) {
        // Snapped and kept across the band's width; it may go up or down into
        // another band, which takes it when the move ends.
        QPointF p = value.toPointF();
        // In a band 500 wide, an item 120 wide stays between x 0 and 380; one wider than the band
        // is held at 0. Y is only snapped.
        p.setX(qBound(0.0, snap(p.x()), qMax(0.0, band()->width - size.width())));
        p.setY(snap(p.y()));
        return p;
    }
    return QGraphicsItem::itemChange(change, value);
}

void ObjItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = frameRect();
    const ReportObject &o = obj;
    p->setRenderHint(QPainter::Antialiasing, false);
    switch (o.kind) {
    case ReportObject::Text: {
        if (o.fill.isValid())
            p->fillRect(r, o.fill);
        QFont f = o.font();
        // Converts points to pixels at 96 per inch: 9 pt gives 12 px, and the result is never
        // below 1.
        f.setPixelSize(qMax(1, int(std::lround(o.fontSize * 96.0 / 72.0))));
        p->setFont(f);
        p->setPen(o.color);
        // Expressions stay on one line on the design page, as their source.
        int flags = int(o.hAlign) | int(o.vAlign);
        // Unwrapped text wider than the box less its 2 px side margins, e.g. 130 px in a 120 px
        // box, is drawn left-aligned.
        if (o.wordWrap && !o.text.contains(QLatin1Char('[')))
            flags |= Qt::TextWordWrap;
        else if (QFontMetricsF(f).horizontalAdvance(o.text) > r.width() - 4)
            flags = (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;  // its start stays readable
        p->save();
        p->setClipRect(r);
        p->drawText(r.adjusted(2, 1, -2, -1), flags, o.text);
        p->restore();
        break;
    }
    case ReportObject::Line:
        p->setPen(QPen(o.frameColor, o.frameWidth));
        // A vertical line, with zero width, is drawn corner to corner. Other non-diagonal lines
        // run along the top edge.
        if (o.diagonal || r.width() == 0 || r.height() == 0)
            p->drawLine(r.topLeft(), r.bottomRight());
        else
            p->drawLine(r.topLeft(), r.topRight());
        break;
    case ReportObject::Rect:
        // The border is also drawn when there is no fill, so an unfilled rectangle stays visible.
        p->setPen(o.frameLines || !o.fill.isValid() ? QPen(o.frameColor, o.frameWidth) : QPen(Qt::NoPen));
        p->setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p->drawRect(r);
        p->setBrush(Qt::NoBrush);
        break;
    case ReportObject::Picture: {
        QImage img;
        // Embedded bytes win over the file link. If neither gives an image, a grey placeholder
        // shows dataSet.dataField or a caption.
        if (!o.pictureData.isEmpty())
            img.loadFromData(o.pictureData);
        else if (!o.fileLink.isEmpty())
            img.load(o.fileLink);
        if (!img.isNull()) {
            p->drawImage(r, img);
        } else {
            p->fillRect(r, QColor(240, 240, 240));
            p->setPen(Qt::gray);
            p->drawText(r, Qt::AlignCenter, o.dataField.isEmpty() ? S("图片") : o.dataSet + QLatin1Char('.') + o.dataField);
        }
        break;
    }
    case ReportObject::Barcode: {
        QString data = o.text;
        // Empty text, or text holding '[' or '<', is replaced by fixed sample data, with a
        // separate sample for bcEAN13.
        if (data.isEmpty() || data.contains(QLatin1Char('[')) || data.contains(QLatin1Char('<')))
            data = o.barType == QLatin1String("bcEAN13") ? QStringLiteral("690123456789") : QStringLiteral("12345678");
        if (!paintBarcode(*p, r, o.barType, data, o.showText)) {
            p->setPen(Qt::gray);
            p->drawText(r, Qt::AlignCenter, S("条码"));
        }
        break;
    }
    }
    if (o.kind == ReportObject::Text || o.kind == ReportObject::Picture) {
        if (o.frameLines) {
            p->setPen(QPen(o.frameColor, o.frameWidth));
            // The bits select sides: 1 left, 2 right, 4 top, 8 bottom. A value of 12 draws top and
            // bottom.
            if (o.frameLines & 1)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (o.frameLines & 2)
                p->drawLine(r.topRight(), r.bottomRight());
            if (o.frameLines & 4)
                p->drawLine(r.topLeft(), r.topRight());
            if (o.frameLines & 8)
                p->drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            // Borderless objects show their extent faintly on the design page.
            p->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
            p->drawRect(r);
        }
    }
    if (isSelected()) {
        p->setPen(QPen(QColor(20, 110, 230), 0, Qt::DashLine));
        p->drawRect(r);
        // The handle is a square HandleSize wide centred on the bottom-right corner.
        p->fillRect(QRectF(r.right() - HandleSize / 2, r.bottom() - HandleSize / 2, HandleSize, HandleSize), QColor(20, 110, 230));
    }
}

}  // namespace RPDesigner
