#include "RPDesignerFrm.h"

#include "core/Messages.h"
#include "reports/ReportExpr.h"
#include "reports/ReportPreview.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

using namespace Reports;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const QString FieldMime = QStringLiteral("application/x-vossel-report-field");
constexpr double TitleGap = 18;  // the band's caption strip above its body
constexpr double Grid = 4;       // snapping step, template units
constexpr double HandleSize = 6;

double snap(double v) { return std::round(v / Grid) * Grid; }

struct BandInfo {
    ReportBand::Type type;
    const char *prefix;
    const char *caption;
    int rank;  // print order on the design page
};
const BandInfo BandInfos[] = {
    {ReportBand::ReportTitle, "ReportTitle", "报表标题", 0},  {ReportBand::PageHeader, "PageHeader", "页眉", 1},
    {ReportBand::ColumnHeader, "ColumnHeader", "栏头", 2},    {ReportBand::Header, "Header", "头", 3},
    {ReportBand::GroupHeader, "GroupHeader", "分组头", 4},    {ReportBand::MasterData, "MasterData", "主数据", 5},
    {ReportBand::DetailData, "DetailData", "明细数据", 6},    {ReportBand::GroupFooter, "GroupFooter", "分组尾", 7},
    {ReportBand::Footer, "Footer", "尾", 8},                  {ReportBand::ReportSummary, "ReportSummary", "报表合计", 9},
    {ReportBand::PageFooter, "PageFooter", "页脚", 10},
};
const BandInfo *bandInfo(ReportBand::Type t)
{
    for (const BandInfo &b : BandInfos)
        if (b.type == t)
            return &b;
    return nullptr;
}

struct KindInfo {
    ReportObject::Kind kind;
    const char *id;
    const char *prefix;
    const char *caption;
};
const KindInfo KindInfos[] = {
    {ReportObject::Text, "Text", "Memo", "文本"},       {ReportObject::Line, "Line", "Line", "线条"},
    {ReportObject::Rect, "Rect", "Shape", "矩形"},      {ReportObject::Picture, "Picture", "Picture", "图片"},
    {ReportObject::Barcode, "Barcode", "BarCode", "条码"},
};

QString colorText(const QColor &c) { return c.isValid() ? c.name() : QString(); }

QString alignText(Qt::Alignment a, bool horizontal)
{
    if (horizontal)
        return a & Qt::AlignHCenter ? QStringLiteral("haCenter") : a & Qt::AlignRight ? QStringLiteral("haRight") : QStringLiteral("haLeft");
    return a & Qt::AlignVCenter ? QStringLiteral("vaCenter") : a & Qt::AlignBottom ? QStringLiteral("vaBottom") : QStringLiteral("vaTop");
}

QString stretchText(ReportObject::Stretch s)
{
    return s == ReportObject::ActualHeight ? QStringLiteral("smActualHeight")
         : s == ReportObject::MaxHeight    ? QStringLiteral("smMaxHeight")
                                           : QStringLiteral("smDontStretch");
}

// Paper sizes offered by name (millimetres, portrait; the format's number).
struct PaperInfo {
    const char *name;
    double w, h;
    int code;
};
const PaperInfo Papers[] = {{"A3", 297, 420, 8}, {"A4", 210, 297, 9}, {"A5", 148, 210, 11}, {"B5", 182, 257, 13}, {"Letter", 215.9, 279.4, 1}};

// One inspector row.
struct Prop {
    QString key;
    QString label;
    QString value;
    enum Kind { Text, Bool, Choice } kind = Text;
    QStringList choices;
    bool editableChoice = false;
};

}  // namespace

namespace RPDesigner {

class BandItem;

// A report object on the design page, a child of its band.
class ObjItem : public QGraphicsItem {
public:
    ObjItem(const ReportObject &o, BandItem *band);
    QRectF boundingRect() const override { return QRectF(-2, -2, size.width() + 4, size.height() + 4); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;
    QRectF frameRect() const { return QRectF(QPointF(0, 0), size); }
    void setSize(const QSizeF &s)
    {
        prepareGeometryChange();
        size = s;
    }
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    ReportObject obj;
    QSizeF size;
    QString name;
};

// A band of the design page: the caption strip above, the body below.
class BandItem : public QGraphicsItem {
public:
    BandItem(const ReportBand &b, double width) : name(b.name), width(width), height(b.height), band(b)
    {
        setFlags(ItemIsSelectable);
        setZValue(0);
    }
    QRectF boundingRect() const override { return QRectF(0, -TitleGap, width, height + TitleGap + 1); }
    void setHeight(double h)
    {
        prepareGeometryChange();
        height = h;
    }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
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
        for (double y = 0; guides && y <= height; y += Grid * 2)
            for (double x = 0; x <= width; x += Grid * 2)
                p->drawPoint(QPointF(x, y));
        p->setPen(QPen(isSelected() ? QColor(230, 140, 20) : QColor(160, 170, 190), 1, Qt::DashLine));
        p->drawRect(QRectF(0, 0, width, height));
    }

    QString name;
    double width, height;
    ReportBand band;
};

ObjItem::ObjItem(const ReportObject &o, BandItem *band) : QGraphicsItem(band), obj(o), size(o.rect.size()), name(o.name)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setPos(o.rect.topLeft());
    setZValue(1);
}

QVariant ObjItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && parentItem()) {
        // Snapped to the grid and kept inside its band.
        // Snapped and kept across the band's width; it may go up or down into
        // another band, which takes it when the move ends.
        auto *band = static_cast<BandItem *>(parentItem());
        QPointF p = value.toPointF();
        p.setX(qBound(0.0, snap(p.x()), qMax(0.0, band->width - size.width())));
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
        f.setPixelSize(qMax(1, int(std::lround(o.fontSize * 96.0 / 72.0))));
        p->setFont(f);
        p->setPen(o.color);
        // Expressions stay on one line on the design page, as their source.
        int flags = int(o.hAlign) | int(o.vAlign);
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
        if (o.diagonal || r.width() == 0 || r.height() == 0)
            p->drawLine(r.topLeft(), r.bottomRight());
        else
            p->drawLine(r.topLeft(), r.topRight());
        break;
    case ReportObject::Rect:
        p->setPen(o.frameLines || !o.fill.isValid() ? QPen(o.frameColor, o.frameWidth) : QPen(Qt::NoPen));
        p->setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p->drawRect(r);
        p->setBrush(Qt::NoBrush);
        break;
    case ReportObject::Picture: {
        QImage img;
        if (!o.pictureData.isEmpty())
            img.loadFromData(o.pictureData);
        else if (!o.fileLink.isEmpty())
            img.load(o.fileLink);
        if (!img.isNull()) {
            p->drawImage(r, img);
        } else {
            p->fillRect(r, QColor(240, 240, 240));
            p->setPen(Qt::gray);
            p->drawText(r, Qt::AlignCenter, S("图片"));
        }
        break;
    }
    case ReportObject::Barcode: {
        QString data = o.text;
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
        p->fillRect(QRectF(r.right() - HandleSize / 2, r.bottom() - HandleSize / 2, HandleSize, HandleSize), QColor(20, 110, 230));
    }
}

// The design page: moves objects with the mouse (through the items), resizes
// objects at their corner handle and bands at their lower edge, nudges with
// the arrow keys and takes dropped data fields.
class DesignView : public QGraphicsView {
public:
    DesignView(QGraphicsScene *scene, TfrmRPDesigner *d) : QGraphicsView(scene), d_(d)
    {
        setObjectName(QStringLiteral("gvDesign"));
        setAcceptDrops(true);
        setDragMode(QGraphicsView::RubberBandDrag);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setBackgroundBrush(QColor(150, 150, 150));
        setFocusPolicy(Qt::StrongFocus);
    }
    bool rulers = true;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPointF sp = mapToScene(e->position().toPoint());
        if (e->button() == Qt::LeftButton) {
            for (QGraphicsItem *it : scene()->selectedItems())
                if (auto *o = dynamic_cast<ObjItem *>(it)) {
                    const QPointF br = o->mapToScene(o->frameRect().bottomRight());
                    if (qAbs(sp.x() - br.x()) <= HandleSize && qAbs(sp.y() - br.y()) <= HandleSize) {
                        resizeObj_ = o;
                        return;
                    }
                }
            for (QGraphicsItem *it : scene()->items())
                if (auto *b = dynamic_cast<BandItem *>(it)) {
                    const QPointF bottom = b->mapToScene(QPointF(0, b->height));
                    if (qAbs(sp.y() - bottom.y()) <= 3 && sp.x() >= bottom.x() && sp.x() <= bottom.x() + b->width) {
                        resizeBand_ = b;
                        return;
                    }
                }
        }
        QGraphicsView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const QPointF sp = mapToScene(e->position().toPoint());
        if (resizeObj_) {
            const QPointF local = resizeObj_->mapFromScene(sp);
            auto *band = static_cast<BandItem *>(resizeObj_->parentItem());
            const double maxW = band->width - resizeObj_->pos().x();
            const bool line = resizeObj_->obj.kind == ReportObject::Line;
            const double minSide = line ? 0 : Grid;
            resizeObj_->setSize(QSizeF(qBound(minSide, snap(local.x()), maxW), qMax(minSide, snap(local.y()))));
            if (resizeObj_->pos().y() + resizeObj_->size.height() > band->height)
                band->setHeight(resizeObj_->pos().y() + resizeObj_->size.height());
            scene()->update();
            return;
        }
        if (resizeBand_) {
            resizeBand_->setHeight(qMax(Grid, snap(resizeBand_->mapFromScene(sp).y())));
            scene()->update();
            return;
        }
        QGraphicsView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool resizing = resizeObj_ || resizeBand_;
        resizeObj_ = nullptr;
        resizeBand_ = nullptr;
        if (!resizing)
            QGraphicsView::mouseReleaseEvent(e);
        d_->commitGeometry();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        for (QGraphicsItem *it : items(e->position().toPoint()))
            if (auto *o = dynamic_cast<ObjItem *>(it)) {
                if (o->obj.kind == ReportObject::Text || o->obj.kind == ReportObject::Barcode) {
                    const QString name = o->name;
                    d_->editText(name);  // rebuilds the scene: o is gone
                    return;
                }
                break;
            }
        QGraphicsView::mouseDoubleClickEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool resize = e->modifiers() & Qt::ShiftModifier;
        switch (e->key()) {
        case Qt::Key_Left: d_->nudge(-1, 0, resize); return;
        case Qt::Key_Right: d_->nudge(1, 0, resize); return;
        case Qt::Key_Up: d_->nudge(0, -1, resize); return;
        case Qt::Key_Down: d_->nudge(0, 1, resize); return;
        case Qt::Key_Delete: d_->mniDeleteClick(); return;
        default: break;
        }
        QGraphicsView::keyPressEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->mimeData()->hasFormat(FieldMime))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (e->mimeData()->hasFormat(FieldMime))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent *e) override
    {
        if (!e->mimeData()->hasFormat(FieldMime))
            return;
        e->acceptProposedAction();
        d_->dropField(QString::fromUtf8(e->mimeData()->data(FieldMime)), mapToScene(e->position().toPoint()));
    }
    void drawForeground(QPainter *p, const QRectF &) override
    {
        if (!rulers)
            return;
        // Rulers in centimetres along the top and the left edge of the view.
        p->save();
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
        const double mm = UnitsPerMm * transform().m11();
        for (int i = 0; i * mm + origin.x() < vp.width(); ++i) {
            const double x = origin.x() + i * mm;
            if (x < t)
                continue;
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

private:
    TfrmRPDesigner *d_;
    ObjItem *resizeObj_ = nullptr;
    BandItem *resizeBand_ = nullptr;
};

// The data tree hands out a field's expression when dragged.
class DataTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty())
            return nullptr;
        auto *m = new QMimeData;
        const QString expr = items.first()->data(0, Qt::UserRole).toString();
        m->setData(FieldMime, expr.toUtf8());
        m->setText(expr);
        return m;
    }
    QStringList mimeTypes() const override { return {FieldMime}; }
};

