/*
 * Shows the document's current page in a graphics view and turns mouse, key, wheel and drag input
 * into edits. `showPage` rebuilds the whole scene from the template: a paper rect, a margin rect,
 * one band item per band stacked top to bottom, and object items as children of their bands.
 * During a drag, items are moved and resized only in the scene. On mouse release, `commitGeometry`
 * copies the template, writes the scene geometry back into the copy and pushes it to the document
 * as one undo step. Selection is kept by name, because every rebuild replaces the items. The
 * `building_` flag keeps selection changes made by the code itself from re-entering `selectGroups`
 * or emitting `selectionEdited`.
 */
#include "RPDesignerCanvas.h"

#include "RPDesignerBandItem.h"
#include "RPDesignerDefs.h"
#include "RPDesignerDoc.h"
#include "RPDesignerObjItem.h"

#include <QDragEnterEvent>
#include <QGraphicsScene>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>

using namespace Reports;

namespace RPDesigner {

DesignCanvas::DesignCanvas(DesignDoc *doc, QWidget *parent) : QGraphicsView(parent), doc_(doc)
{
    setObjectName(QStringLiteral("gvDesign"));
    scene_ = new QGraphicsScene(this);
    scene_->setObjectName(QStringLiteral("scnDesign"));
    scene_->setProperty("guides", true);
    setScene(scene_);
    connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
        // Selection changes made by `showPage`, `selectGroups` or `selectNames` end here; without
        // this guard, `selectGroups` would call itself through its own `setSelected` calls.
        if (building_)
            return;
        selectGroups();
        emit selectionEdited();
    });
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(150, 150, 150));
    setFocusPolicy(Qt::StrongFocus);
}

void DesignCanvas::showPage(const QStringList &selection)
{
    building_ = true;
    // `scene_->clear()` deletes every item, so the resize pointers are cleared first; otherwise
    // they would be left pointing at deleted items.
    resizeObj_ = nullptr;
    resizeBand_ = nullptr;
    scene_->clear();
    if (const ReportPage *p = doc_->curPage()) {
        const double w = p->widthMm() * UnitsPerMm, h = p->heightMm() * UnitsPerMm;
        const double left = p->leftMargin * UnitsPerMm;
        const double bandW = bandWidth(*p);
        // The first pass only measures: each band takes its height plus TitleGap and BandGap. For
        // example, bands 50 and 80 tall end 130 + 2*(TitleGap+BandGap) below the first caption.
        double y = p->topMargin * UnitsPerMm + TitleGap;
        for (const ReportBand &b : p->bands)
            y += b.height + TitleGap + BandGap;
        // The paper is at least one page tall and grows when the stacked bands overflow it. The
        // margin rect below still uses the page height `h`.
        const double pageH = qMax(h, y + p->bottomMargin * UnitsPerMm);
        auto *paper = scene_->addRect(QRectF(0, 0, w, pageH), QPen(QColor(90, 90, 90)), QBrush(QColor(250, 250, 250)));
        paper->setZValue(-2);
        auto *margins = scene_->addRect(QRectF(left, p->topMargin * UnitsPerMm, bandW, h - (p->topMargin + p->bottomMargin) * UnitsPerMm),
                                        QPen(QColor(190, 200, 220), 0, Qt::DotLine));
        margins->setZValue(-1);
        margins->setVisible(guides());
        // The second pass starts again from the same top and steps exactly as the first pass did,
        // so the bands fill the paper that was measured.
        y = p->topMargin * UnitsPerMm + TitleGap;
        for (const ReportBand &b : p->bands) {
            auto *bi = new BandItem(b, bandW);
            bi->setPos(left, y);
            scene_->addItem(bi);
            for (const ReportObject &o : b.objects)
                new ObjItem(o, bi);
            y += b.height + TitleGap + BandGap;
        }
        // A 20-unit border around the paper lets the view scroll a little past the edges.
        scene_->setSceneRect(QRectF(-20, -20, w + 40, pageH + 40));
    }
    // The items are new, so the earlier selection is restored by matching names.
    for (QGraphicsItem *it : scene_->items()) {
        QString n;
        if (auto *o = dynamic_cast<ObjItem *>(it))
            n = o->name;
        else if (auto *b = dynamic_cast<BandItem *>(it))
            n = b->name;
        if (!n.isEmpty() && selection.contains(n))
            it->setSelected(true);
    }
    building_ = false;
}

