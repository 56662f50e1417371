/*
 * A dialog where a report template is designed: every edit goes through the DesignDoc, which holds
 * the template and its undo stack, and the doc's changed signal brings the page tabs, canvas,
 * report tree, inspector, status line and title up to date in docChanged. Data sets come as record
 * sets (dataSets_) or as bare field lists (fieldLists_). They are merged with the global names to
 * fill the data tree. Switching to the second tab rebuilds a Report from the saved form of the
 * template and shows it, and the preview lives only until the next rebuild or the destructor.
 */
#include "RPDesignerFrm.h"

#include "widgets/FileChooser.h"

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

// Delegates with an empty source map, so the data tree starts with the global names only.
TfrmRPDesigner::TfrmRPDesigner(QWidget *parent) : TfrmRPDesigner(DataSources(), parent) {}

TfrmRPDesigner::TfrmRPDesigner(const DataSources &sources, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRPDesigner"));
    // Closing hides the dialog without deleting it, so its lifetime stays with whoever created or
    // parents it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    doc_ = new DesignDoc(this);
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
    // The menu bar is looked up by the object name that buildMenus gives it, so this line has to
    // come after buildMenus.
    top->setMenuBar(findChild<QMenuBar *>(QStringLiteral("mnuDesigner")));
    // view_ is set in buildDesignPage above; the doc calls this each time a change is pushed, so
    // undo can bring back the selection.
    doc_->selection = [this] { return view_->selectedNames(); };
    connect(doc_, &DesignDoc::changed, this, &TfrmRPDesigner::docChanged);
    connect(pgc_, &QTabWidget::currentChanged, this, &TfrmRPDesigner::tabChanged);
    QUndoStack *undo = doc_->undoStack();
    connect(undo, &QUndoStack::cleanChanged, this, &TfrmRPDesigner::updateTitle);
    // Actions are found by object name; a name with no action is skipped silently.
    auto enable = [this](const char *name, bool on) {
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(on);
    };
    connect(undo, &QUndoStack::canUndoChanged, this, [enable](bool on) { enable("mniUndo", on); });
    connect(undo, &QUndoStack::canRedoChanged, this, [enable](bool on) { enable("mniRedo", on); });
    // The data tree is filled once here, after all sources are in, so even an empty source map
    // leaves it filled with the global names.
    addDataSources(sources);
    fillDataTree();
    // docChanged is connected before this reset, so any changed signal it sends reaches the views.
    mniNewReportClick();
    // The stack's canUndoChanged and canRedoChanged fire only when a value flips, so the starting
    // state is set by hand.
    enable("mniUndo", false);
    enable("mniRedo", false);
    resize(1100, 760);
}

// The destructor body runs before report_ is freed and before the children are deleted by the
// QObject base, so the preview has to go first, while its report still exists.
TfrmRPDesigner::~TfrmRPDesigner()
{
    // The preview shows the report: it goes first.
    delete preview_;
    preview_ = nullptr;
    // Cutting these connections keeps signals sent while doc_, its stack and the canvas are
    // destroyed from calling slots of a half-destroyed dialog.
    disconnect(doc_, nullptr, this, nullptr);
    disconnect(doc_->undoStack(), nullptr, this, nullptr);
    disconnect(view_, nullptr, this, nullptr);
}

// Thin accessors over the document and the canvas.
const ReportTemplate &TfrmRPDesigner::templ() const { return doc_->templ(); }
bool TfrmRPDesigner::isModified() const { return doc_->isModified(); }
QUndoStack *TfrmRPDesigner::undoStack() const { return doc_->undoStack(); }
QGraphicsScene *TfrmRPDesigner::scene() const { return view_->scene(); }
QGraphicsView *TfrmRPDesigner::view() const { return view_; }
int TfrmRPDesigner::currentPage() const { return doc_->page(); }
QStringList TfrmRPDesigner::selectedNames() const { return view_->selectedNames(); }
void TfrmRPDesigner::selectNames(const QStringList &names) { view_->selectNames(names); }

// ---------------------------------------------------------------------------
// The views follow the template.