// One undoable change: the template before and after.
class ChangeCommand : public QUndoCommand {
public:
    ChangeCommand(TfrmRPDesigner *d, ReportTemplate before, ReportTemplate after, QStringList selBefore, QStringList selAfter,
                  const QString &text)
        : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)), selBefore_(std::move(selBefore)),
          selAfter_(std::move(selAfter))
    {
    }
    void undo() override { d_->setTemplate(before_, selBefore_); }
    void redo() override { d_->setTemplate(after_, selAfter_); }

private:
    TfrmRPDesigner *d_;
    ReportTemplate before_, after_;
    QStringList selBefore_, selAfter_;
};

}  // namespace RPDesigner

using namespace RPDesigner;

// ---------------------------------------------------------------------------

std::function<QString(QWidget *)> &TfrmRPDesigner::openFileName()
{
    static std::function<QString(QWidget *)> f = [](QWidget *parent) {
        QFileDialog dlg(parent, S("打开报表"), QString(), S("fr3 报表文件(*.fr3)"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("fr3"));
        if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };
    return f;
}

std::function<QString(QWidget *, const QString &)> &TfrmRPDesigner::saveFileName()
{
    static std::function<QString(QWidget *, const QString &)> f = [](QWidget *parent, const QString &suggested) {
        QFileDialog dlg(parent, S("保存报表"), suggested, S("fr3 报表文件(*.fr3)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("fr3"));
        if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };
    return f;
}

TfrmRPDesigner::TfrmRPDesigner(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRPDesigner"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    undo_ = new QUndoStack(this);
    undo_->setObjectName(QStringLiteral("undoStack"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    pgc_ = new QTabWidget(this);
    pgc_->setObjectName(QStringLiteral("pgcDesigner"));
    QWidget *design = buildDesignPage();
    design->setObjectName(QStringLiteral("tsDesign"));
    pgc_->addTab(design, S("报表设计"));
    previewHost_ = new QWidget(this);
    previewHost_->setObjectName(QStringLiteral("tsPreview"));
    auto *pl = new QVBoxLayout(previewHost_);
    pl->setContentsMargins(0, 0, 0, 0);
    pgc_->addTab(previewHost_, S("报表预览"));
    top->addWidget(pgc_, 1);
    buildMenus();
    top->setMenuBar(findChild<QMenuBar *>(QStringLiteral("mnuDesigner")));
    connect(pgc_, &QTabWidget::currentChanged, this, &TfrmRPDesigner::tabChanged);
    connect(undo_, &QUndoStack::cleanChanged, this, &TfrmRPDesigner::updateTitle);
    fillDataTree();
    mniNewReportClick();
    auto enable = [this](const char *name, bool on) {
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(on);
    };
    connect(undo_, &QUndoStack::canUndoChanged, this, [enable](bool on) { enable("mniUndo", on); });
    connect(undo_, &QUndoStack::canRedoChanged, this, [enable](bool on) { enable("mniRedo", on); });
    enable("mniUndo", false);
    enable("mniRedo", false);
    resize(1100, 760);
}

QGraphicsView *TfrmRPDesigner::view() const { return view_; }

TfrmRPDesigner::~TfrmRPDesigner()
{
    // The preview shows the report: it goes first.
    delete preview_;
    preview_ = nullptr;
    building_ = true;
    disconnect(scene_, nullptr, this, nullptr);
    undo_->clear();
}

QWidget *TfrmRPDesigner::buildDesignPage()
{
    auto *page = new QWidget(this);
    auto *vl = new QVBoxLayout(page);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(2);

    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("tbDesign"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_ = bar;
    for (const KindInfo &k : KindInfos) {
        QAction *a = bar->addAction(S(k.caption));
        a->setObjectName(QStringLiteral("actInsert") + QLatin1String(k.id));
        a->setToolTip(S("插入") + S(k.caption));
        const ReportObject::Kind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] { addObject(kind); });
    }
    bar->addSeparator();
    auto *bandBtn = new QToolButton(bar);
    bandBtn->setObjectName(QStringLiteral("btnAddBand"));
    bandBtn->setText(S("带区"));
    bandBtn->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandBtn);
    bandMenu->setObjectName(QStringLiteral("pmAddBand"));
    for (const BandInfo &b : BandInfos) {
        QAction *a = bandMenu->addAction(S(b.caption));
        a->setObjectName(QStringLiteral("actBand") + QLatin1String(b.prefix));
        const ReportBand::Type t = b.type;
        connect(a, &QAction::triggered, this, [this, t] { addBand(t); });
    }
    bandBtn->setMenu(bandMenu);
    bar->addWidget(bandBtn);
    bar->addSeparator();
    struct AlignAct {
        const char *name, *caption, *how;
    };
    for (const AlignAct &al : {AlignAct{"actAlignLeft", "左对齐", "left"}, AlignAct{"actAlignRight", "右对齐", "right"},
                               AlignAct{"actAlignTop", "顶对齐", "top"}, AlignAct{"actAlignBottom", "底对齐", "bottom"}}) {
        QAction *a = bar->addAction(S(al.caption));
        a->setObjectName(QLatin1String(al.name));
        const QString how = QLatin1String(al.how);
        connect(a, &QAction::triggered, this, [this, how] { alignSelected(how); });
    }
    vl->addWidget(bar);

    auto *split = new QSplitter(page);
    split->setObjectName(QStringLiteral("splDesign"));
    leftPanel_ = new QWidget(split);
    auto *ll = new QVBoxLayout(leftPanel_);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *lt = new QLabel(S("数据树"), leftPanel_);
    ll->addWidget(lt);
    auto *dt = new DataTree(leftPanel_);
    dataTree_ = dt;
    dataTree_->setObjectName(QStringLiteral("tvData"));
    dataTree_->setHeaderHidden(true);
    dataTree_->setDragEnabled(true);
    dataTree_->setDragDropMode(QAbstractItemView::DragOnly);
    connect(dataTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *it, int) { dataTreeDoubleClicked(it); });
    ll->addWidget(dataTree_, 3);
    ll->addWidget(new QLabel(S("报表树"), leftPanel_));
    reportTree_ = new QTreeWidget(leftPanel_);
    reportTree_->setObjectName(QStringLiteral("tvReport"));
    reportTree_->setHeaderHidden(true);
    connect(reportTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) {
        const QString n = it->data(0, Qt::UserRole).toString();
        if (!n.isEmpty())
            selectNames({n});
    });
    ll->addWidget(reportTree_, 2);

    auto *center = new QWidget(split);
    auto *cl = new QVBoxLayout(center);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    pages_ = new QTabBar(center);
    pages_->setObjectName(QStringLiteral("tbPages"));
    pages_->setShape(QTabBar::RoundedNorth);
    connect(pages_, &QTabBar::currentChanged, this, &TfrmRPDesigner::pageTabChanged);
    cl->addWidget(pages_);
    scene_ = new QGraphicsScene(this);
    scene_->setObjectName(QStringLiteral("scnDesign"));
    scene_->setProperty("guides", true);
    connect(scene_, &QGraphicsScene::selectionChanged, this, &TfrmRPDesigner::selectionChanged);
    view_ = new DesignView(scene_, this);
    cl->addWidget(view_, 1);
    status_ = new QLabel(center);
    status_->setObjectName(QStringLiteral("lblStatus"));
    cl->addWidget(status_);

    inspector_ = new QTableWidget(split);
    inspector_->setObjectName(QStringLiteral("tblInspector"));
    inspector_->setColumnCount(2);
    inspector_->setHorizontalHeaderLabels({S("属性"), S("值")});
    inspector_->verticalHeader()->hide();
    inspector_->horizontalHeader()->setStretchLastSection(true);
    inspector_->verticalHeader()->setDefaultSectionSize(22);
    connect(inspector_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!building_ && it->column() == 1)
            inspectorChanged(it->row());
    });
    split->addWidget(leftPanel_);
    split->addWidget(center);
    split->addWidget(inspector_);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 640, 260});
    vl->addWidget(split, 1);
    return page;
}