// The result follows document order, each band followed by its objects, rather than the order in
// which the scene lists its items.
QStringList DesignCanvas::selectedNames() const
{
    QStringList out;
    const ReportPage *p = doc_->curPage();
    if (!p)
        return out;
    QSet<QString> sel;
    for (QGraphicsItem *it : scene_->selectedItems()) {
        if (auto *o = dynamic_cast<ObjItem *>(it))
            sel.insert(o->name);
        else if (auto *b = dynamic_cast<BandItem *>(it))
            sel.insert(b->name);
    }
    for (const ReportBand &b : p->bands) {
        if (sel.contains(b.name))
            out << b.name;
        for (const ReportObject &o : b.objects)
            if (sel.contains(o.name))
                out << o.name;
    }
    return out;
}

// Only ever adds to the selection: unselected object items whose names the document returns
// alongside the selected names are selected, and nothing is deselected.
void DesignCanvas::selectGroups()
{
    // A member of a group brings its group along.
    const QStringList names = doc_->withGroups(selectedNames());
    building_ = true;
    for (QGraphicsItem *it : scene_->items())
        if (auto *o = dynamic_cast<ObjItem *>(it); o && !o->isSelected() && names.contains(o->name))
            o->setSelected(true);
    building_ = false;
}

// Replaces the whole selection and emits `selectionEdited` once at the end, because the guard
// suppressed the per-item signals.
void DesignCanvas::selectNames(const QStringList &picked)
{
    const QStringList names = doc_->withGroups(picked);
    building_ = true;
    scene_->clearSelection();
    for (QGraphicsItem *it : scene_->items()) {
        if (auto *o = dynamic_cast<ObjItem *>(it))
            it->setSelected(names.contains(o->name));
        else if (auto *b = dynamic_cast<BandItem *>(it))
            it->setSelected(names.contains(b->name));
    }
    building_ = false;
    emit selectionEdited();
}

void DesignCanvas::setRulers(bool on)
{
    rulers_ = on;
    viewport()->update();
}

void DesignCanvas::setGuides(bool on)
{
    scene_->setProperty("guides", on);
    // The margin rect's visibility is fixed when the scene is built, so the page is rebuilt; the
    // current selection survives through its names.
    showPage(selectedNames());
}

bool DesignCanvas::guides() const { return scene_->property("guides").toBool(); }