void TfrmRPDesigner::docChanged(const QStringList &selection)
{
    const ReportTemplate &t = doc_->templ();
    {
        // The blocker keeps tab removal, renaming and setCurrentIndex from sending currentChanged
        // back as a page switch.
        const QSignalBlocker block(pages_);
        // Surplus tabs are dropped from the end; the rest are renamed in place or appended, so
        // three pages give three tabs whatever count there was before.
        while (pages_->count() > t.pages.size())
            pages_->removeTab(pages_->count() - 1);
        for (int i = 0; i < t.pages.size(); ++i) {
            // Unnamed pages get a one-based numbered caption, so page index 0 shows number 1.
            const QString caption = t.pages[i].name.isEmpty() ? S("第%1页").arg(i + 1) : t.pages[i].name;
            if (i < pages_->count())
                pages_->setTabText(i, caption);
            else
                pages_->addTab(caption);
        }
        pages_->setCurrentIndex(doc_->page());
    }
    view_->showPage(selection);
    rebuildReportTree();
    inspector_->refill();
    // The status line lists what the canvas actually selected, which can be fewer names than were
    // asked for.
    status_->setText(selection.isEmpty() ? S("页面") : view_->selectedNames().join(QStringLiteral(", ")));
    updateTitle();
}

// The tree is rebuilt from scratch for every change, and each band and object item is parented
// under its page.
void TfrmRPDesigner::rebuildReportTree()
{
    const ReportTemplate &t = doc_->templ();
    reportTree_->clear();
    auto *root = new QTreeWidgetItem(reportTree_, {t.name.isEmpty() ? S("报表") : t.name});
    for (int i = 0; i < t.pages.size(); ++i) {
        const ReportPage &p = t.pages[i];
        auto *pi = new QTreeWidgetItem(root, {p.name.isEmpty() ? S("第%1页").arg(i + 1) : p.name});
        for (const ReportBand &b : p.bands) {
            auto *bi = new QTreeWidgetItem(pi, {b.name});
            // Only items of the page being shown carry their name as data, because selection by
            // name works on the current page only.
            if (i == doc_->page())
                bi->setData(0, Qt::UserRole, b.name);
            for (const ReportObject &o : b.objects) {
                auto *oi = new QTreeWidgetItem(bi, {o.name});
                if (i == doc_->page())
                    oi->setData(0, Qt::UserRole, o.name);
            }
        }
    }
    reportTree_->expandAll();
}