void TfrmRPDesigner::buildMenus()
{
    auto *mb = new QMenuBar(this);
    mb->setObjectName(QStringLiteral("mnuDesigner"));
    auto menu = [&](const char *name, const char *caption) {
        QMenu *m = mb->addMenu(S(caption));
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto act = [&](QMenu *m, const char *name, const char *caption, void (TfrmRPDesigner::*slot)(), const QKeySequence &key = {}) {
        QAction *a = m->addAction(S(caption));
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    QMenu *file = menu("mnuFile", "文件(&F)");
    act(file, "mniNewReport", "新建报表(&N)", &TfrmRPDesigner::mniNewReportClick, QKeySequence::New);
    act(file, "mniNewPage", "新建页(&P)", &TfrmRPDesigner::mniNewPageClick);
    act(file, "mniNewDialog", "新建对话框(&D)", &TfrmRPDesigner::mniNewDialogClick);
    file->addSeparator();
    act(file, "mniOpen", "打开(&O)...", &TfrmRPDesigner::mniOpenClick, QKeySequence::Open);
    act(file, "mniSave", "保存(&S)", &TfrmRPDesigner::mniSaveClick, QKeySequence::Save);
    act(file, "mniSaveAs", "另存为(&A)...", &TfrmRPDesigner::mniSaveAsClick);
    file->addSeparator();
    act(file, "mniPreview", "预览(&V)", &TfrmRPDesigner::mniPreviewClick, QKeySequence(Qt::CTRL | Qt::Key_P));
    act(file, "mniPageSettings", "页面设置(&G)...", &TfrmRPDesigner::mniPageSettingsClick);
    file->addSeparator();
    act(file, "mniExit", "退出(&X)", &TfrmRPDesigner::mniExitClick);

    QMenu *edit = menu("mnuEdit", "编辑(&E)");
    act(edit, "mniUndo", "撤销(&U)", &TfrmRPDesigner::mniUndoClick, QKeySequence::Undo);
    act(edit, "mniRedo", "重做(&R)", &TfrmRPDesigner::mniRedoClick, QKeySequence::Redo);
    edit->addSeparator();
    act(edit, "mniCut", "剪切(&T)", &TfrmRPDesigner::mniCutClick, QKeySequence::Cut);
    act(edit, "mniCopy", "复制(&C)", &TfrmRPDesigner::mniCopyClick, QKeySequence::Copy);
    act(edit, "mniPaste", "粘贴(&P)", &TfrmRPDesigner::mniPasteClick, QKeySequence::Paste);
    act(edit, "mniDelete", "删除(&D)", &TfrmRPDesigner::mniDeleteClick);
    act(edit, "mniSelectAll", "全选(&A)", &TfrmRPDesigner::mniSelectAllClick, QKeySequence::SelectAll);
    edit->addSeparator();
    act(edit, "mniGroup", "组合(&G)", &TfrmRPDesigner::mniGroupClick);
    act(edit, "mniUngroup", "取消组合(&N)", &TfrmRPDesigner::mniUngroupClick);
    edit->addSeparator();
    act(edit, "mniFind", "查找(&F)...", &TfrmRPDesigner::mniFindClick, QKeySequence::Find);
    act(edit, "mniReplace", "替换(&E)...", &TfrmRPDesigner::mniReplaceClick, QKeySequence(Qt::CTRL | Qt::Key_H));

    QMenu *report = menu("mnuReport", "报表(&R)");
    act(report, "mniData", "数据(&D)...", &TfrmRPDesigner::mniDataClick);
    act(report, "mniVariables", "变量(&V)...", &TfrmRPDesigner::mniVariablesClick);
    act(report, "mniStyles", "样式(&S)...", &TfrmRPDesigner::mniStylesClick);
    act(report, "mniOptions", "选项(&O)...", &TfrmRPDesigner::mniOptionsClick);
    report->addSeparator();
    QMenu *bands = report->addMenu(S("添加带区(&B)"));
    bands->setObjectName(QStringLiteral("mnuAddBand"));
    for (const BandInfo &b : BandInfos) {
        QAction *a = bands->addAction(S(b.caption));
        a->setObjectName(QStringLiteral("mniBand") + QLatin1String(b.prefix));
        const ReportBand::Type t = b.type;
        connect(a, &QAction::triggered, this, [this, t] { addBand(t); });
    }
    QMenu *objs = report->addMenu(S("插入对象(&I)"));
    objs->setObjectName(QStringLiteral("mnuInsert"));
    for (const KindInfo &k : KindInfos) {
        QAction *a = objs->addAction(S(k.caption));
        a->setObjectName(QStringLiteral("mniInsert") + QLatin1String(k.id));
        const ReportObject::Kind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] { addObject(kind); });
    }
    act(report, "mniBandUp", "带区上移", &TfrmRPDesigner::mniBandUpClick);
    act(report, "mniBandDown", "带区下移", &TfrmRPDesigner::mniBandDownClick);

    QMenu *view = menu("mnuView", "查看(&V)");
    auto toggle = [&](const char *name, const char *caption, QWidget *w) {
        QAction *a = view->addAction(S(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, w, &QWidget::setVisible);
        return a;
    };
    toggle("mniToolbars", "工具栏(&T)", toolbar_);
    toggle("mniInspector", "对象检查器(&O)", inspector_);
    toggle("mniDataTree", "数据树(&D)", dataTree_);
    toggle("mniReportTree", "报表树(&R)", reportTree_);
    QAction *rulers = view->addAction(S("标尺(&U)"));
    rulers->setObjectName(QStringLiteral("mniRulers"));
    rulers->setCheckable(true);
    rulers->setChecked(true);
    connect(rulers, &QAction::toggled, this, [this](bool on) {
        view_->rulers = on;
        view_->viewport()->update();
    });
    QAction *guides = view->addAction(S("参考线(&G)"));
    guides->setObjectName(QStringLiteral("mniGuides"));
    guides->setCheckable(true);
    guides->setChecked(true);
    connect(guides, &QAction::toggled, this, [this](bool on) {
        scene_->setProperty("guides", on);
        rebuildScene(selectedNames());
    });

    QMenu *help = menu("mnuHelp", "帮助(&H)");
    act(help, "mniAbout", "关于报表设计器(&A)...", &TfrmRPDesigner::mniAboutClick);
}

// ---------------------------------------------------------------------------
// The model and the scene.

ReportPage *TfrmRPDesigner::curPage()
{
    if (page_ < 0 || page_ >= tmpl_.pages.size())
        return nullptr;
    return &tmpl_.pages[page_];
}

void TfrmRPDesigner::normalize(ReportTemplate &t) const
{
    // Bands keep their vector order; their Top follows the design page.
    for (ReportPage &p : t.pages) {
        double y = p.topMargin * UnitsPerMm + TitleGap;
        for (ReportBand &b : p.bands) {
            b.top = y;
            y += b.height + TitleGap + 4;
        }
    }
}

void TfrmRPDesigner::setTemplate(const ReportTemplate &t, const QStringList &selection)
{
    tmpl_ = t;
    if (page_ >= tmpl_.pages.size())
        page_ = qMax(0, int(tmpl_.pages.size()) - 1);
    rebuildScene(selection);
}

void TfrmRPDesigner::pushChange(const ReportTemplate &after, const QString &text, const QStringList &selection)
{
    ReportTemplate a = after;
    normalize(a);
    undo_->push(new ChangeCommand(this, tmpl_, a, selectedNames(), selection, text));
}

void TfrmRPDesigner::rebuildScene(const QStringList &selection)
{
    building_ = true;
    scene_->clear();
    // Page tabs.
    {
        const QSignalBlocker block(pages_);
        while (pages_->count() > tmpl_.pages.size())
            pages_->removeTab(pages_->count() - 1);
        for (int i = 0; i < tmpl_.pages.size(); ++i) {
            const QString caption = tmpl_.pages[i].name.isEmpty() ? S("第%1页").arg(i + 1) : tmpl_.pages[i].name;
            if (i < pages_->count())
                pages_->setTabText(i, caption);
            else
                pages_->addTab(caption);
        }
        pages_->setCurrentIndex(page_);
    }
    if (const ReportPage *p = curPage()) {
        const double w = p->widthMm() * UnitsPerMm, h = p->heightMm() * UnitsPerMm;
        const double left = p->leftMargin * UnitsPerMm;
        const double bandW = w - (p->leftMargin + p->rightMargin) * UnitsPerMm;
        double y = p->topMargin * UnitsPerMm + TitleGap;
        for (const ReportBand &b : p->bands)
            y += b.height + TitleGap + 4;
        const double pageH = qMax(h, y + p->bottomMargin * UnitsPerMm);
        auto *paper = scene_->addRect(QRectF(0, 0, w, pageH), QPen(QColor(90, 90, 90)), QBrush(QColor(250, 250, 250)));
        paper->setZValue(-2);
        auto *margins = scene_->addRect(QRectF(left, p->topMargin * UnitsPerMm, bandW, h - (p->topMargin + p->bottomMargin) * UnitsPerMm),
                                        QPen(QColor(190, 200, 220), 0, Qt::DotLine));
        margins->setZValue(-1);
        margins->setVisible(scene_->property("guides").toBool());
        y = p->topMargin * UnitsPerMm + TitleGap;
        for (const ReportBand &b : p->bands) {
            auto *bi = new BandItem(b, bandW);
            bi->setPos(left, y);
            scene_->addItem(bi);
            for (const ReportObject &o : b.objects)
                new ObjItem(o, bi);
            y += b.height + TitleGap + 4;
        }
        scene_->setSceneRect(QRectF(-20, -20, w + 40, pageH + 40));
    }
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
    rebuildReportTree();
    // An edit made in the inspector must not delete the cell it comes from.
    if (inInspector_)
        QTimer::singleShot(0, this, [this] { fillInspector(); });
    else
        fillInspector();
    updateTitle();
}

void TfrmRPDesigner::rebuildReportTree()
{
    reportTree_->clear();
    auto *root = new QTreeWidgetItem(reportTree_, {tmpl_.name.isEmpty() ? S("报表") : tmpl_.name});
    for (int i = 0; i < tmpl_.pages.size(); ++i) {
        const ReportPage &p = tmpl_.pages[i];
        auto *pi = new QTreeWidgetItem(root, {p.name.isEmpty() ? S("第%1页").arg(i + 1) : p.name});
        for (const ReportBand &b : p.bands) {
            auto *bi = new QTreeWidgetItem(pi, {b.name});
            if (i == page_)
                bi->setData(0, Qt::UserRole, b.name);
            for (const ReportObject &o : b.objects) {
                auto *oi = new QTreeWidgetItem(bi, {o.name});
                if (i == page_)
                    oi->setData(0, Qt::UserRole, o.name);
            }
        }
    }
    reportTree_->expandAll();
}

QStringList TfrmRPDesigner::selectedNames() const
{
    QStringList out;
    // In the order of the model: the first selected is the reference for aligning.
    if (page_ < 0 || page_ >= tmpl_.pages.size())
        return out;
    QSet<QString> sel;
    for (QGraphicsItem *it : scene_->selectedItems()) {
        if (auto *o = dynamic_cast<ObjItem *>(it))
            sel.insert(o->name);
        else if (auto *b = dynamic_cast<BandItem *>(it))
            sel.insert(b->name);
    }
    for (const ReportBand &b : tmpl_.pages[page_].bands) {
        if (sel.contains(b.name))
            out << b.name;
        for (const ReportObject &o : b.objects)
            if (sel.contains(o.name))
                out << o.name;
    }
    return out;
}

void TfrmRPDesigner::selectNames(const QStringList &names)
{
    building_ = true;
    scene_->clearSelection();
    for (QGraphicsItem *it : scene_->items()) {
        if (auto *o = dynamic_cast<ObjItem *>(it))
            it->setSelected(names.contains(o->name));
        else if (auto *b = dynamic_cast<BandItem *>(it))
            it->setSelected(names.contains(b->name));
    }
    building_ = false;
    fillInspector();
}

void TfrmRPDesigner::selectionChanged()
{
    if (!building_)
        fillInspector();
}

bool TfrmRPDesigner::locate(const QString &name, int &band, int &obj) const
{
    band = obj = -1;
    if (page_ < 0 || page_ >= tmpl_.pages.size())
        return false;
    const ReportPage &p = tmpl_.pages[page_];
    for (int b = 0; b < p.bands.size(); ++b) {
        if (p.bands[b].name == name) {
            band = b;
            return true;
        }
        for (int o = 0; o < p.bands[b].objects.size(); ++o)
            if (p.bands[b].objects[o].name == name) {
                band = b;
                obj = o;
                return true;
            }
    }
    return false;
}

namespace {
QString uniqueIn(const ReportTemplate &t, const QString &prefix)
{
    QSet<QString> used;
    for (const ReportPage &p : t.pages) {
        used.insert(p.name);
        for (const ReportBand &b : p.bands) {
            used.insert(b.name);
            for (const ReportObject &o : b.objects)
                used.insert(o.name);
        }
    }
    for (int i = 1;; ++i)
        if (!used.contains(prefix + QString::number(i)))
            return prefix + QString::number(i);
}
}  // namespace

QString TfrmRPDesigner::uniqueName(const QString &prefix) const { return uniqueIn(tmpl_, prefix); }

void TfrmRPDesigner::commitGeometry()
{
    ReportPage *p = curPage();
    if (!p)
        return;
    ReportTemplate t = tmpl_;
    ReportPage &np = t.pages[page_];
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
    for (QGraphicsItem *it : scene_->items()) {
        auto *oi = dynamic_cast<ObjItem *>(it);
        if (!oi)
            continue;
        auto *own = static_cast<BandItem *>(oi->parentItem());
        // The band under the object's top edge takes it (its own band when none).
        BandItem *target = own;
        const QPointF top = oi->scenePos() + QPointF(0, qMin(oi->size.height() / 2, 10.0));
        for (QGraphicsItem *bt : scene_->items()) {
            auto *bi = dynamic_cast<BandItem *>(bt);
            if (bi && top.y() >= bi->scenePos().y() - TitleGap && top.y() < bi->scenePos().y() + bi->height + 4)
                target = bi;
        }
        QPointF pos = target->mapFromScene(oi->scenePos());
        pos.setY(qBound(0.0, snap(pos.y()), qMax(0.0, target->height - oi->size.height())));
        const QRectF r(pos, oi->size);
        int from = -1, idx = -1, to = -1;
        for (int b = 0; b < np.bands.size(); ++b) {
            if (np.bands[b].name == target->name)
                to = b;
            for (int o = 0; o < np.bands[b].objects.size(); ++o)
                if (np.bands[b].objects[o].name == oi->name) {
                    from = b;
                    idx = o;
                }
        }
        if (from < 0 || to < 0)
            continue;
        ReportObject &o = np.bands[from].objects[idx];
        if (r == o.rect && from == to)
            continue;
        resized = resized || r.size() != o.rect.size();
        changed = true;
        o.rect = r;
        if (from != to) {
            np.bands[to].objects.append(o);
            np.bands[from].objects.removeAt(idx);
            if (r.bottom() > np.bands[to].height)
                np.bands[to].height = r.bottom();
        }
    }
    if (changed)
        pushChange(t, resized ? S("调整大小") : S("移动"), selectedNames());
}

void TfrmRPDesigner::nudge(int dx, int dy, bool resize)
{
    const QStringList sel = selectedNames();
    if (sel.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    bool changed = false;
    for (ReportBand &b : t.pages[page_].bands) {
        const double bandW = curPage()->widthMm() * UnitsPerMm - (curPage()->leftMargin + curPage()->rightMargin) * UnitsPerMm;
        for (ReportObject &o : b.objects) {
            if (!sel.contains(o.name))
                continue;
            QRectF r = o.rect;
            if (resize) {
                const double minSide = o.kind == ReportObject::Line ? 0 : Grid;
                r.setWidth(qBound(minSide, snap(r.width() + dx * Grid), bandW - r.left()));
                r.setHeight(qMax(minSide, snap(r.height() + dy * Grid)));
                if (r.bottom() > b.height)
                    b.height = r.bottom();
            } else {
                r.moveLeft(qBound(0.0, snap(r.left() + dx * Grid), qMax(0.0, bandW - r.width())));
                r.moveTop(qBound(0.0, snap(r.top() + dy * Grid), qMax(0.0, b.height - r.height())));
            }
            if (r != o.rect) {
                o.rect = r;
                changed = true;
            }
        }
    }
    if (changed)
        pushChange(t, resize ? S("调整大小") : S("移动"), sel);
}

QString TfrmRPDesigner::addBand(ReportBand::Type type)
{
    if (!curPage())
        return QString();
    const BandInfo *bi = bandInfo(type);
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    ReportBand b;
    b.type = type;
    b.name = uniqueName(QLatin1String(bi->prefix));
    b.height = type == ReportBand::ReportTitle ? 32 : 20;
    // Placed after the last band that prints before it.
    int at = 0;
    for (int i = 0; i < p.bands.size(); ++i) {
        const BandInfo *o = bandInfo(p.bands[i].type);
        if (o && o->rank <= bi->rank)
            at = i + 1;
    }
    p.bands.insert(at, b);
    pushChange(t, S("添加带区"), {b.name});
    return b.name;
}

QString TfrmRPDesigner::addObject(ReportObject::Kind kind, const QString &bandName, const QPointF &at, const QString &text)
{
    if (!curPage())
        return QString();
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    int bi = -1;
    int dummy;
    if (!bandName.isEmpty()) {
        locate(bandName, bi, dummy);
    } else {
        const QStringList sel = selectedNames();
        if (!sel.isEmpty())
            locate(sel.first(), bi, dummy);
    }
    if (bi < 0) {
        for (int i = 0; i < p.bands.size() && bi < 0; ++i)
            if (p.bands[i].isData())
                bi = i;
        if (bi < 0 && !p.bands.isEmpty())
            bi = 0;
    }
    if (bi < 0) {
        Msg::info(S("请先添加一个带区。"));
        return QString();
    }
    ReportBand &b = p.bands[bi];
    const double bandW = p.widthMm() * UnitsPerMm - (p.leftMargin + p.rightMargin) * UnitsPerMm;
    const KindInfo *ki = nullptr;
    for (const KindInfo &k : KindInfos)
        if (k.kind == kind)
            ki = &k;
    ReportObject o;
    o.kind = kind;
    o.name = uniqueName(QLatin1String(ki->prefix));
    QSizeF size(100, qMin(20.0, qMax(Grid, b.height)));
    switch (kind) {
    case ReportObject::Text: o.text = text; break;
    case ReportObject::Line: size = QSizeF(100, 0); break;
    case ReportObject::Rect: o.frameLines = 15; size = QSizeF(80, qMin(40.0, qMax(Grid, b.height))); break;
    case ReportObject::Picture: size = QSizeF(60, qMin(60.0, qMax(Grid, b.height))); break;
    case ReportObject::Barcode: o.text = text.isEmpty() ? QStringLiteral("12345678") : text; size = QSizeF(120, qMin(40.0, qMax(Grid, b.height))); break;
    }
    QPointF pos = at;
    if (pos.x() < 0) {
        // Right of the band's last object, on the next free spot.
        double x = 0;
        for (const ReportObject &e : b.objects)
            if (e.rect.top() < qMax(size.height(), 1.0))
                x = qMax(x, e.rect.right());
        pos = QPointF(x + size.width() > bandW ? 0 : x, 0);
    }
    o.rect = QRectF(QPointF(qBound(0.0, snap(pos.x()), qMax(0.0, bandW - size.width())), qMax(0.0, snap(pos.y()))), size);
    if (o.rect.bottom() > b.height)
        b.height = o.rect.bottom();
    b.objects.append(o);
    pushChange(t, S("插入") + S(ki->caption), {o.name});
    return o.name;
}

QString TfrmRPDesigner::insertField(const QString &expression, const QString &bandName, const QPointF &scenePos)
{
    const QString name = addObject(ReportObject::Text, bandName, scenePos, expression);
    if (name.isEmpty())
        return name;
    // A data band without a data set takes the one of its first field.
    int b, o;
    if (locate(name, b, o)) {
        ReportBand &band = tmpl_.pages[page_].bands[b];
        static const QRegularExpression ds(QStringLiteral(R"(^\[<?([^.\]]+)\.")"));
        const auto m = ds.match(expression);
        if (band.isData() && band.dataSet.isEmpty() && m.hasMatch()) {
            ReportTemplate t = tmpl_;
            t.pages[page_].bands[b].dataSet = m.captured(1);
            pushChange(t, S("设置数据集"), {name});
        }
    }
    return name;
}

QString TfrmRPDesigner::insertField(const QString &expression) { return insertField(expression, QString(), QPointF(-1, -1)); }

void TfrmRPDesigner::dropField(const QString &expression, const QPointF &scenePos)
{
    for (QGraphicsItem *it : scene_->items(scenePos)) {
        if (auto *o = dynamic_cast<ObjItem *>(it))
            it = o->parentItem();
        if (auto *b = dynamic_cast<BandItem *>(it)) {
            const QPointF local = b->mapFromScene(scenePos);
            insertField(expression, b->name, QPointF(qMax(0.0, local.x()), qMax(0.0, local.y())));
            return;
        }
    }
    status_->setText(S("请把字段拖到带区上。"));
}

void TfrmRPDesigner::insertIntoText(const QString &text)
{
    for (const QString &n : selectedNames()) {
        int b, o;
        if (locate(n, b, o) && o >= 0 && tmpl_.pages[page_].bands[b].objects[o].kind == ReportObject::Text) {
            ReportTemplate t = tmpl_;
            t.pages[page_].bands[b].objects[o].text += text;
            pushChange(t, S("插入文本"), {n});
            return;
        }
    }
    insertField(text);
}

void TfrmRPDesigner::dataTreeDoubleClicked(QTreeWidgetItem *item)
{
    const QString expr = item->data(0, Qt::UserRole).toString();
    if (expr.isEmpty())
        return;
    if (item->data(0, Qt::UserRole + 1).toString() == QLatin1String("field"))
        insertField(expr);
    else
        insertIntoText(expr);
}

void TfrmRPDesigner::addDataSet(const DataSet &ds)
{
    for (DataSet &d : dataSets_)
        if (d.name.compare(ds.name, Qt::CaseInsensitive) == 0) {
            d = ds;
            fillDataTree();
            return;
        }
    dataSets_.append(ds);
    fillDataTree();
}

void TfrmRPDesigner::fillDataTree()
{
    dataTree_->clear();
    auto *sets = new QTreeWidgetItem(dataTree_, {S("数据集")});
    QStringList names;
    for (const DataSet &d : dataSets_)
        names << d.name;
    for (const QString &g : globalDataSetNames())
        if (!names.contains(g, Qt::CaseInsensitive))
            names << g;
    Report probe;
    for (const DataSet &d : dataSets_)
        probe.addDataSet(d);
    for (const QString &n : names) {
        auto *di = new QTreeWidgetItem(sets, {n});
        const DataSet *ds = probe.dataSet(n);
        if (!ds || !ds->rs)
            continue;
        for (int i = 0; i < ds->rs->fieldCount(); ++i) {
            const QString f = ds->rs->fieldName(i);
            auto *fi = new QTreeWidgetItem(di, {f});
            fi->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(n, f));
            fi->setData(0, Qt::UserRole + 1, QStringLiteral("field"));
            fi->setToolTip(0, S("拖到带区上，或双击插入"));
        }
    }
    auto *vars = new QTreeWidgetItem(dataTree_, {S("变量")});
    vars->setData(0, Qt::UserRole + 2, QStringLiteral("variables"));
    const QList<QPair<const char *, const char *>> varList = {{"Date", "日期"},       {"Time", "时间"},          {"Now", "日期时间"},
                                                              {"Page#", "页码"},      {"TotalPages#", "总页数"}, {"Line#", "行号"}};
    for (const auto &v : varList) {
        auto *vi = new QTreeWidgetItem(vars, {QLatin1String(v.first) + QStringLiteral("  ") + S(v.second)});
        vi->setData(0, Qt::UserRole, QLatin1Char('[') + QLatin1String(v.first) + QLatin1Char(']'));
        vi->setData(0, Qt::UserRole + 1, QStringLiteral("variable"));
    }
    auto *funcs = new QTreeWidgetItem(dataTree_, {S("函数")});
    funcs->setData(0, Qt::UserRole + 2, QStringLiteral("functions"));
    QHash<QString, QTreeWidgetItem *> cats;
    for (const UserFunction &f : userFunctions()) {
        QTreeWidgetItem *&cat = cats[f.category];
        if (!cat)
            cat = new QTreeWidgetItem(funcs, {f.category});
        auto *fi = new QTreeWidgetItem(cat, {f.name});
        fi->setData(0, Qt::UserRole, QStringLiteral("[%1(Date)]").arg(f.name));
        if (f.name.compare(QLatin1String("FloatToCnMoney"), Qt::CaseInsensitive) == 0)
            fi->setData(0, Qt::UserRole, QStringLiteral("[%1(0)]").arg(f.name));
        fi->setData(0, Qt::UserRole + 1, QStringLiteral("function"));
        fi->setToolTip(0, f.declaration + QLatin1Char('\n') + f.description);
    }
    dataTree_->expandAll();
}

// ---------------------------------------------------------------------------
// The object inspector.

void TfrmRPDesigner::fillInspector()
{
    building_ = true;
    inspector_->setRowCount(0);
    inspectorKeys_.clear();
    QVector<Prop> props;
    auto add = [&](const char *key, const char *label, const QString &value) {
        props.append({QLatin1String(key), S(label), value, Prop::Text, {}, false});
    };
    auto addBool = [&](const char *key, const char *label, bool v) {
        props.append({QLatin1String(key), S(label), v ? QStringLiteral("True") : QStringLiteral("False"), Prop::Bool, {}, false});
    };
    auto addChoice = [&](const char *key, const char *label, const QString &v, const QStringList &choices, bool editable = false) {
        props.append({QLatin1String(key), S(label), v, Prop::Choice, choices, editable});
    };
    const QStringList sel = selectedNames();
    int b = -1, o = -1;
    if (!sel.isEmpty())
        locate(sel.first(), b, o);
    if (const ReportPage *p = curPage(); p && b >= 0 && o >= 0) {
        const ReportObject &ob = p->bands[b].objects[o];
        add("name", "名称", ob.name);
        add("left", "左", QString::number(ob.rect.left()));
        add("top", "上", QString::number(ob.rect.top()));
        add("width", "宽", QString::number(ob.rect.width()));
        add("height", "高", QString::number(ob.rect.height()));
        if (ob.kind == ReportObject::Text || ob.kind == ReportObject::Barcode)
            add("text", ob.kind == ReportObject::Text ? "文本" : "条码数据", ob.text);
        if (ob.kind == ReportObject::Text) {
            add("fontName", "字体", ob.fontName);
            add("fontSize", "字号", QString::number(ob.fontSize));
            addBool("bold", "粗体", ob.bold);
            addBool("italic", "斜体", ob.italic);
            addBool("underline", "下划线", ob.underline);
            add("color", "字体颜色", colorText(ob.color));
            addChoice("hAlign", "水平对齐", alignText(ob.hAlign, true), {"haLeft", "haCenter", "haRight"});
            addChoice("vAlign", "垂直对齐", alignText(ob.vAlign, false), {"vaTop", "vaCenter", "vaBottom"});
            addBool("wordWrap", "自动换行", ob.wordWrap);
            addChoice("stretch", "伸展", stretchText(ob.stretch), {"smDontStretch", "smActualHeight", "smMaxHeight"});
            addChoice("formatKind", "格式类型", ob.formatKind, {"", "fkText", "fkNumeric", "fkDateTime"});
            add("formatStr", "显示格式", ob.formatStr);
        }
        if (ob.kind != ReportObject::Line) {
            add("frame", "边框", QString::number(ob.frameLines));
            add("fill", "填充色", colorText(ob.fill));
        }
        add("frameWidth", "线宽", QString::number(ob.frameWidth));
        add("frameColor", "线条颜色", colorText(ob.frameColor));
        if (ob.kind == ReportObject::Line)
            addBool("diagonal", "斜线", ob.diagonal);
        if (ob.kind == ReportObject::Picture) {
            add("fileLink", "图片文件", ob.fileLink);
            addBool("keepAspect", "保持比例", ob.keepAspect);
        }
        if (ob.kind == ReportObject::Barcode) {
            addChoice("barType", "条码类型", ob.barType, {"bcCode128", "bcCode39", "bcEAN13", "bcQR", "bcPDF417", "bcDataMatrix"});
            addBool("showText", "显示文字", ob.showText);
        }
        addBool("visible", "可见", ob.visible);
        add("visibleExpr", "显示条件", ob.visibleExpr);
    } else if (const ReportPage *p = curPage(); p && b >= 0) {
        const ReportBand &bd = p->bands[b];
        add("name", "名称", bd.name);
        add("height", "高", QString::number(bd.height));
        if (bd.isData()) {
            QStringList names{QString()};
            for (const DataSet &d : dataSets_)
                names << d.name;
            for (const QString &g : globalDataSetNames())
                if (!names.contains(g, Qt::CaseInsensitive))
                    names << g;
            addChoice("dataSet", "数据集", bd.dataSet, names, true);
        }
        if (bd.type == ReportBand::DetailData)
            add("masterDetail", "主从字段", bd.masterDetail);
        if (bd.type == ReportBand::GroupHeader)
            add("condition", "分组条件", bd.condition);
        addBool("stretched", "伸展", bd.stretched);
        addBool("startNewPage", "新页开始", bd.startNewPage);
        addBool("reprintOnNewPage", "每页重印", bd.reprintOnNewPage);
        addBool("visible", "可见", bd.visible);
        add("visibleExpr", "显示条件", bd.visibleExpr);
    } else if (const ReportPage *p = curPage()) {
        add("reportName", "报表名称", tmpl_.name);
        add("name", "页名称", p->name);
        QString paper = S("自定义");
        for (const PaperInfo &pi : Papers)
            if (qFuzzyCompare(qMin(p->paperWidth, p->paperHeight), pi.w) && qFuzzyCompare(qMax(p->paperWidth, p->paperHeight), pi.h))
                paper = QLatin1String(pi.name);
        QStringList papers;
        for (const PaperInfo &pi : Papers)
            papers << QLatin1String(pi.name);
        addChoice("paper", "纸张", paper, papers << S("自定义"));
        add("paperWidth", "纸宽(毫米)", QString::number(p->paperWidth));
        add("paperHeight", "纸高(毫米)", QString::number(p->paperHeight));
        add("paperSize", "纸张编号", QString::number(p->paperSize));
        addBool("landscape", "横向", p->landscape);
        add("leftMargin", "左边距(毫米)", QString::number(p->leftMargin));
        add("rightMargin", "右边距(毫米)", QString::number(p->rightMargin));
        add("topMargin", "上边距(毫米)", QString::number(p->topMargin));
        add("bottomMargin", "下边距(毫米)", QString::number(p->bottomMargin));
    }
    inspector_->setRowCount(int(props.size()));
    for (int i = 0; i < props.size(); ++i) {
        const Prop &pr = props[i];
        inspectorKeys_ << pr.key;
        auto *l = new QTableWidgetItem(pr.label);
        l->setFlags(Qt::ItemIsEnabled);
        if (pr.key == QLatin1String("frame"))
            l->setToolTip(S("1 左、2 右、4 上、8 下，相加；15 为四边"));
        l->setData(Qt::UserRole, pr.key);
        inspector_->setItem(i, 0, l);
        auto *v = new QTableWidgetItem;
        v->setData(Qt::UserRole, pr.key);
        if (pr.kind == Prop::Bool) {
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            v->setCheckState(pr.value == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        } else {
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            v->setText(pr.value);
        }
        inspector_->setItem(i, 1, v);
        if (pr.kind == Prop::Choice) {
            auto *cb = new QComboBox(inspector_);
            cb->setObjectName(QStringLiteral("cbbProp_") + pr.key);
            cb->setEditable(pr.editableChoice);
            cb->addItems(pr.choices);
            if (cb->findText(pr.value) < 0)
                cb->addItem(pr.value);
            cb->setCurrentText(pr.value);
            connect(cb, &QComboBox::currentTextChanged, this, [this, v](const QString &text) {
                if (!building_)
                    v->setText(text);  // itemChanged applies it
            });
            inspector_->setCellWidget(i, 1, cb);
        }
    }
    building_ = false;
    status_->setText(sel.isEmpty() ? S("页面") : sel.join(QStringLiteral(", ")));
}

namespace {

bool toNum(const QString &s, double &out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}

bool toColor(const QString &s, QColor &out, bool allowNone)
{
    if (s.trimmed().isEmpty()) {
        if (!allowNone)
            return false;
        out = QColor();
        return true;
    }
    QColor c(s.trimmed());
    if (!c.isValid())
        return false;
    out = c;
    return true;
}

bool setObjectProp(ReportObject &o, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("name")) {
        if (v.trimmed().isEmpty())
            return false;
        o.name = v.trimmed();
    } else if (key == QLatin1String("left") || key == QLatin1String("top") || key == QLatin1String("width") ||
               key == QLatin1String("height")) {
        if (!toNum(v, n) || n < 0)
            return false;
        if (key == QLatin1String("left"))
            o.rect.moveLeft(n);
        else if (key == QLatin1String("top"))
            o.rect.moveTop(n);
        else if (key == QLatin1String("width"))
            o.rect.setWidth(n);
        else
            o.rect.setHeight(n);
    } else if (key == QLatin1String("text")) {
        o.text = v;
    } else if (key == QLatin1String("fontName")) {
        o.fontName = v.trimmed();
    } else if (key == QLatin1String("fontSize")) {
        if (!toNum(v, n) || n <= 0 || n > 400)
            return false;
        o.fontSize = n;
    } else if (key == QLatin1String("bold")) {
        o.bold = on;
    } else if (key == QLatin1String("italic")) {
        o.italic = on;
    } else if (key == QLatin1String("underline")) {
        o.underline = on;
    } else if (key == QLatin1String("color")) {
        return toColor(v, o.color, false);
    } else if (key == QLatin1String("fill")) {
        return toColor(v, o.fill, true);
    } else if (key == QLatin1String("frameColor")) {
        return toColor(v, o.frameColor, false);
    } else if (key == QLatin1String("hAlign")) {
        o.hAlign = v == QLatin1String("haCenter") ? Qt::AlignHCenter : v == QLatin1String("haRight") ? Qt::AlignRight : Qt::AlignLeft;
    } else if (key == QLatin1String("vAlign")) {
        o.vAlign = v == QLatin1String("vaCenter") ? Qt::AlignVCenter : v == QLatin1String("vaBottom") ? Qt::AlignBottom : Qt::AlignTop;
    } else if (key == QLatin1String("wordWrap")) {
        o.wordWrap = on;
    } else if (key == QLatin1String("stretch")) {
        o.stretch = v == QLatin1String("smActualHeight") ? ReportObject::ActualHeight
                  : v == QLatin1String("smMaxHeight")    ? ReportObject::MaxHeight
                                                         : ReportObject::NoStretch;
    } else if (key == QLatin1String("formatKind")) {
        o.formatKind = v.trimmed();
    } else if (key == QLatin1String("formatStr")) {
        o.formatStr = v;
    } else if (key == QLatin1String("frame")) {
        bool ok = false;
        const int f = v.trimmed().toInt(&ok);
        if (!ok || f < 0 || f > 15)
            return false;
        o.frameLines = f;
    } else if (key == QLatin1String("frameWidth")) {
        if (!toNum(v, n) || n < 0 || n > 50)
            return false;
        o.frameWidth = n;
    } else if (key == QLatin1String("diagonal")) {
        o.diagonal = on;
    } else if (key == QLatin1String("fileLink")) {
        o.fileLink = v.trimmed();
    } else if (key == QLatin1String("keepAspect")) {
        o.keepAspect = on;
    } else if (key == QLatin1String("barType")) {
        o.barType = v.trimmed();
    } else if (key == QLatin1String("showText")) {
        o.showText = on;
    } else if (key == QLatin1String("visible")) {
        o.visible = on;
    } else if (key == QLatin1String("visibleExpr")) {
        o.visibleExpr = v.trimmed();
    }
    return true;
}

bool setBandProp(ReportBand &b, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("name")) {
        if (v.trimmed().isEmpty())
            return false;
        b.name = v.trimmed();
    } else if (key == QLatin1String("height")) {
        if (!toNum(v, n) || n < 0)
            return false;
        b.height = n;
    } else if (key == QLatin1String("dataSet")) {
        b.dataSet = v.trimmed();
    } else if (key == QLatin1String("masterDetail")) {
        b.masterDetail = v.trimmed();
    } else if (key == QLatin1String("condition")) {
        b.condition = v.trimmed();
    } else if (key == QLatin1String("stretched")) {
        b.stretched = on;
    } else if (key == QLatin1String("startNewPage")) {
        b.startNewPage = on;
    } else if (key == QLatin1String("reprintOnNewPage")) {
        b.reprintOnNewPage = on;
    } else if (key == QLatin1String("visible")) {
        b.visible = on;
    } else if (key == QLatin1String("visibleExpr")) {
        b.visibleExpr = v.trimmed();
    }
    return true;
}

bool setPageProp(ReportTemplate &t, ReportPage &p, const QString &key, const QString &v, bool on)
{
    double n = 0;
    if (key == QLatin1String("reportName")) {
        t.name = v.trimmed();
    } else if (key == QLatin1String("paper")) {
        for (const PaperInfo &pi : Papers)
            if (v == QLatin1String(pi.name)) {
                p.paperWidth = pi.w;
                p.paperHeight = pi.h;
                p.paperSize = pi.code;
            }
    } else if (key == QLatin1String("name")) {
        p.name = v.trimmed();
    } else if (key == QLatin1String("landscape")) {
        p.landscape = on;
    } else if (key == QLatin1String("paperSize")) {
        bool ok = false;
        const int s = v.trimmed().toInt(&ok);
        if (!ok || s < 0)
            return false;
        p.paperSize = s;
    } else {
        if (!toNum(v, n) || n < 0 || n > 5000)
            return false;
        if (key == QLatin1String("paperWidth"))
            p.paperWidth = qMax(n, 10.0);
        else if (key == QLatin1String("paperHeight"))
            p.paperHeight = qMax(n, 10.0);
        else if (key == QLatin1String("leftMargin"))
            p.leftMargin = n;
        else if (key == QLatin1String("rightMargin"))
            p.rightMargin = n;
        else if (key == QLatin1String("topMargin"))
            p.topMargin = n;
        else if (key == QLatin1String("bottomMargin"))
            p.bottomMargin = n;
    }
    return true;
}

}  // namespace

void TfrmRPDesigner::inspectorChanged(int row)
{
    if (row < 0 || row >= inspectorKeys_.size() || !curPage())
        return;
    const QString key = inspectorKeys_[row];
    QTableWidgetItem *it = inspector_->item(row, 1);
    const QString value = it->text();
    const bool on = it->checkState() == Qt::Checked;
    const QString label = inspector_->item(row, 0)->text();
    QStringList sel = selectedNames();
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    int b = -1, o = -1;
    if (!sel.isEmpty())
        locate(sel.first(), b, o);
    bool ok;
    if (b >= 0 && o >= 0) {
        ReportObject &ob = p.bands[b].objects[o];
        const QString old = ob.name;
        ok = setObjectProp(ob, key, value, on);
        if (ok && key == QLatin1String("name") && ob.name != old) {
            int bb, oo;
            if (locate(ob.name, bb, oo))
                ok = false;  // names stay unique
            sel.replace(0, ob.name);
        }
        if (ok && ob.rect.bottom() > p.bands[b].height)
            p.bands[b].height = ob.rect.bottom();
    } else if (b >= 0) {
        ok = setBandProp(p.bands[b], key, value, on);
        if (ok && key == QLatin1String("name") && p.bands[b].name != sel.first()) {
            int bb, oo;
            if (locate(p.bands[b].name, bb, oo))
                ok = false;
            sel.replace(0, p.bands[b].name);
        }
    } else {
        ok = setPageProp(t, p, key, value, on);
    }
    if (!ok) {
        Msg::info(S("属性值无效：") + label);
        QTimer::singleShot(0, this, [this] { fillInspector(); });
        return;
    }
    inInspector_ = true;
    pushChange(t, S("修改属性") + label, sel);
    inInspector_ = false;
}

// ---------------------------------------------------------------------------
// Menu commands.

void TfrmRPDesigner::updateTitle()
{
    QString t = S("报表设计器");
    if (!fileName_.isEmpty())
        t += QStringLiteral(" - ") + QFileInfo(fileName_).fileName();
    if (isModified())
        t += QStringLiteral(" *");
    setWindowTitle(t);
}

bool TfrmRPDesigner::isModified() const { return !undo_->isClean(); }

bool TfrmRPDesigner::loadData(const QByteArray &fr3, const QString &fileName)
{
    ReportTemplate t;
    QString why;
    if (!t.load(fr3, &why)) {
        Msg::info(S("不是有效的报表文件") + (fileName.isEmpty() ? QString() : S("：") + QFileInfo(fileName).fileName()) +
                  (why.isEmpty() ? QString() : S("\n") + why));
        return false;
    }
    if (t.pages.isEmpty()) {
        ReportPage p;
        p.name = QStringLiteral("Page1");
        t.pages.append(p);
    }
    for (ReportPage &p : t.pages)
        std::stable_sort(p.bands.begin(), p.bands.end(), [](const ReportBand &a, const ReportBand &b) { return a.top < b.top; });
    fileName_ = fileName;
    page_ = 0;
    undo_->clear();
    setTemplate(t, {});
    if (pgc_->currentIndex() == 1)
        showPreview();
    return true;
}

bool TfrmRPDesigner::loadFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::info(S("无法读取报表文件：") + QFileInfo(fileName).fileName());
        return false;
    }
    return loadData(f.readAll(), fileName);
}

