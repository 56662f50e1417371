/*
 * Edits stored grid layouts: a DicGrid row holds a grid's options, sum row and formula, and its
 * DicGrids rows hold its columns. Choosing a grid through the shared GridID popup loads the row
 * into style_, locates it in cdsDicGrid_, fills the unbound controls, renumbers and loads the
 * columns and rebuilds the preview. Saving applies the column rows first, then writes the unbound
 * controls into the DicGrid row, applies it and reloads style_. A rejected apply marks the title
 * as protected. The field and sum dialogs store their own changes and then reload the grid without
 * asking.
 */
#include "GridStyleFrm.h"

#include "core/LineFormula.h"
#include "shell/EditSession.h"

#include "ChooseGridIDFrm.h"
#include "SetFieldFrm.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "shell/EditWindows.h"
#include "shell/Launch.h"
#include "shell/Modules.h"
#include "widgets/Bindings.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// column names the DicGrid column, the check box (chk plus column) and the TDicGrid member read by
// optionOf.
struct OptionBox {
    const char *column;
    const char *caption;
};
// The option check boxes, in the order of the page.
constexpr OptionBox kOptions[] = {
    {"FlatFlag", "Flat风格"},          {"Editing", "编辑状态"},         {"RowSelect", "整行选择"},
    {"AutoFitColWidths", "自动填充列宽"}, {"EhAutoSortMarking", "分类功能"}, {"EhMultiSortMarking", "标题排序"},
    {"EhShowRecNo", "记录序号列"},       {"EhSortLocal", "本地分类"},       {"EhDrawMemoText", "富文本显示"},
    {"EhRowHighlight", "被选行高亮"},     {"EhDialogFind", "查询窗口"},       {"EhFixed3D", "3D效果"},
    {"EhColumnMove", "列可移动"},        {"STFilter", "过滤功能"},          {"MultiTitle", "多行标题"},
    {"OneStyle", "唯一用户，当前风格属于："},
};

// Reads the TDicGrid member named by a column through a table of member pointers that is built
// once. A name missing from the table gives false, so every kOptions column must be listed there
// or its box always shows unchecked.
bool optionOf(const TDicGrid &s, const QString &c)
{
    static const QHash<QString, bool TDicGrid::*> members = {
        {QStringLiteral("FlatFlag"), &TDicGrid::FlatFlag},
        {QStringLiteral("Editing"), &TDicGrid::Editing},
        {QStringLiteral("RowSelect"), &TDicGrid::RowSelect},
        {QStringLiteral("AutoFitColWidths"), &TDicGrid::AutoFitColWidths},
        {QStringLiteral("EhAutoSortMarking"), &TDicGrid::EhAutoSortMarking},
        {QStringLiteral("EhMultiSortMarking"), &TDicGrid::EhMultiSortMarking},
        {QStringLiteral("EhShowRecNo"), &TDicGrid::EhShowRecNo},
        {QStringLiteral("EhSortLocal"), &TDicGrid::EhSortLocal},
        {QStringLiteral("EhDrawMemoText"), &TDicGrid::EhDrawMemoText},
        {QStringLiteral("EhRowHighlight"), &TDicGrid::EhRowHighlight},
        {QStringLiteral("EhDialogFind"), &TDicGrid::EhDialogFind},
        {QStringLiteral("EhFixed3D"), &TDicGrid::EhFixed3D},
        {QStringLiteral("EhColumnMove"), &TDicGrid::EhColumnMove},
        {QStringLiteral("STFilter"), &TDicGrid::STFilter},
        {QStringLiteral("MultiTitle"), &TDicGrid::MultiTitle},
        {QStringLiteral("OneStyle"), &TDicGrid::OneStyle},
    };
    const auto m = members.value(c);
    return m ? s.*m : false;
}

// Builds a named line edit; read-only ones only ever display values from the chosen layout.
QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// Base window title; the editing and protected markers are appended to it.
QString caption() { return QString::fromUtf8(TfrmGridStyle::kCaption); }
}  // namespace