void DesignCanvas::setZoom(int percent)
{
    // The transform is replaced rather than scaled further, so the zoom never compounds. For
    // example, 500 is clamped to 400, a 4x scale.
    zoom_ = qBound(25, percent, 400);
    setTransform(QTransform::fromScale(zoom_ / 100.0, zoom_ / 100.0));
    viewport()->update();
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    const QPointF sp = mapToScene(e->position().toPoint());
    if (e->button() == Qt::LeftButton) {
        // The grip is HandleSize screen pixels converted to scene units: at 200% zoom it covers
        // half as many scene units.
        const double grip = HandleSize * 100.0 / zoom_;
        for (QGraphicsItem *it : scene_->selectedItems())
            if (auto *o = dynamic_cast<ObjItem *>(it)) {
                const QPointF br = o->mapToScene(o->frameRect().bottomRight());
                if (qAbs(sp.x() - br.x()) <= grip && qAbs(sp.y() - br.y()) <= grip) {
                    resizeObj_ = o;
                    resizeGroup_.clear();
                    groupBox_ = QRectF();
                    // A group index of 0 means the object has no group. Otherwise, every sibling
                    // in the same band with the same index is recorded with its starting rect, and
                    // `groupBox_` becomes the union of those rects.
                    if (o->obj.groupIndex)
                        for (QGraphicsItem *m : o->band()->childItems())
                            if (auto *mo = dynamic_cast<ObjItem *>(m); mo && mo->obj.groupIndex == o->obj.groupIndex) {
                                const QRectF r(mo->pos(), mo->size);
                                resizeGroup_.append({mo, r});
                                groupBox_ = groupBox_.isNull() ? r : groupBox_.united(r);
                            }
                    // Returning without calling the base handler keeps a rubber band or an item
                    // drag from starting as well.
                    return;
                }
            }
        for (QGraphicsItem *it : scene_->items())
            if (auto *b = dynamic_cast<BandItem *>(it)) {
                const QPointF bottom = b->mapToScene(QPointF(0, b->height));
                // A band's bottom edge grabs the pointer within 3 screen pixels, and only across
                // the band's width.
                if (qAbs(sp.y() - bottom.y()) <= 3 * 100.0 / zoom_ && sp.x() >= bottom.x() && sp.x() <= bottom.x() + b->width) {
                    resizeBand_ = b;
                    return;
                }
            }
    }
    QGraphicsView::mousePressEvent(e);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF sp = mapToScene(e->position().toPoint());
    if (resizeObj_ && !resizeGroup_.isEmpty()) {
        // The group's box follows the handle; its members scale with it.
        BandItem *band = resizeObj_->band();
        // Every move rescales each member from its recorded starting rect, so rounding does not
        // build up over a long drag.
        const QPointF local = band->mapFromScene(sp);
        QRectF own;
        for (const auto &m : resizeGroup_)
            if (m.first == resizeObj_)
                own = m.second;
        // The handle is the member's corner: the box grows by what it moved.
        QRectF to = groupBox_;
        // For example, with the group's right edge at 100, the member's own right at 60 and the
        // pointer at 75, the new right is snap(115). It stays at least Grid past the left edge and
        // no further than the band's width.
        to.setRight(qBound(groupBox_.left() + Grid, snap(groupBox_.right() + local.x() - own.right()), band->width));
        // The bottom has no upper bound; instead, the band is made taller below to fit.
        to.setBottom(qMax(groupBox_.top() + Grid, snap(groupBox_.bottom() + local.y() - own.bottom())));
        for (const auto &m : resizeGroup_) {
            const QRectF r = scaleInto(m.second, groupBox_, to);
            m.first->setPos(r.topLeft());
            m.first->setSize(r.size());
        }
        if (to.bottom() > band->height)
            band->setHeight(to.bottom());
        scene_->update();
        return;
    }
    if (resizeObj_) {
        // In the object's own coordinates, the pointer position is the new size. The width is
        // capped so the object cannot pass the band's right edge, and only line objects may shrink
        // to 0.
        const QPointF local = resizeObj_->mapFromScene(sp);
        BandItem *band = resizeObj_->band();
        const double maxW = band->width - resizeObj_->pos().x();
        const double minSide = resizeObj_->obj.kind == ReportObject::Line ? 0 : Grid;
        resizeObj_->setSize(QSizeF(qBound(minSide, snap(local.x()), maxW), qMax(minSide, snap(local.y()))));
        if (resizeObj_->pos().y() + resizeObj_->size.height() > band->height)
            band->setHeight(resizeObj_->pos().y() + resizeObj_->size.height());
        scene_->update();
        return;
    }
    if (resizeBand_) {
        // The band's height follows the pointer, snapped, and is never less than one Grid step.
        resizeBand_->setHeight(qMax(Grid, snap(resizeBand_->mapFromScene(sp).y())));
        scene_->update();
        return;
    }
    QGraphicsView::mouseMoveEvent(e);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // Presses that started a resize were never passed to the base class, so neither is their
    // release. `commitGeometry` runs either way, which is what saves ordinary item drags.
    const bool resizing = resizeObj_ || resizeBand_;
    resizeGroup_.clear();
    resizeObj_ = nullptr;
    resizeBand_ = nullptr;
    if (!resizing)
        QGraphicsView::mouseReleaseEvent(e);
    commitGeometry();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Only the topmost object under the pointer is considered: any other kind of object breaks out
    // to the default handling.
    for (QGraphicsItem *it : items(e->position().toPoint()))
        if (auto *o = dynamic_cast<ObjItem *>(it)) {
            if (o->obj.kind == ReportObject::Text || o->obj.kind == ReportObject::Barcode) {
                // The name is copied before the emit, because the handler deletes `o`.
                const QString name = o->name;
                emit textEditRequested(name);  // rebuilds the scene: o is gone
                return;
            }
            break;
        }
    QGraphicsView::mouseDoubleClickEvent(e);
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // With Shift held, the arrow keys resize instead of moving.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    // Handled keys return early, so the view does not also scroll.
    case Qt::Key_Left: doc_->nudge(-1, 0, resize); return;
    case Qt::Key_Right: doc_->nudge(1, 0, resize); return;
    case Qt::Key_Up: doc_->nudge(0, -1, resize); return;
    case Qt::Key_Down: doc_->nudge(0, 1, resize); return;
    case Qt::Key_Delete: doc_->removeSelected(); return;
    default: break;
    }
    QGraphicsView::keyPressEvent(e);
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // Only field drags are accepted; anything else is refused.
    if (e->mimeData()->hasFormat(FieldMime))
        e->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(FieldMime))
        e->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent *e)
{
    if (!e->mimeData()->hasFormat(FieldMime))
        return;
    e->acceptProposedAction();
    // The drag carries the field expression as UTF-8 text.
    dropField(QString::fromUtf8(e->mimeData()->data(FieldMime)), mapToScene(e->position().toPoint()));
}