bool TfrmRPDesigner::saveFile(const QString &fileName)
{
    QString why;
    if (!tmpl_.saveFile(fileName, &why)) {
        Msg::info(S("无法保存报表文件：") + QFileInfo(fileName).fileName() + (why.isEmpty() ? QString() : S("\n") + why));
        return false;
    }
    fileName_ = fileName;
    undo_->setClean();
    updateTitle();
    return true;
}

void TfrmRPDesigner::mniNewReportClick()
{
    maybeSave();
    ReportTemplate t;
    ReportPage p;
    p.name = QStringLiteral("Page1");
    t.pages.append(p);
    fileName_.clear();
    page_ = 0;
    undo_->clear();
    setTemplate(t, {});
}

void TfrmRPDesigner::mniNewPageClick()
{
    ReportTemplate t = tmpl_;
    ReportPage p;
    p.name = uniqueName(QStringLiteral("Page"));
    t.pages.append(p);
    page_ = int(t.pages.size()) - 1;
    pushChange(t, S("新建页"));
}

void TfrmRPDesigner::mniNewDialogClick() { Msg::info(S("报表模板不含对话框页，请使用报表页。")); }

void TfrmRPDesigner::mniOpenClick()
{
    const QString path = openFileName() ? openFileName()(this) : QString();
    if (path.isEmpty())
        return;
    maybeSave();
    loadFile(path);
}