TfrmGridStyle::TfrmGridStyle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGridStyle"));
    setWindowTitle(caption());
    setFocusPolicy(Qt::StrongFocus);

    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    // A null member function gives a command with no action, and nullopt flags pass through unset.
    auto cmd = [this](const char *name, const char *caption, void (TfrmGridStyle::*fn)(), std::optional<bool> browse,
                      std::optional<bool> edit) {
        return C{QLatin1String(name), QString::fromUtf8(caption), fn ? std::function<void()>([this, fn] { (this->*fn)(); }) : nullptr,
                 browse, edit};
    };
    bar_->declare({cmd("btnNew", "新建 &N", nullptr, std::nullopt, std::nullopt),
                   cmd("btnEdit", "编辑 &E", &TfrmGridStyle::btnEditClick, true, false),
                   cmd("btnSave", "保存 &S", &TfrmGridStyle::btnSaveClick, false, true),
                   cmd("btnField", "显隐 &F", &TfrmGridStyle::btnFieldClick, false, true),
                   cmd("btnSum", "合计 &U", &TfrmGridStyle::btnSumClick, false, true),
                   cmd("btnPreview", "预览 &V", nullptr, std::nullopt, std::nullopt),
                   cmd("btnAdmin", "后台 &A", &TfrmGridStyle::btnAdminClick, true, false),
                   cmd("btnHelp", "帮助 &H", &TfrmGridStyle::btnHelpClick, true, true),
                   cmd("btnClose", "关闭 &C", &TfrmGridStyle::btnCloseClick, true, true)});
    // These buttons start hidden; F12 shows the admin button.
    for (const char *name : {"btnNew", "btnPreview", "btnAdmin"})
        bar_->setButtonVisible(QLatin1String(name), false);

    cdsDicGrid_ = new RecordSet(this, QStringLiteral("cdsDicGrid"));
    // While a layout is edited it stays the chosen one; leaving asks first.
    session_ = new EditSession(this, cdsDicGrid_, QStringLiteral("当前表格样式尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] {
                                    // The session is ended first, then both record sets drop their
                                    // pending changes, so chooseGrid's own leave check has nothing
                                    // left to ask about.
                                    session_->end();
                                    cdsDicGrid_->cancelAll();
                                    cdsDicGrids_->cancelAll();
                                    chooseGrid(gridId_);
                                }});
    cdsDicGrid_->setTable(QStringLiteral("DicGrid"));
    cdsDicGrids_ = new RecordSet(this, QStringLiteral("cdsDicGrids"));
    cdsDicGrids_->setTable(QStringLiteral("DicGrids"));
    cdsPreview_ = new RecordSet(this, QStringLiteral("cdsPreview"));
    // The binder covers only the formula memo. The other controls are filled by fillFields and
    // written back by writeDicGridRow.
    binder_ = new DataBinder(cdsDicGrid_, this);

    // Page 基本设置.
    pgcStyle_ = new QTabWidget(this);
    pgcStyle_->setObjectName(QStringLiteral("pgcStyle"));
    auto *tsBasic = new QWidget;
    tsBasic->setObjectName(QStringLiteral("tsBasic"));
    auto *g = new QGridLayout(tsBasic);
    auto label = [tsBasic](const char *t) { return new QLabel(QString::fromUtf8(t), tsBasic); };
    // Its drop-down opens the GridID popup instead of a list of its own.
    cbbShowText_ = new GridChooserCombo(tsBasic);
    cbbShowText_->setObjectName(QStringLiteral("cbbShowText"));
    cbbShowText_->setMinimumWidth(180);
    connect(cbbShowText_, &GridChooserCombo::dropDown, this, &TfrmGridStyle::openChooser);
    // Table, grid and form names and the colour text are always read-only.
    edtTableName_ = lineEdit(tsBasic, "edtTableName", true);
    edtGridName_ = lineEdit(tsBasic, "edtGridName", true);
    edtFormName_ = lineEdit(tsBasic, "edtFormName", true);
    edtEhFootText_ = lineEdit(tsBasic, "edtEhFootText");
    edtEhSumList_ = lineEdit(tsBasic, "edtEhSumList");
    edtEhSumListCol_ = lineEdit(tsBasic, "edtEhSumListCol", true);
    edtFrozenCols_ = lineEdit(tsBasic, "edtFrozenCols");
    chkSumList_ = new QCheckBox(QStringLiteral("显示合计行"), tsBasic);
    chkSumList_->setObjectName(QStringLiteral("chkSumList"));
    btnSumColor_ = new QPushButton(tsBasic);
    btnSumColor_->setObjectName(QStringLiteral("btnSumColor"));
    btnSumColor_->setFixedWidth(40);
    connect(btnSumColor_, &QPushButton::clicked, this, &TfrmGridStyle::btnSumColorClick);
    btnUnify_ = new QPushButton(QStringLiteral("统一"), tsBasic);
    btnUnify_->setObjectName(QStringLiteral("btnUnify"));
    connect(btnUnify_, &QPushButton::clicked, this, &TfrmGridStyle::btnUnifyClick);

    g->addWidget(label("表名[中文]"), 0, 0);
    g->addWidget(cbbShowText_, 0, 1);
    g->addWidget(label("表名[英文]"), 0, 2);
    g->addWidget(edtTableName_, 0, 3);
    g->addWidget(label("网格名称"), 0, 4);
    g->addWidget(edtGridName_, 0, 5);
    g->addWidget(label("所属窗体"), 0, 6);
    g->addWidget(edtFormName_, 0, 7);
    g->addWidget(chkSumList_, 1, 0);
    g->addWidget(label("合计文本"), 1, 1);
    g->addWidget(edtEhFootText_, 1, 2);
    g->addWidget(label("合计文本列号"), 1, 3);
    g->addWidget(edtEhSumList_, 1, 4);
    g->addWidget(label("合计行颜色"), 1, 5);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(btnSumColor_);
    colourRow->addWidget(edtEhSumListCol_);
    colourRow->addWidget(btnUnify_);
    g->addLayout(colourRow, 1, 6);
    g->addWidget(label("冻结列号"), 1, 7);
    g->addWidget(edtFrozenCols_, 1, 8);
    int i = 0;
    // The boxes fill the grid from row 2, eight per row, so the 16 options take rows 2 and 3. The
    // ninth option, index 8, lands in row 3, column 0. checks_ is keyed by column name for
    // fillFields and writeDicGridRow.
    for (const OptionBox &o : kOptions) {
        auto *c = new QCheckBox(QString::fromUtf8(o.caption), tsBasic);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(o.column));
        checks_.insert(QLatin1String(o.column), c);
        g->addWidget(c, 2 + i / 8, i % 8);
        ++i;
    }
    pgcStyle_->addTab(tsBasic, QStringLiteral("基本设置"));

    // Page 计算公式.
    auto *tsFormula = new QWidget;
    tsFormula->setObjectName(QStringLiteral("tsFormula"));
    auto *fl = new QVBoxLayout(tsFormula);
    memFormula_ = new QPlainTextEdit(tsFormula);
    memFormula_->setObjectName(QStringLiteral("memFormula"));
    fl->addWidget(memFormula_);
    binder_->bindMemo(memFormula_, QStringLiteral("Formula"));
    pgcStyle_->addTab(tsFormula, QStringLiteral("计算公式"));

    // The column grid, laid out by grid 1 with every column.
    dbgrdhDicGrids_ = new DataGrid(this, QStringLiteral("dbgrdhDicGrids"));
    dbgrdhDicGrids_->setRecordSet(cdsDicGrids_);
    // The column grid is laid out from grid 1 with AllColumns set on columnStyle_.
    columnStyle_.AllColumns = true;
    ApplyGridStyle(columnStyle_, dbgrdhDicGrids_, 1);
    dbgrdhDicGrids_->setReadOnly(true);

    // The preview.
    auto *previewBox = new QWidget(this);
    auto *pl = new QVBoxLayout(previewBox);
    pl->setContentsMargins(0, 0, 0, 0);
    lblPreview_ = new QLabel(QStringLiteral("效果预览："), previewBox);
    lblPreview_->setObjectName(QStringLiteral("lblPreview"));
    pl->addWidget(lblPreview_);
    dbgrdhPreview_ = new DataGrid(previewBox, QStringLiteral("dbgrdhPreview"));
    dbgrdhPreview_->setRecordSet(cdsPreview_);
    dbgrdhPreview_->setReadOnly(true);
    pl->addWidget(dbgrdhPreview_, 1);
    // The preview menu's three actions are enabled only in edit state, by SetEdit.
    pmPreview_ = new QMenu(this);
    pmPreview_->setObjectName(QStringLiteral("pmPreview"));
    mniSaveWidth_ = pmPreview_->addAction(QStringLiteral("保存列宽 &S"), this, &TfrmGridStyle::mniSaveWidthClick);
    mniSaveWidth_->setObjectName(QStringLiteral("mniSaveWidth"));
    mniSetField_ = pmPreview_->addAction(QStringLiteral("显隐字段 &E"), this, &TfrmGridStyle::btnFieldClick);
    mniSetField_->setObjectName(QStringLiteral("mniSetField"));
    mniSetSum_ = pmPreview_->addAction(QStringLiteral("合计字体 &U"), this, &TfrmGridStyle::btnSumClick);
    mniSetSum_->setObjectName(QStringLiteral("mniSetSum"));
    QTableView *pv = dbgrdhPreview_->view();
    pv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click, mapped from viewport coordinates to the screen.
    connect(pv, &QWidget::customContextMenuRequested, this, [this, pv](const QPoint &p) { pmPreview_->popup(pv->viewport()->mapToGlobal(p)); });

    bottom_ = new BottomBar(this, QStringLiteral("TfrmGridStyle"));
    bottom_->setCountBlank();

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(bar_);
    lay->addWidget(pgcStyle_);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splGrids"));
    split->addWidget(dbgrdhDicGrids_);
    split->addWidget(previewBox);
    lay->addWidget(split, 1);
    lay->addWidget(bottom_);

    // Starts with the offered grids, a white sum colour (an invalid colour becomes white) and
    // browse state.
    loadGridList(false);
    setSumColor(QColor());
    SetDefault();
}