void DesignCanvas::dropField(const QString &expression, const QPointF &scenePos)
{
    // Items are visited topmost first. If `bindField` refuses a picture, the drop falls through
    // and becomes a new field in the picture's band.
    for (QGraphicsItem *it : scene_->items(scenePos)) {
        // A field dropped on a picture binds the picture to it (a blob field).
        if (auto *o = dynamic_cast<ObjItem *>(it); o && o->obj.kind == ReportObject::Picture && doc_->bindField(o->name, expression))
            return;
        // A hit on an object is treated as a hit on its band.
        if (auto *o = dynamic_cast<ObjItem *>(it))
            it = o->parentItem();
        if (auto *b = dynamic_cast<BandItem *>(it)) {
            const QPointF local = b->mapFromScene(scenePos);
            // Negative local coordinates, which come from a drop on the caption strip, are clamped
            // to 0, so the field lands at the band's top-left.
            doc_->insertField(expression, b->name, QPointF(qMax(0.0, local.x()), qMax(0.0, local.y())));
            return;
        }
    }
    // Nothing under the drop point was a band or belonged to one.
    emit status(S("请把字段拖到带区上。"));
}

void DesignCanvas::commitGeometry()
{
    if (!doc_->curPage())
        return;
    // The edits go into a copy of the template. The copy is pushed only if something changed, so
    // each gesture gives at most one undo step.
    ReportTemplate t = doc_->templ();
    ReportPage &np = t.pages[doc_->page()];
    bool changed = false, resized = false;
    for (QGraphicsItem *it : scene_->items()) {
        if (auto *bi = dynamic_cast<BandItem *>(it)) {
            for (ReportBand &b : np.bands)
                if (b.name == bi->name && !qFuzzyCompare(b.height + 1, bi->height + 1)) {
                    b.height = bi->height;
                    changed = resized = true;
                }
        }
    }
    // The band under an object's top edge takes it (its own band when none);
    // a group goes where its topmost member goes.
    auto bandUnder = [this](ObjItem *oi) {
        BandItem *target = oi->band();
        // The probe point is half the object's height down, but never more than 10 units.
        const QPointF top = oi->scenePos() + QPointF(0, qMin(oi->size.height() / 2, 10.0));
        for (QGraphicsItem *bt : scene_->items()) {
            auto *bi = dynamic_cast<BandItem *>(bt);
            // A band claims the point from the top of its caption strip to BandGap below its body.
            // When several bands match, the last one in the scene's item order wins.
            if (bi && top.y() >= bi->scenePos().y() - TitleGap && top.y() < bi->scenePos().y() + bi->height + BandGap)
                target = bi;
        }
        return target;
    };
    // Each group follows its highest member by scene y, so a group is never split between bands.
    QHash<int, ObjItem *> topmost;
    for (QGraphicsItem *it : scene_->items())
        if (auto *oi = dynamic_cast<ObjItem *>(it); oi && oi->obj.groupIndex) {
            ObjItem *&t = topmost[oi->obj.groupIndex];
            if (!t || oi->scenePos().y() < t->scenePos().y())
                t = oi;
        }
    for (QGraphicsItem *it : scene_->items()) {
        auto *oi = dynamic_cast<ObjItem *>(it);
        if (!oi)
            continue;
        BandItem *target = bandUnder(oi->obj.groupIndex ? topmost.value(oi->obj.groupIndex) : oi);
        QPointF pos = target->mapFromScene(oi->scenePos());
        // Only y is snapped and clamped, so that the object fits inside the target band's height;
        // x is kept as dragged.
        pos.setY(qBound(0.0, snap(pos.y()), qMax(0.0, target->height - oi->size.height())));
        const QRectF r(pos, oi->size);
        int from = -1, idx = -1, to = -1;
        // Indices are searched again for every item, because a move to another band below changes
        // the positions in the lists.
        for (int b = 0; b < np.bands.size(); ++b) {
            if (np.bands[b].name == target->name)
                to = b;
            for (int o = 0; o < np.bands[b].objects.size(); ++o)
                if (np.bands[b].objects[o].name == oi->name) {
                    from = b;
                    idx = o;
                }
        }
        // Objects whose name or band cannot be found in the copy are skipped.
        if (from < 0 || to < 0)
            continue;
        ReportObject &o = np.bands[from].objects[idx];
        if (r == o.rect && from == to)
            continue;
        // A change of size anywhere gives the push the resize label instead of the move label.
        resized = resized || r.size() != o.rect.size();
        changed = true;
        o.rect = r;
        // A moved object is appended to the end of the target band and removed from its old band,
        // and the target band grows to hold its bottom edge.
        if (from != to) {
            np.bands[to].objects.append(o);
            np.bands[from].objects.removeAt(idx);
            if (r.bottom() > np.bands[to].height)
                np.bands[to].height = r.bottom();
        }
    }
    if (changed)
        doc_->push(t, resized ? S("调整大小") : S("移动"), selectedNames());
}