void TfrmRPDesigner::mniSaveClick()
{
    // A template opened from the database carries only its file's name.
    if (fileName_.isEmpty() || !QFileInfo(fileName_).isAbsolute())
        mniSaveAsClick();
    else
        saveFile(fileName_);
}

void TfrmRPDesigner::mniSaveAsClick()
{
    QString suggested = fileName_;
    if (suggested.isEmpty())
        suggested = (tmpl_.name.isEmpty() ? S("报表") : tmpl_.name) + QStringLiteral(".fr3");
    QString path = saveFileName() ? saveFileName()(this, suggested) : QString();
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    saveFile(path);
}

void TfrmRPDesigner::mniPreviewClick() { pgc_->setCurrentIndex(1); }

void TfrmRPDesigner::mniPageSettingsClick()
{
    pgc_->setCurrentIndex(0);
    selectNames({});
    inspector_->setVisible(true);
    inspector_->setFocus();
}

void TfrmRPDesigner::maybeSave()
{
    if (isModified() && Msg::ask(S("报表已修改，是否保存？")))
        mniSaveClick();
}

void TfrmRPDesigner::mniExitClick()
{
    maybeSave();
    QDialog::accept();
}

void TfrmRPDesigner::reject()
{
    // The window's close button; Esc does not close the designer.
    maybeSave();
    QDialog::reject();
}