TfrmGridStyle::~TfrmGridStyle() = default;

void TfrmGridStyle::loadGridList(bool all)
{
    // all=true reads every grid, and false reads only those with ShowFlag=1. The chosen grid is
    // made current again when it is in the list.
    cdsDicGrid_->open(all ? QStringLiteral("select * from DicGrid") : QStringLiteral("select * from DicGrid where ShowFlag=1"));
    if (gridId_ >= 0)
        cdsDicGrid_->locate(QStringLiteral("GridID"), gridId_);
}

void TfrmGridStyle::openChooser()
{
    // The registered picker is used when the registry gives one; otherwise the shared instance is
    // used directly.
    auto *picker = qobject_cast<TfrmChooseGridID *>(Modules::ensurePicker(Modules::GridID));
    if (!picker)
        picker = TfrmChooseGridID::instance();
    picker->dropDown(cbbShowText_, [this](int id) { chooseGrid(id); });
}

void TfrmGridStyle::chooseGrid(int gridId, bool ask)
{
    // Another layout chosen while one is edited asks first; the window's own
    // refresh after a field or sum dialog stored its changes ends the edit.
    if (ask && !session_->leave())
        return;
    session_->end();
    TDicGrid rec;
    // A grid with no stored row still becomes the chosen one, with only its id set, so the
    // controls show the TDicGrid defaults.
    rec.AllColumns = true;
    if (!LoadDicGrid(rec, gridId))
        rec.GridID = gridId;
    gridId_ = gridId;
    style_ = rec;
    // A grid missing from the current list, for example one not offered, is found by re-reading
    // every grid.
    if (!cdsDicGrid_->locate(QStringLiteral("GridID"), gridId)) {
        loadGridList(true);
        cdsDicGrid_->locate(QStringLiteral("GridID"), gridId);
    }
    binder_->refresh();
    fillFields();
    loadColumns();
    buildPreview();
    SetDefault();
}

