#pragma once
// A band on the design page: its caption strip above, its body below; the
// band's objects are its child items.
#include "reports/ReportTemplate.h"

#include <QGraphicsItem>

namespace RPDesigner {

class BandItem : public QGraphicsItem {
public:
    BandItem(const Reports::ReportBand &b, double width);
    QRectF boundingRect() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;
    void setHeight(double h);

    QString name;
    double width, height;
    Reports::ReportBand band;
};

}  // namespace RPDesigner