void TfrmRPDesigner::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmRPDesigner::mniUndoClick() { undo_->undo(); }
void TfrmRPDesigner::mniRedoClick() { undo_->redo(); }

void TfrmRPDesigner::mniCopyClick()
{
    clip_.clear();
    if (const ReportPage *p = curPage())
        for (const ReportBand &b : p->bands)
            for (const ReportObject &o : b.objects)
                if (selectedNames().contains(o.name))
                    clip_.append(o);
}

void TfrmRPDesigner::mniCutClick()
{
    mniCopyClick();
    if (!clip_.isEmpty())
        mniDeleteClick();
}

void TfrmRPDesigner::mniPasteClick()
{
    if (clip_.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    int bi = -1, dummy;
    const QStringList sel = selectedNames();
    if (!sel.isEmpty())
        locate(sel.first(), bi, dummy);
    if (bi < 0) {
        if (p.bands.isEmpty()) {
            Msg::info(S("请先添加一个带区。"));
            return;
        }
        bi = 0;
    }
    QStringList names;
    for (ReportObject o : clip_) {
        // A copy steps two grid squares aside under a new name.
        QString prefix = o.name;
        while (!prefix.isEmpty() && prefix.back().isDigit())
            prefix.chop(1);
        o.name = uniqueIn(t, prefix.isEmpty() ? QStringLiteral("Memo") : prefix);
        ReportBand &b = t.pages[page_].bands[bi];
        o.rect.translate(Grid * 2, Grid * 2);
        if (o.rect.bottom() > b.height)
            o.rect.moveTop(qMax(0.0, b.height - o.rect.height()));
        b.objects.append(o);
        names << o.name;
    }
    pushChange(t, S("粘贴"), names);
}

void TfrmRPDesigner::mniDeleteClick()
{
    const QStringList sel = selectedNames();
    if (sel.isEmpty() || !curPage())
        return;
    ReportTemplate t = tmpl_;
    ReportPage &p = t.pages[page_];
    for (int b = int(p.bands.size()) - 1; b >= 0; --b) {
        if (sel.contains(p.bands[b].name)) {
            p.bands.removeAt(b);
            continue;
        }
        auto &objs = p.bands[b].objects;
        objs.erase(std::remove_if(objs.begin(), objs.end(), [&](const ReportObject &o) { return sel.contains(o.name); }), objs.end());
    }
    pushChange(t, S("删除"), {});
}

void TfrmRPDesigner::mniSelectAllClick()
{
    QStringList names;
    if (const ReportPage *p = curPage())
        for (const ReportBand &b : p->bands)
            for (const ReportObject &o : b.objects)
                names << o.name;
    selectNames(names);
}

void TfrmRPDesigner::mniGroupClick()
{
    // The template format has no groups: the selected objects of one band
    // are put into a rectangle drawn around them instead.
    const QStringList sel = selectedNames();
    int b0 = -1, dummy;
    QRectF box;
    for (const QString &n : sel) {
        int b, o;
        if (!locate(n, b, o) || o < 0)
            continue;
        if (b0 >= 0 && b != b0) {
            Msg::info(S("只能组合同一带区中的对象。"));
            return;
        }
        b0 = b;
        box = box.isNull() ? tmpl_.pages[page_].bands[b].objects[o].rect : box.united(tmpl_.pages[page_].bands[b].objects[o].rect);
    }
    Q_UNUSED(dummy);
    if (b0 < 0 || sel.size() < 2) {
        Msg::info(S("请选择要组合的多个对象。"));
        return;
    }
    ReportTemplate t = tmpl_;
    ReportObject r;
    r.kind = ReportObject::Rect;
    r.name = uniqueName(QStringLiteral("Group"));
    r.frameLines = 15;
    r.rect = box;
    t.pages[page_].bands[b0].objects.prepend(r);
    pushChange(t, S("组合"), QStringList(sel) << r.name);
}

void TfrmRPDesigner::mniUngroupClick()
{
    const QStringList sel = selectedNames();
    ReportTemplate t = tmpl_;
    bool changed = false;
    for (ReportBand &b : t.pages[page_].bands)
        for (int i = int(b.objects.size()) - 1; i >= 0; --i)
            if (sel.contains(b.objects[i].name) && b.objects[i].name.startsWith(QLatin1String("Group"))) {
                b.objects.removeAt(i);
                changed = true;
            }
    if (changed)
        pushChange(t, S("取消组合"), {});
}

QString TfrmRPDesigner::askText(const QString &caption, const QString &label, const QString &value, bool *ok)
{
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgInput"));
    dlg.setWindowTitle(caption);
    dlg.setLabelText(label);
    dlg.setTextValue(value);
    *ok = Modal::exec(&dlg) == QDialog::Accepted;
    return dlg.textValue();
}

void TfrmRPDesigner::editText(const QString &name)
{
    int b, o;
    if (!locate(name, b, o) || o < 0)
        return;
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgText"));
    dlg.setWindowTitle(S("编辑文本"));
    dlg.setLabelText(S("文本（[ ] 中为表达式）："));
    dlg.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dlg.setTextValue(tmpl_.pages[page_].bands[b].objects[o].text);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.textValue() == tmpl_.pages[page_].bands[b].objects[o].text)
        return;
    ReportTemplate t = tmpl_;
    t.pages[page_].bands[b].objects[o].text = dlg.textValue();
    pushChange(t, S("编辑文本"), {name});
}