void TfrmGridStyle::fillFields()
{
    cbbShowText_->clear();
    // The combo holds only the chosen grid's text; choosing happens in the popup.
    cbbShowText_->addItem(style_.ShowText);
    edtTableName_->setText(style_.TableName);
    edtGridName_->setText(style_.GridName);
    edtFormName_->setText(style_.FormName);
    edtEhFootText_->setText(style_.EhFootText);
    edtEhSumList_->setText(QString::number(style_.EhSumList));
    // A negative EhSumList means no sum row: -1 unchecks the box, while the text still shows -1.
    chkSumList_->setChecked(style_.EhSumList >= 0);
    edtFrozenCols_->setText(QString::number(style_.FrozenCols));
    setSumColor(HtmlToColor(style_.EhSumListCol));
    for (auto it = checks_.begin(); it != checks_.end(); ++it)
        it.value()->setChecked(optionOf(style_, it.key()));
}

void TfrmGridStyle::setSumColor(const QColor &c)
{
    // An invalid colour, such as one from empty stored text, becomes white.
    sumColor_ = c.isValid() ? c : QColor(Qt::white);
    edtEhSumListCol_->setText(ColorToHtml(sumColor_));
    btnSumColor_->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(ColorToHtml(sumColor_)));
}

void TfrmGridStyle::loadColumns()
{
    cdsDicGrids_->open(QStringLiteral("select * from DicGrids where GridID=") + Sql::number(gridId_) + QStringLiteral(" order by ShowID"));
    // Positions become 1 … n in the order read, and are stored so.
    const int f = cdsDicGrids_->fieldIndex(QStringLiteral("ShowID"));
    for (int r = 0; r < cdsDicGrids_->rowCount(); ++r)
        if (cdsDicGrids_->value(r, f).toInt() != r + 1)
            cdsDicGrids_->setValue(r, f, r + 1);
    // Only renumbered rows are pending and applied; for example, ShowIDs 2, 5, 5 become 1, 2, 3. A
    // rejected apply is reported as a conflict.
    if (cdsDicGrids_->hasPending() && cdsDicGrids_->apply() != 0)
        conflict();
    cdsDicGrids_->first();
    bottom_->setCount(cdsDicGrids_->rowCount());
}

