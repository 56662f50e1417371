// The designer window's pages, menus and toolbars.
#include "RPDesignerFrm.h"

#include "RPDesignerCanvas.h"
#include "RPDesignerDataTree.h"
#include "RPDesignerDefs.h"
#include "RPDesignerDoc.h"
#include "RPDesignerInspector.h"

#include "core/Messages.h"
#include "reports/ReportPreview.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

using namespace Reports;
using namespace RPDesigner;

// Builds the design page from top to bottom: a toolbar, then a splitter with the data and report
// trees on the left, the page tabs, canvas and status line in the centre, and the inspector on the
// right. It stores these widgets in toolbar_, zoom_, dataTree_, reportTree_, pages_, view_,
// status_ and inspector_. buildMenus connects its View toggles and its ruler and guide actions to
// those members, so this method has to run first.
QWidget *TfrmRPDesigner::buildDesignPage()
{
    auto *page = new QWidget(this);
    auto *vl = new QVBoxLayout(page);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(2);

    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("tbDesign"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Kept so that the View menu's toolbar toggle can show and hide it.
    toolbar_ = bar;
    // Each KindInfos entry gets one insert action. The kind is copied into the lambda, so the
    // action does not refer to the loop variable.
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
    // InstantPopup opens the band menu on any click, because the button has no action of its own.
    bandBtn->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandBtn);
    bandMenu->setObjectName(QStringLiteral("pmAddBand"));
    // Built from the same BandInfos table as the Report menu's band submenu in buildMenus, so both
    // offer the same bands. Their object names differ only in prefix: actBand here, mniBand there.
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
    // Each entry pairs an object name and a caption with the word passed to alignSelected, which
    // is one of left, right, top or bottom.
    for (const AlignAct &al : {AlignAct{"actAlignLeft", "左对齐", "left"}, AlignAct{"actAlignRight", "右对齐", "right"},
                               AlignAct{"actAlignTop", "顶对齐", "top"}, AlignAct{"actAlignBottom", "底对齐", "bottom"}}) {
        QAction *a = bar->addAction(S(al.caption));
        a->setObjectName(QLatin1String(al.name));
        const QString how = QLatin1String(al.how);
        connect(a, &QAction::triggered, this, [this, how] { alignSelected(how); });
    }
    bar->addSeparator();
    zoom_ = new QComboBox(bar);
    zoom_->setObjectName(QStringLiteral("cbbDesignZoom"));
    zoom_->setEditable(true);
    zoom_->setToolTip(S("缩放"));
    // Each item's data holds the bare percentage, e.g. 150 for the text "150%". The activated
    // handler passes that number to setZoom.
    for (int z : {50, 75, 100, 150, 200, 300})
        zoom_->addItem(QStringLiteral("%1%").arg(z), z);
    zoom_->setCurrentText(QStringLiteral("100%"));
    // Typed values are applied by the editingFinished handler below and are never added to the
    // list.
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    connect(zoom_, &QComboBox::activated, this, [this](int i) { setZoom(zoom_->itemData(i).toInt()); });
    connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // Typed text is parsed leniently: " 125 %" loses its sign, is trimmed and reads as 125.
        // Text that is not a number, or is zero or negative such as "abc" or "0", makes setZoom
        // receive the canvas's current zoom instead. view_ is only assigned further down this
        // method, but the lambda reads it when editing ends.
        const int z = zoom_->currentText().remove(QLatin1Char('%')).trimmed().toInt(&ok);
        setZoom(ok && z > 0 ? z : view_->zoom());
    });
    bar->addWidget(zoom_);
    vl->addWidget(bar);

    auto *split = new QSplitter(page);
    split->setObjectName(QStringLiteral("splDesign"));
    auto *left = new QWidget(split);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(S("数据树"), left));
    dataTree_ = new DataTree(left);
    // A field chosen in the data tree goes to insertField as an expression; chosen text goes to
    // insertIntoText.
    connect(dataTree_, &DataTree::fieldChosen, this, [this](const QString &expr) { insertField(expr); });
    connect(dataTree_, &DataTree::textChosen, this, &TfrmRPDesigner::insertIntoText);
    ll->addWidget(dataTree_, 3);
    ll->addWidget(new QLabel(S("报表树"), left));
    reportTree_ = new QTreeWidget(left);
    reportTree_->setObjectName(QStringLiteral("tvReport"));
    reportTree_->setHeaderHidden(true);
    // Clicking a row selects the object named in that row's column-0 UserRole data. Rows with no
    // stored name are ignored.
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
    // The tab index goes straight to DesignDoc::setPage, so the tab order has to match the page
    // order in the document.
    connect(pages_, &QTabBar::currentChanged, doc_, &DesignDoc::setPage);
    cl->addWidget(pages_);
    // The canvas works on the same DesignDoc as the inspector and the page tabs.
    view_ = new DesignCanvas(doc_, center);
    // The canvas's selection edits, text-edit requests and zoom changes are routed to frame slots.
    // Its status text goes to the status label.
    connect(view_, &DesignCanvas::selectionEdited, this, &TfrmRPDesigner::selectionChanged);
    connect(view_, &DesignCanvas::textEditRequested, this, &TfrmRPDesigner::editText);
    connect(view_, &DesignCanvas::zoomChanged, this, &TfrmRPDesigner::setZoom);
    cl->addWidget(view_, 1);
    status_ = new QLabel(center);
    status_->setObjectName(QStringLiteral("lblStatus"));
    connect(view_, &DesignCanvas::status, status_, &QLabel::setText);
    cl->addWidget(status_);

    inspector_ = new Inspector(doc_, split);
    // The inspector calls these providers each time it fills, reading the canvas's selected names
    // and the frame's data set names. An unset provider is treated as an empty list.
    inspector_->selection = [this] { return view_->selectedNames(); };
    inspector_->dataSetNames = [this] { return dataSetNames(); };
    split->addWidget(left);
    split->addWidget(center);
    split->addWidget(inspector_);
    // Only the centre pane (index 1) grows when the window resizes. The starting widths are 200,
    // 640 and 260 for the trees, the centre and the inspector.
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
    // Adds a menu action, connects it to a frame slot and also adds it to the frame itself. With
    // WidgetWithChildrenShortcut, its key then works while focus is anywhere inside the frame. An
    // empty key sequence sets no shortcut.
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
    // Standard sequences such as QKeySequence::New resolve to the platform's usual keys.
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
    act(edit, "mniBringToFront", "置于顶层(&O)", &TfrmRPDesigner::mniBringToFrontClick);
    act(edit, "mniSendToBack", "置于底层(&K)", &TfrmRPDesigner::mniSendToBackClick);
    edit->addSeparator();
    act(edit, "mniFind", "查找(&F)...", &TfrmRPDesigner::mniFindClick, QKeySequence::Find);
    act(edit, "mniReplace", "替换(&E)...", &TfrmRPDesigner::mniReplaceClick, QKeySequence(Qt::CTRL | Qt::Key_H));

    QMenu *report = menu("mnuReport", "报表(&R)");
    act(report, "mniData", "数据(&D)...", &TfrmRPDesigner::mniDataClick);
    act(report, "mniVariables", "变量(&V)...", &TfrmRPDesigner::mniVariablesClick);
    act(report, "mniStyles", "样式(&S)...", &TfrmRPDesigner::mniStylesClick);
    act(report, "mniOptions", "选项(&O)...", &TfrmRPDesigner::mniOptionsClick);
    report->addSeparator();
    // Mirrors the toolbar's band button from the same BandInfos table, under mniBand object names.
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
    // Mirrors the toolbar's insert actions from KindInfos, under mniInsert object names.
    for (const KindInfo &k : KindInfos) {
        QAction *a = objs->addAction(S(k.caption));
        a->setObjectName(QStringLiteral("mniInsert") + QLatin1String(k.id));
        const ReportObject::Kind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] { addObject(kind); });
    }
    act(report, "mniBandUp", "带区上移", &TfrmRPDesigner::mniBandUpClick);
    act(report, "mniBandDown", "带区下移", &TfrmRPDesigner::mniBandDownClick);

    QMenu *view = menu("mnuView", "查看(&V)");
    // Each toggle starts checked to match its widget, which starts shown. Its toggled signal
    // drives QWidget::setVisible directly, so the widget has to exist before this runs.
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
    view->addSeparator();
    // Zoom in and zoom out follow the same pattern as act: the frame also holds each action, so
    // the keys work with focus anywhere inside it.
    QAction *zin = view->addAction(S("放大(&I)"));
    zin->setObjectName(QStringLiteral("mniZoomIn"));
    zin->setShortcut(QKeySequence::ZoomIn);
    zin->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(zin);
    connect(zin, &QAction::triggered, this, &TfrmRPDesigner::mniZoomInClick);
    QAction *zout = view->addAction(S("缩小(&Z)"));
    zout->setObjectName(QStringLiteral("mniZoomOut"));
    zout->setShortcut(QKeySequence::ZoomOut);
    zout->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(zout);
    connect(zout, &QAction::triggered, this, &TfrmRPDesigner::mniZoomOutClick);
    // Rulers and guides start checked and only switch the canvas display. They are not added to
    // the frame and have no shortcut.
    QAction *rulers = view->addAction(S("标尺(&U)"));
    rulers->setObjectName(QStringLiteral("mniRulers"));
    rulers->setCheckable(true);
    rulers->setChecked(true);
    connect(rulers, &QAction::toggled, this, [this](bool on) {
        view_->setRulers(on);
    });
    QAction *guides = view->addAction(S("参考线(&G)"));
    guides->setObjectName(QStringLiteral("mniGuides"));
    guides->setCheckable(true);
    guides->setChecked(true);
    connect(guides, &QAction::toggled, this, [this](bool on) {
        view_->setGuides(on);
    });

    QMenu *help = menu("mnuHelp", "帮助(&H)");
    act(help, "mniAbout", "关于报表设计器(&A)...", &TfrmRPDesigner::mniAboutClick);
}