int TfrmRPDesigner::findText(const QString &text)
{
    QStringList names;
    if (const ReportPage *p = curPage(); p && !text.isEmpty())
        for (const ReportBand &b : p->bands)
            for (const ReportObject &o : b.objects)
                if (o.text.contains(text, Qt::CaseInsensitive))
                    names << o.name;
    selectNames(names);
    status_->setText(S("找到 %1 个对象").arg(names.size()));
    return int(names.size());
}

int TfrmRPDesigner::replaceText(const QString &from, const QString &to)
{
    if (from.isEmpty())
        return 0;
    ReportTemplate t = tmpl_;
    QStringList names;
    for (ReportPage &p : t.pages)
        for (ReportBand &b : p.bands)
            for (ReportObject &o : b.objects)
                if (o.text.contains(from, Qt::CaseInsensitive)) {
                    o.text.replace(from, to, Qt::CaseInsensitive);
                    names << o.name;
                }
    if (!names.isEmpty())
        pushChange(t, S("替换"), names);
    status_->setText(S("替换了 %1 个对象").arg(names.size()));
    return int(names.size());
}

void TfrmRPDesigner::mniFindClick()
{
    bool ok = false;
    const QString text = askText(S("查找"), S("查找内容："), QString(), &ok);
    if (!ok || text.isEmpty())
        return;
    if (findText(text) == 0)
        Msg::info(S("没有找到“") + text + S("”。"));
}