void TfrmGridStyle::buildPreview()
{
    TDicGrid rec;
    rec.AllColumns = true;
    // Rows of the grid's own table when the program knows it; otherwise an
    // empty set with the layout's fields.
    const TableDef *t = Schema::builtin().table(style_.TableName.trimmed());
    QString sql;
    if (t) {
        sql = QStringLiteral("select * from ") + t->name;
    } else {
        // Field names that are not plain identifiers are left out, since they are spliced into the
        // SQL text; a name containing a space is skipped. The "where 1=0" query gives the columns
        // with no rows.
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        QStringList parts;
        for (int r = 0; r < cdsDicGrids_->rowCount(); ++r) {
            const QString f = cdsDicGrids_->value(r, QStringLiteral("FieldName")).toString();
            if (ident.match(f).hasMatch())
                parts << QStringLiteral("'' as ") + f;
        }
        if (!parts.isEmpty())
            sql = QStringLiteral("select ") + parts.join(QLatin1Char(',')) + QStringLiteral(" where 1=0");
    }
    // With no query, or a failed open, the preview stays closed, but the layout is still applied
    // to it.
    if (sql.isEmpty())
        cdsPreview_->close();
    else if (!cdsPreview_->open(sql))
        cdsPreview_->close();
    dbgrdhPreview_->setRecordSet(cdsPreview_);
    // Laid out for gridId_ with a fresh TDicGrid that has AllColumns set, not with the controls'
    // unsaved values.
    ApplyGridStyle(rec, dbgrdhPreview_, gridId_);
    dbgrdhPreview_->setReadOnly(true);
}

void TfrmGridStyle::SetDefault()
{
    edit_ = false;
    // Ending the session releases the chosen layout; the option controls and the preview menu are
    // then locked.
    session_->end();
    bar_->setEditState(false);
    btnUnify_->setEnabled(false);
    btnSumColor_->setEnabled(false);
    for (QAction *a : {mniSaveWidth_, mniSetField_, mniSetSum_})
        a->setEnabled(false);
    for (QLineEdit *e : {edtEhFootText_, edtEhSumList_, edtFrozenCols_})
        e->setReadOnly(true);
    chkSumList_->setEnabled(false);
    for (QCheckBox *c : std::as_const(checks_))
        c->setEnabled(false);
    binder_->setReadOnly(true);
}

void TfrmGridStyle::SetEdit()
{
    edit_ = true;
    session_->begin(cdsDicGrid_->recNo());
    bar_->setEditState(true);
    btnUnify_->setEnabled(true);
    btnSumColor_->setEnabled(true);
    for (QAction *a : {mniSaveWidth_, mniSetField_, mniSetSum_})
        a->setEnabled(true);
    for (QLineEdit *e : {edtEhFootText_, edtEhSumList_, edtFrozenCols_})
        e->setReadOnly(false);
    chkSumList_->setEnabled(true);
    for (QCheckBox *c : std::as_const(checks_))
        c->setEnabled(true);
    binder_->setReadOnly(false);
}

