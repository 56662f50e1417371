#pragma once
// A report object on the design page, a child of its band's item. Moves
// snap to the grid and stay across the band's width.
#include "reports/ReportTemplate.h"

#include <QGraphicsItem>

namespace RPDesigner {

class BandItem;

class ObjItem : public QGraphicsItem {
public:
    ObjItem(const Reports::ReportObject &o, BandItem *band);
    QRectF boundingRect() const override { return QRectF(-2, -2, size.width() + 4, size.height() + 4); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;
    QRectF frameRect() const { return QRectF(QPointF(0, 0), size); }
    void setSize(const QSizeF &s);
    BandItem *band() const;

    Reports::ReportObject obj;
    QSizeF size;
    QString name;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};

}  // namespace RPDesigner