void TfrmRPDesigner::mniReplaceClick()
{
    bool ok = false;
    const QString from = askText(S("替换"), S("查找内容："), QString(), &ok);
    if (!ok || from.isEmpty())
        return;
    const QString to = askText(S("替换"), S("替换为："), QString(), &ok);
    if (!ok)
        return;
    if (replaceText(from, to) == 0)
        Msg::info(S("没有找到“") + from + S("”。"));
}

void TfrmRPDesigner::alignSelected(const QString &how)
{
    const QStringList sel = selectedNames();
    ReportTemplate t = tmpl_;
    QRectF ref;
    bool haveRef = false;
    for (const QString &n : sel) {
        int b, o;
        if (!locate(n, b, o) || o < 0)
            continue;
        QRectF &r = t.pages[page_].bands[b].objects[o].rect;
        if (!haveRef) {
            ref = r;
            haveRef = true;
            continue;
        }
        if (how == QLatin1String("left"))
            r.moveLeft(ref.left());
        else if (how == QLatin1String("right"))
            r.moveRight(ref.right());
        else if (how == QLatin1String("top"))
            r.moveTop(ref.top());
        else if (how == QLatin1String("bottom"))
            r.moveBottom(ref.bottom());
        if (r.top() < 0)
            r.moveTop(0);
    }
    if (sel.size() > 1)
        pushChange(t, S("对齐"), sel);
}

void TfrmRPDesigner::mniDataClick()
{
    dataTree_->setVisible(true);
    findChild<QAction *>(QStringLiteral("mniDataTree"))->setChecked(true);
    if (dataTree_->topLevelItemCount() > 0) {
        dataTree_->setCurrentItem(dataTree_->topLevelItem(0));
        dataTree_->expandItem(dataTree_->topLevelItem(0));
    }
    dataTree_->setFocus();
}

void TfrmRPDesigner::mniVariablesClick()
{
    dataTree_->setVisible(true);
    findChild<QAction *>(QStringLiteral("mniDataTree"))->setChecked(true);
    for (int i = 0; i < dataTree_->topLevelItemCount(); ++i)
        if (dataTree_->topLevelItem(i)->data(0, Qt::UserRole + 2).toString() == QLatin1String("variables")) {
            dataTree_->setCurrentItem(dataTree_->topLevelItem(i));
            dataTree_->scrollToItem(dataTree_->topLevelItem(i));
        }
    dataTree_->setFocus();
}

void TfrmRPDesigner::mniStylesClick()
{
    Msg::info(S("报表模板不使用样式表：字体、颜色和边框在对象检查器中逐个设置。"));
}

void TfrmRPDesigner::mniOptionsClick()
{
    Msg::info(S("网格：%1 像素（约 1 毫米），移动和调整大小时对齐网格。\n方向键移动选中的对象，Shift+方向键调整大小。").arg(Grid));
}

void TfrmRPDesigner::mniBandUpClick()
{
    const QStringList sel = selectedNames();
    int b, o;
    if (sel.isEmpty() || !locate(sel.first(), b, o) || o >= 0 || b == 0)
        return;
    ReportTemplate t = tmpl_;
    t.pages[page_].bands.swapItemsAt(b, b - 1);
    pushChange(t, S("带区上移"), {sel.first()});
}

void TfrmRPDesigner::mniBandDownClick()
{
    const QStringList sel = selectedNames();
    int b, o;
    if (sel.isEmpty() || !locate(sel.first(), b, o) || o >= 0 || b + 1 >= tmpl_.pages[page_].bands.size())
        return;
    ReportTemplate t = tmpl_;
    t.pages[page_].bands.swapItemsAt(b, b + 1);
    pushChange(t, S("带区下移"), {sel.first()});
}

void TfrmRPDesigner::mniAboutClick()
{
    Msg::info(S("报表设计器\n设计 .fr3 报表模板：带区、文本、线条、矩形、图片和条码；\n从数据树拖动字段到带区上插入数据。"));
}

void TfrmRPDesigner::pageTabChanged(int index)
{
    if (index < 0 || index == page_ || index >= tmpl_.pages.size())
        return;
    page_ = index;
    rebuildScene({});
}

void TfrmRPDesigner::tabChanged(int index)
{
    if (index == 1)
        showPreview();
}

void TfrmRPDesigner::showPreview()
{
    // The same engine the windows print with lays out the saved form of the
    // template, so the preview is what will print.
    delete preview_;
    preview_ = nullptr;
    report_ = std::make_unique<Report>();
    report_->loadFromData(tmpl_.save());
    for (const DataSet &d : dataSets_)
        report_->addDataSet(d);
    report_->prepare();
    preview_ = new ReportPreview(report_.get(), previewHost_);
    preview_->setWindowFlags(Qt::Widget);
    if (auto *close = preview_->findChild<QPushButton *>(QStringLiteral("btnClose")))
        close->hide();
    previewHost_->layout()->addWidget(preview_);
    preview_->show();
}