bool TfrmGridStyle::needGrid()
{
    // A negative gridId_ means no grid has been chosen yet.
    if (gridId_ >= 0)
        return true;
    Msg::info(QStringLiteral("请先选择目标表。"), QString());
    return false;
}

void TfrmGridStyle::setCaptionMarker(const QString &marker)
{
    setWindowTitle(caption() + marker);
}

void TfrmGridStyle::btnEditClick()
{
    if (!needGrid())
        return;
    GridOptions o = dbgrdhDicGrids_->options();
    o.editing = true;
    dbgrdhDicGrids_->setOptions(o);
    dbgrdhDicGrids_->setReadOnly(false);
    // The editing marker is added to the title only once, however often Edit is pressed.
    if (!windowTitle().contains(editingMarker()))
        setCaptionMarker(editingMarker());
    SetEdit();
}

void TfrmGridStyle::conflict()
{
    Msg::warn(QStringLiteral("编辑冲突，保存操作被终止！"), QStringLiteral("警告"));
    // The protected marker replaces any editing marker in the title.
    setCaptionMarker(protectedMarker());
}

// Checks both number fields, then writes the unbound controls into the current DicGrid row without
// applying it. Sum row: a checked box with a negative number stores 1, an unchecked box stores -1,
// otherwise the typed number is kept; so checked with -1 gives 1, and unchecked with 4 gives -1.
// Numbers are truncated, so 2.7 frozen columns stores 2.
bool TfrmGridStyle::writeDicGridRow()
{
    const auto sumList = Sql::number(edtEhSumList_->text());
    const auto frozen = Sql::number(edtFrozenCols_->text());
    // On a bad number the message names the first bad text and nothing is written.
    if (!sumList || !frozen) {
        Msg::info(Sql::badNumberMessage(!sumList ? edtEhSumList_->text() : edtFrozenCols_->text()));
        return false;
    }
    int n = int(sumList->toDouble());
    if (chkSumList_->isChecked()) {
        if (n < 0)
            n = 1;
    } else {
        n = -1;
    }
    edtEhSumList_->setText(QString::number(n));
    RecordSet *rs = cdsDicGrid_;
    rs->setValue(QStringLiteral("EhFootText"), edtEhFootText_->text());
    for (auto it = checks_.begin(); it != checks_.end(); ++it)
        rs->setValue(it.key(), it.value()->isChecked() ? 1 : 0);
    rs->setValue(QStringLiteral("EhSumList"), n);
    rs->setValue(QStringLiteral("EhSumListCol"), ColorToHtml(sumColor_));
    rs->setValue(QStringLiteral("FrozenCols"), int(frozen->toDouble()));
    return true;
}