void TfrmRPDesigner::selectionChanged()
{
    // An empty selection means the page itself, and the status line names the page in that case.
    inspector_->fill();
    const QStringList sel = view_->selectedNames();
    status_->setText(sel.isEmpty() ? S("页面") : sel.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// Data sets.

void TfrmRPDesigner::addDataSources(const DataSources &sources)
{
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        // Each source is either a record set, which becomes a full data set, or a field list,
        // which is kept by name only.
        if (const auto *rs = std::get_if<RecordSet *>(&it.value())) {
            addDataSet(it.key(), *rs);
        } else {
            fieldLists_.insert(it.key(), std::get<QStringList>(it.value()));
            fillDataTree();
        }
    }
}

void TfrmRPDesigner::addDataSet(const DataSet &ds)
{
    // Once a name comes with rows, its field-only entry is dropped.
    fieldLists_.remove(ds.name);
    for (DataSet &d : dataSets_)
        if (d.name.compare(ds.name, Qt::CaseInsensitive) == 0) {
            d = ds;
            fillDataTree();
            return;
        }
    dataSets_.append(ds);
    fillDataTree();
}

// Order of the list: data sets with rows first, then field-only sets, then global names; a name
// already listed, in any case, is skipped.
QStringList TfrmRPDesigner::dataSetNames() const
{
    QStringList names;
    for (const DataSet &d : dataSets_)
        names << d.name;
    for (auto it = fieldLists_.begin(); it != fieldLists_.end(); ++it)
        if (!names.contains(it.key(), Qt::CaseInsensitive))
            names << it.key();
    for (const QString &g : globalDataSetNames())
        if (!names.contains(g, Qt::CaseInsensitive))
            names << g;
    return names;
}

void TfrmRPDesigner::fillDataTree()
{
    // A throwaway Report is used only to look data sets up by name the same way the engine does.
    Report probe;
    for (const DataSet &d : dataSets_)
        probe.addDataSet(d);
    QVector<QPair<QString, QStringList>> sets;
    for (const QString &n : dataSetNames()) {
        // A name's fields are its known field list followed by the field names of its record set,
        // when it has one.
        QStringList fields = fieldLists_.value(n);
        if (const DataSet *ds = probe.dataSet(n); ds && ds->rs)
            for (int i = 0; i < ds->rs->fieldCount(); ++i)
                fields << ds->rs->fieldName(i);
        sets.append({n, fields});
    }
    dataTree_->fill(sets);
}

// ---------------------------------------------------------------------------
// Commands.

QString TfrmRPDesigner::addBand(ReportBand::Type type) { return doc_->addBand(type); }

QString TfrmRPDesigner::addObject(ReportObject::Kind kind, const QString &bandName, const QPointF &at, const QString &text)
{
    return doc_->addObject(kind, bandName, at, text);
}

QString TfrmRPDesigner::insertField(const QString &expression, const QString &bandName, const QPointF &at)
{
    return doc_->insertField(expression, bandName, at);
}

void TfrmRPDesigner::insertIntoText(const QString &text) { doc_->insertIntoText(text); }

void TfrmRPDesigner::updateTitle()
{
    QString t = S("报表设计器");
    if (!fileName_.isEmpty())
        t += QStringLiteral(" - ") + QFileInfo(fileName_).fileName();
    // The star follows the undo stack's clean state through isModified.
    if (isModified())
        t += QStringLiteral(" *");
    setWindowTitle(t);
}

bool TfrmRPDesigner::loadData(const QByteArray &fr3, const QString &fileName)
{
    ReportTemplate t;
    QString why;
    // A failed parse shows the file's name and the parser's reason when either is known, and
    // leaves the current template untouched.
    if (!t.load(fr3, &why)) {
        Msg::info(S("不是有效的报表文件") + (fileName.isEmpty() ? QString() : S("：") + QFileInfo(fileName).fileName()) +
                  (why.isEmpty() ? QString() : S("\n") + why));
        return false;
    }
    // A template with no pages gets one, so there is always a current page to show.
    if (t.pages.isEmpty()) {
        ReportPage p;
        p.name = QStringLiteral("Page1");
        t.pages.append(p);
    }
    // Bands are ordered by their top; stable_sort keeps bands with equal tops in their file order.
    for (ReportPage &p : t.pages)
        std::stable_sort(p.bands.begin(), p.bands.end(), [](const ReportBand &a, const ReportBand &b) { return a.top < b.top; });
    fileName_ = fileName;
    doc_->reset(t);
    // If the preview tab is open, it is rebuilt for the template just loaded.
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
    if (!doc_->templ().saveFile(fileName, &why)) {
        Msg::info(S("无法保存报表文件：") + QFileInfo(fileName).fileName() + (why.isEmpty() ? QString() : S("\n") + why));
        return false;
    }
    fileName_ = fileName;
    // setClean marks the saved state; cleanChanged fires only if the state flips, so the title is
    // refreshed explicitly too.
    doc_->undoStack()->setClean();
    updateTitle();
    return true;
}

void TfrmRPDesigner::mniNewReportClick()
{
    // Whatever the user answers, the template below replaces the current one.
    maybeSave();
    ReportTemplate t;
    ReportPage p;
    p.name = QStringLiteral("Page1");
    t.pages.append(p);
    fileName_.clear();
    doc_->reset(t);
}

void TfrmRPDesigner::mniNewPageClick() { doc_->addPage(); }

void TfrmRPDesigner::mniNewDialogClick() { Msg::info(S("报表模板不含对话框页，请使用报表页。")); }

void TfrmRPDesigner::mniOpenClick()
{
    FileChooser::Request r;
    r.caption = S("打开报表");
    r.filter = S("fr3 报表文件(*.fr3)");
    r.suffix = QStringLiteral("fr3");
    // The chooser comes before maybeSave, so cancelling it leaves the unsaved template alone.
    const QString path = FileChooser::open(this, r);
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
        suggested = (doc_->templ().name.isEmpty() ? S("报表") : doc_->templ().name) + QStringLiteral(".fr3");
    FileChooser::Request r;
    r.caption = S("保存报表");
    r.filter = S("fr3 报表文件(*.fr3)");
    r.suffix = QStringLiteral("fr3");
    r.selected = suggested;
    QString path = FileChooser::save(this, r);
    if (path.isEmpty())
        return;
    // Only a name with no suffix at all gets ".fr3": "report.v2" has the suffix "v2" and is saved
    // as given.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    saveFile(path);
}

// Switching the tab calls tabChanged, which builds the preview.
void TfrmRPDesigner::mniPreviewClick() { pgc_->setCurrentIndex(1); }

void TfrmRPDesigner::mniPageSettingsClick()
{
    pgc_->setCurrentIndex(0);
    // Clearing the selection makes the page the subject of the inspector.
    selectNames({});
    inspector_->setVisible(true);
    inspector_->setFocus();
}

void TfrmRPDesigner::maybeSave()
{
    // Declining, or cancelling the save dialog that mniSaveClick may open, still lets the caller
    // go on.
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
    // QDialog would treat Esc as reject and close; it is swallowed here.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmRPDesigner::mniUndoClick() { doc_->undoStack()->undo(); }
void TfrmRPDesigner::mniRedoClick() { doc_->undoStack()->redo(); }

void TfrmRPDesigner::mniCopyClick()
{
    clip_.clear();
    const QStringList sel = selectedNames();
    // The clipboard keeps objects in the template's order, not the order of selection; selected
    // band names match no object and are left out.
    if (const ReportPage *p = doc_->curPage())
        for (const ReportBand &b : p->bands)
            for (const ReportObject &o : b.objects)
                if (sel.contains(o.name))
                    clip_.append(o);
}

void TfrmRPDesigner::mniCutClick()
{
    mniCopyClick();
    // Deleting only when something was copied keeps a cut of bands alone from removing them.
    if (!clip_.isEmpty())
        mniDeleteClick();
}

// The clipboard outlives the paste, so the same objects can be pasted again.
void TfrmRPDesigner::mniPasteClick() { doc_->paste(clip_); }

void TfrmRPDesigner::mniDeleteClick() { doc_->removeSelected(); }

void TfrmRPDesigner::mniSelectAllClick()
{
    QStringList names;
    // Only objects are selected, never bands.
    if (const ReportPage *p = doc_->curPage())
        for (const ReportBand &b : p->bands)
            for (const ReportObject &o : b.objects)
                names << o.name;
    selectNames(names);
}

void TfrmRPDesigner::mniGroupClick() { doc_->groupSelected(); }

void TfrmRPDesigner::mniUngroupClick() { doc_->ungroupSelected(); }

void TfrmRPDesigner::mniBringToFrontClick() { doc_->orderSelected(true); }

void TfrmRPDesigner::mniSendToBackClick() { doc_->orderSelected(false); }

void TfrmRPDesigner::setZoom(int percent)
{
    view_->setZoom(percent);
    // The combo box shows the zoom the view actually took; the blocker keeps that update from
    // firing the combo's own signals.
    const QSignalBlocker block(zoom_);
    const int i = zoom_->findData(view_->zoom());
    if (i >= 0)
        zoom_->setCurrentIndex(i);
    else
        zoom_->setEditText(QStringLiteral("%1%").arg(view_->zoom()));
}

void TfrmRPDesigner::mniZoomInClick()
{
    // The next step of the list, or a quarter more beyond it.
    const int z = view_->zoom();
    // Assumes the list's data ascends: the first entry above the current zoom wins; above every
    // entry the zoom grows by 100 points.
    for (int i = 0; i < zoom_->count(); ++i)
        if (zoom_->itemData(i).toInt() > z)
            return setZoom(zoom_->itemData(i).toInt());
    setZoom(z + 100);
}

void TfrmRPDesigner::mniZoomOutClick()
{
    const int z = view_->zoom();
    // Scans from the end for the largest entry below the current zoom; below every entry it
    // halves, so 30 becomes 15.
    for (int i = zoom_->count() - 1; i >= 0; --i)
        if (zoom_->itemData(i).toInt() < z)
            return setZoom(zoom_->itemData(i).toInt());
    setZoom(z / 2);
}

QString TfrmRPDesigner::askText(const QString &caption, const QString &label, const QString &value, bool *ok)
{
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgInput"));
    dlg.setWindowTitle(caption);
    dlg.setLabelText(label);
    dlg.setTextValue(value);
    *ok = Modal::exec(&dlg) == QDialog::Accepted;
    // The text is returned even on cancel; callers check ok.
    return dlg.textValue();
}

void TfrmRPDesigner::editText(const QString &name)
{
    int b, o;
    // Nothing happens for a name that isn't found, or that doesn't resolve to an object (o below
    // zero).
    if (!doc_->locate(name, b, o) || o < 0)
        return;
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgText"));
    dlg.setWindowTitle(S("编辑文本"));
    dlg.setLabelText(S("文本（[ ] 中为表达式）："));
    dlg.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dlg.setTextValue(doc_->curPage()->bands[b].objects[o].text);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return;
    doc_->setText(name, dlg.textValue());
}

int TfrmRPDesigner::findText(const QString &text)
{
    QStringList names;
    // The match ignores case; empty text matches nothing, so the selection is cleared and the
    // count is 0.
    if (const ReportPage *p = doc_->curPage(); p && !text.isEmpty())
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
    const int n = doc_->replaceText(from, to);
    status_->setText(S("替换了 %1 个对象").arg(n));
    return n;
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
    // An empty replacement is accepted and deletes the found text.
    const QString to = askText(S("替换"), S("替换为："), QString(), &ok);
    if (!ok)
        return;
    if (replaceText(from, to) == 0)
        Msg::info(S("没有找到“") + from + S("”。"));
}

void TfrmRPDesigner::alignSelected(const QString &how) { doc_->alignSelected(how); }

void TfrmRPDesigner::mniDataClick()
{
    findChild<QAction *>(QStringLiteral("mniDataTree"))->setChecked(true);
    dataTree_->showPart(QStringLiteral("datasets"));
}

void TfrmRPDesigner::mniVariablesClick()
{
    findChild<QAction *>(QStringLiteral("mniDataTree"))->setChecked(true);
    dataTree_->showPart(QStringLiteral("variables"));
}

void TfrmRPDesigner::mniStylesClick()
{
    Msg::info(S("报表模板不使用样式表：字体、颜色和边框在对象检查器中逐个设置。"));
}

void TfrmRPDesigner::mniOptionsClick()
{
    // Grid is the snapping step in pixels that the canvas uses.
    Msg::info(S("网格：%1 像素（约 1 毫米），移动和调整大小时对齐网格。\n方向键移动选中的对象，Shift+方向键调整大小。").arg(Grid));
}

// Negative moves the current band one place up, positive one place down.
void TfrmRPDesigner::mniBandUpClick() { doc_->moveBand(-1); }

void TfrmRPDesigner::mniBandDownClick() { doc_->moveBand(1); }

void TfrmRPDesigner::mniAboutClick()
{
    Msg::info(S("报表设计器\n设计 .fr3 报表模板：带区、文本、线条、矩形、图片和条码；\n从数据树拖动字段到带区上插入数据。"));
}

void TfrmRPDesigner::tabChanged(int index)
{
    // Index 1 is the preview tab added in the constructor.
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
    // Saving and reloading makes the engine read exactly what a saved file would hold.
    report_->loadFromData(doc_->templ().save());
    // Only data sets with rows are given to the engine; field-only sets have no data to lay out.
    for (const DataSet &d : dataSets_)
        report_->addDataSet(d);
    report_->prepare();
    preview_ = new ReportPreview(report_.get(), previewHost_);
    // Qt::Widget embeds the preview inside the tab instead of opening it as a window.
    preview_->setWindowFlags(Qt::Widget);
    // Inside a tab there is nothing to close, so the button is hidden when the preview has one.
    if (auto *close = preview_->findChild<QPushButton *>(QStringLiteral("btnClose")))
        close->hide();
    previewHost_->layout()->addWidget(preview_);
    preview_->show();
}
