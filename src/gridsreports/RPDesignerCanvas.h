#pragma once
// The design page: the current page's bands and objects drawn on paper.
// Objects move with the mouse and resize at their corner handle, bands at
// their lower edge; the arrow keys nudge; data fields dropped on a band
// become text objects. Every edit goes to the template as one undo step.
#include <QGraphicsView>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QStringList>

class QGraphicsScene;

namespace RPDesigner {

class BandItem;
class DesignDoc;
class ObjItem;

class DesignCanvas : public QGraphicsView {
    Q_OBJECT
public:
    DesignCanvas(DesignDoc *doc, QWidget *parent = nullptr);

    // Draws the doc's current page anew with the named items selected.
    void showPage(const QStringList &selection);
    // Selection by name, in the order of the model (the first is the
    // reference for aligning).
    QStringList selectedNames() const;
    void selectNames(const QStringList &names);

    void setRulers(bool on);
    void setGuides(bool on);
    bool guides() const;
    // Zoom in percent of the template's 96 units per inch.
    void setZoom(int percent);
    int zoom() const { return zoom_; }

signals:
    void selectionEdited();
    void textEditRequested(const QString &name);
    void zoomChanged(int percent);
    void status(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void drawForeground(QPainter *p, const QRectF &) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void commitGeometry();
    void dropField(const QString &expression, const QPointF &scenePos);
    void selectGroups();

    DesignDoc *doc_;
    QGraphicsScene *scene_;
    bool building_ = false;
    bool rulers_ = true;
    int zoom_ = 100;
    ObjItem *resizeObj_ = nullptr;
    BandItem *resizeBand_ = nullptr;
    // A group resized at a member's handle: its members and box at the press.
    QList<QPair<ObjItem *, QRectF>> resizeGroup_;
    QRectF groupBox_;
};

}  // namespace RPDesigner