void DesignCanvas::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // Each wheel event steps the zoom by 25, whatever the size of the delta. `zoomChanged`
        // reports the clamped value.
        setZoom(zoom_ + (e->angleDelta().y() > 0 ? 25 : -25));
        emit zoomChanged(zoom_);
        e->accept();
        return;
    }
    QGraphicsView::wheelEvent(e);
}

void DesignCanvas::drawForeground(QPainter *p, const QRectF &)
{
    if (!rulers_)
        return;
    // Rulers in centimetres along the top and the left edge of the view.
    p->save();
    // The transform is reset so the rulers are drawn in viewport pixels, whatever the zoom and
    // scroll position.
    p->resetTransform();
    const QRect vp = viewport()->rect();
    const int t = 16;
    p->fillRect(QRect(0, 0, vp.width(), t), QColor(245, 245, 235));
    p->fillRect(QRect(0, 0, t, vp.height()), QColor(245, 245, 235));
    p->setPen(QColor(90, 90, 90));
    QFont f;
    f.setPixelSize(9);
    p->setFont(f);
    const QPointF origin = mapFromScene(QPointF(0, 0));
    // `mm` is the number of screen pixels per millimetre at the current zoom. `setZoom` scales
    // both axes equally, so `m11` serves both rulers.
    const double mm = UnitsPerMm * transform().m11();
    for (int i = 0; i * mm + origin.x() < vp.width(); ++i) {
        const double x = origin.x() + i * mm;
        // Ticks that would lie under the other ruler's 16-pixel strip are skipped.
        if (x < t)
            continue;
        // A tick is 10 pixels long at each centimetre, 6 at each half centimetre and 3 otherwise:
        // i = 15 gives a 6-pixel tick, and i = 20 gets the label "2".
        const int len = i % 10 == 0 ? 10 : i % 5 == 0 ? 6 : 3;
        p->drawLine(QPointF(x, t - len), QPointF(x, t));
        if (i % 10 == 0)
            p->drawText(QPointF(x + 2, 9), QString::number(i / 10));
    }
    for (int i = 0; i * mm + origin.y() < vp.height(); ++i) {
        const double y = origin.y() + i * mm;
        if (y < t)
            continue;
        const int len = i % 10 == 0 ? 10 : i % 5 == 0 ? 6 : 3;
        p->drawLine(QPointF(t - len, y), QPointF(t, y));
        if (i % 10 == 0)
            p->drawText(QPointF(1, y + 10), QString::number(i / 10));
    }
    p->restore();
}

}  // namespace RPDesigner