void TfrmGridStyle::btnSaveClick()
{
    if (!needGrid())
        return;
    // Numbers are checked before anything is stored.
    if (!Sql::number(edtEhSumList_->text()) || !Sql::number(edtFrozenCols_->text())) {
        // Called only for its bad-number message; nothing is stored.
        writeDicGridRow();
        return;
    }
    // A line formula the documents would refuse at every save is refused here.
    if (edtTableName_->text().trimmed().compare(QStringLiteral("TQuos"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (!LineFormula::check(memFormula_->toPlainText(), &error)) {
            Msg::info(error);
            pgcStyle_->setCurrentWidget(memFormula_->parentWidget());
            memFormula_->setFocus();
            return;
        }
    }
    // Columns are applied first. A rejection stops before the DicGrid row is touched, and the edit
    // state stays.
    if (cdsDicGrids_->apply() != 0) {
        conflict();
        return;
    }
    dbgrdhDicGrids_->setReadOnly(true);
    setCaptionMarker(QString());
    // The current DicGrid row must still be the chosen grid; otherwise the options would be
    // written into another grid's layout.
    if (cdsDicGrid_->recNo() < 0 || cdsDicGrid_->value(QStringLiteral("GridID")).toInt() != gridId_) {
        conflict();
        return;
    }
    // The bound formula is posted first, then the unbound controls are written, then the row is
    // stored in one apply.
    binder_->post();
    writeDicGridRow();
    if (cdsDicGrid_->apply() != 0) {
        conflict();
        return;
    }
    TDicGrid rec;
    rec.AllColumns = true;
    // style_ is reloaded from the stored row, so the next fillFields shows what was saved.
    if (LoadDicGrid(rec, gridId_))
        style_ = rec;
    SetDefault();
    buildPreview();
}

void TfrmGridStyle::btnFieldClick()
{
    if (!needGrid())
        return;
    auto *dlg = new TfrmSetGridField(gridId_, this);
    const int id = gridId_;
    // The dialog runs modally and stores its own changes; on OK the same grid is reloaded with ask
    // false, which ends the current edit.
    dlg->setOnOk([this, id] { chooseGrid(id, false); });
    Modal::exec(dlg);
}

void TfrmGridStyle::btnSumClick()
{
    if (!needGrid())
        return;
    auto *dlg = new TfrmSetSumField(gridId_, this);
    const int id = gridId_;
    dlg->setOnOk([this, id] { chooseGrid(id, false); });
    Modal::exec(dlg);
}

void TfrmGridStyle::btnHelpClick() { Launch::helpFile(); }

void TfrmGridStyle::btnCloseClick() { closeTabWindow(this); }

void TfrmGridStyle::btnAdminClick() { loadGridList(true); }

void TfrmGridStyle::btnUnifyClick()
{
    // The colour text is copied into every DicGrid row loaded, not only the chosen one. The rows
    // change in cdsDicGrid_ only; nothing is applied here.
    const QString colour = edtEhSumListCol_->text();
    const int f = cdsDicGrid_->fieldIndex(QStringLiteral("EhSumListCol"));
    for (int r = 0; r < cdsDicGrid_->rowCount(); ++r)
        cdsDicGrid_->setValue(r, f, colour);
}

void TfrmGridStyle::btnSumColorClick()
{
    auto *dlg = new QColorDialog(sumColor_, this);
    dlg->setObjectName(QStringLiteral("dlgSumColor"));
    // Only an accepted dialog changes the colour; the dialog is deleted afterwards either way.
    if (Modal::exec(dlg) == QDialog::Accepted)
        setSumColor(dlg->currentColor());
    dlg->deleteLater();
}

void TfrmGridStyle::mniSaveWidthClick()
{
    // Preview columns are the layout rows in order.
    const QVector<GridColumn> &cols = dbgrdhPreview_->columns();
    const int f = cdsDicGrids_->fieldIndex(QStringLiteral("Width"));
    const int tb = cdsDicGrids_->fieldIndex(QStringLiteral("TitleButton"));
    QHeaderView *h = dbgrdhPreview_->view()->horizontalHeader();
    for (int i = 0; i < cols.size() && i < cdsDicGrids_->rowCount(); ++i) {
        if (h->isSectionHidden(i))
            continue;  // a hidden column keeps its stored width
        int w = h->sectionSize(i);
        if (cdsDicGrids_->value(i, tb).toInt() == 1)
            w -= 10;  // the title button's share is added again on apply
        cdsDicGrids_->setValue(i, f, w);
    }
}

void TfrmGridStyle::FormShow()
{
    // Runs once, on the first show: it sets browse state and starts the window's tips.
    SetDefault();
    bottom_->tips()->start(QStringLiteral("GridStyle"), 8000);
}

void TfrmGridStyle::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // shown_ keeps later shows from running FormShow again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// F12 toggles admin mode. The first press shows the admin button. The next press, if the session
// allows leaving, hides it, goes back to the offered grids and reloads the chosen grid's columns
// and preview.
void TfrmGridStyle::FormKeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_F12)
        return;
    const QString admin = QStringLiteral("btnAdmin");
    if (!bar_->isButtonVisible(admin)) {
        bar_->setButtonVisible(admin, true);
        return;
    }
    if (!session_->leave())
        return;
    bar_->setButtonVisible(admin, false);
    loadGridList(false);
    if (gridId_ >= 0) {
        loadColumns();
        buildPreview();
    }
    SetDefault();
}

void TfrmGridStyle::keyPressEvent(QKeyEvent *e)
{
    // The window takes strong focus, so it receives F12 itself; all other keys go to QWidget.
    if (e->key() == Qt::Key_F12) {
        FormKeyDown(e);
        return;
    }
    QWidget::keyPressEvent(e);
}
