/*
 * Maintains the extra-charge rate templates (DicCalc) in a grid on the first page, and the single
 * formula row (DicFjCaption) in bound line edits on the second page. SetDefault and SetEdit switch
 * between browse and edit state, keeping the edit session, the command bar and the grid's
 * read-only flag in step. Data is loaded by FormShow on the first show, not in the constructor.
 * When setChooser supplies a chooser, 选择&R or a double click hands the current template row to it
 * as a field map, and the dialog is accepted when the chooser returns true. Formulas are stored
 * only after each one translates through Charge::formulaSql.
 */
#include "FjCalcFrm.h"

#include "core/KernelUnit.h"
#include "shell/EditSession.h"

#include <QCloseEvent>

#include "PlusCharge.h"
#include "core/Database.h"
#include "core/DocumentSave.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "shell/BottomBar.h"
#include "shell/CommandBar.h"
#include "shell/WindowParts.h"
#include "spreadsheet/GridExport.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PrintGrid.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used as the title for both printing and exporting the grid.
const char *const kTitle = "附加费用列表";
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

TfrmFjCalc::TfrmFjCalc(QWidget *parent) : QDialog(parent)
{
    // The window deletes itself on close, so ShowFjCalc and ChooseFjCalc create each instance with
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmFjCalc"));
    setWindowTitle(QStringLiteral("附加费用设定"));
    resize(860, 520);
    // Neither record set is opened here; FormShow runs their queries.
    cds_ = new RecordSet(this, QStringLiteral("cdsDicCalc"));
    cds_->setTable(QStringLiteral("DicCalc"));
    captions_ = new RecordSet(this, QStringLiteral("cdsDicFjCaption"));
    captions_->setTable(QStringLiteral("DicFjCaption"));

    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    // Wraps a member-function pointer in a callable for the command bar. The two optionals go to
    // the bar as the command's browse and edit flags; select, print and export pass nullopt for
    // both.
    auto cmd = [this](const char *name, const char *caption, void (TfrmFjCalc::*fn)(), std::optional<bool> browse,
                      std::optional<bool> edit) {
        return C{QLatin1String(name), QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    bar_->declare({cmd("btnSelect", "选择&R", &TfrmFjCalc::btnSelectClick, std::nullopt, std::nullopt),
                   cmd("btnNew", "新增&A", &TfrmFjCalc::btnNewClick, true, false),
                   cmd("btnEdit", "编辑&E", &TfrmFjCalc::btnEditClick, true, false),
                   cmd("btnDel", "删除&D", &TfrmFjCalc::btnDelClick, false, true),
                   cmd("btnSave", "保存&S", &TfrmFjCalc::btnSaveClick, false, true),
                   cmd("btnPrint", "打印 &P", &TfrmFjCalc::btnPrintClick, std::nullopt, std::nullopt),
                   cmd("btnExport", "导出 &E", &TfrmFjCalc::btnExportClick, std::nullopt, std::nullopt),
                   cmd("btnQuit", "退出&C", &TfrmFjCalc::btnQuitClick, true, true)});
    // The rates are edited in the grid, row by row: closing with changes asks first.
    session_ = new EditSession(this, nullptr, QStringLiteral("费率设置尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] {
                                    // The discard branch of the session drops every pending
                                    // template change, then returns to browse state.
                                    cds_->cancelAll();
                                    SetDefault();
                                }});
    // 选择&R is declared first, so the separator placed before the bar's second action falls right
    // after it. Both stay hidden until setChooser supplies a chooser.
    selectAction_ = bar_->actionOf(QStringLiteral("btnSelect"));
    selectSpacer_ = bar_->insertSeparator(bar_->actions().value(1));
    selectAction_->setVisible(false);
    selectSpacer_->setVisible(false);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcFjCalc"));
    pages_->addTab(makeTemplatePage(), QStringLiteral("费率设置"));
    pages_->addTab(makeFormulaPage(), QStringLiteral("公式及界面"));
    bottom_ = new BottomBar(this, metaObject()->className());

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(pages_, 1);
    v->addWidget(bottom_);
    // Runs last because SetDefault uses session_, bar_ and grid_, which all exist by this point.
    SetDefault();
}

QWidget *TfrmFjCalc::makeTemplatePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCalc"));
    grid_ = new DataGrid(page, QStringLiteral("dbgrdhDicCalc"));
    ApplyGridStyle(grid_, 35);
    grid_->setRecordSet(cds_);
    // Without a chooser btnSelectClick returns at once, so a double click does nothing in
    // maintenance use.
    connect(grid_, &DataGrid::doubleClicked, this, [this] { btnSelectClick(); });
    auto *notes = new QLabel(QStringLiteral("1、用户可以自建费率条目；2、费率中的“名称”可以自定义；3、第一个被选择的费率则为默认值，"
                                            "新建报价项目时，即被自动引用到报价中；4、双击某费率项目即完成选择操作。"),
                             page);
    notes->setObjectName(QStringLiteral("lblCalcNotes"));
    notes->setWordWrap(true);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(grid_, 1);
    v->addWidget(notes);
    return page;
}

QWidget *TfrmFjCalc::makeFormulaPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFormula"));
    // Every line edit on this page is bound to a field of the single captions_ row.
    formulaBinder_ = new DataBinder(captions_, this);
    auto *g = new QGridLayout;
    const char *heads[] = {"序  号", "数值代码", "名      称", "计  算  公  式", "费率代码", "部分计算公式显示"};
    for (int c = 0; c < 6; ++c) {
        auto *h = new QLabel(QString::fromUtf8(heads[c]), page);
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, c);
    }
    for (int n = 1; n <= Charge::kLines; ++n) {
        g->addWidget(new QLabel(QStringLiteral("(%1)").arg(n), page), n, 0);
        g->addWidget(new QLabel(Charge::amountColumn(n), page), n, 1);
        // Captures n and g by reference; it is only called within the same iteration.
        auto edit = [&](const QString &field, int col) {
            auto *e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("edt") + field);
            formulaBinder_->bindText(e, field);
            g->addWidget(e, n, col);
        };
        edit(QStringLiteral("FjXM") + two(n), 2);
        if (Charge::hasFormula(n))
            edit(QStringLiteral("FjGS") + two(n), 3);
        if (Charge::shownRateLines().contains(n))
            g->addWidget(new QLabel(Charge::rateColumn(n).toLower(), page), n, 4);
        if (n != 1 && n != 4)
            edit(QStringLiteral("FjLY") + two(n), 5);
    }
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    auto *notes = new QLabel(QStringLiteral("1、公式必须为英文半角字符；2、“名称”及“部分计算公式显示”可以自动引用至报表中。"), page);
    notes->setObjectName(QStringLiteral("lblFormulaNotes"));
    notes->setWordWrap(true);
    auto *btnDefault = new QPushButton(QStringLiteral("默认"), page);
    btnDefault->setObjectName(QStringLiteral("btntDefault"));
    auto *btnOk = new QPushButton(QStringLiteral("确定"), page);
    btnOk->setObjectName(QStringLiteral("btn2"));
    // With autoDefault off, neither button becomes the dialog's default, so Enter in a formula
    // edit does not trigger 默认 or 确定.
    btnOk->setAutoDefault(false);
    btnDefault->setAutoDefault(false);
    connect(btnDefault, &QPushButton::clicked, this, [this] { btntDefaultClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btn2Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(notes, 1);
    buttons->addWidget(btnDefault);
    buttons->addWidget(btnOk);
    auto *v = new QVBoxLayout(page);
    v->addLayout(g);
    v->addStretch(1);
    v->addLayout(buttons);
    return page;
}

// An empty chooser hides 选择&R and its separator again.
void TfrmFjCalc::setChooser(Chooser chooser)
{
    chooser_ = std::move(chooser);
    selectAction_->setVisible(bool(chooser_));
    selectSpacer_->setVisible(bool(chooser_));
}

void TfrmFjCalc::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    grid_->setReadOnly(true);
}

void TfrmFjCalc::SetEdit()
{
    edit_ = true;
    // The session starts from the current record number; btnNewClick calls this before appending,
    // so the number is taken before the new row exists.
    session_->begin(cds_->recNo());
    bar_->setEditState(true);
    grid_->setReadOnly(false);
}

void TfrmFjCalc::FormShow()
{
    // A failed open is reported and loading continues, so the formula page still opens.
    if (!cds_->open(QStringLiteral("select * from DicCalc order by CID")))
        Msg::dbError(cds_->lastError());
    if (!captions_->open(QStringLiteral("select * from DicFjCaption")))
        Msg::dbError(captions_->lastError());
    else if (captions_->isEmpty()) {
        // The single row is made here when a database arrived without it.
        captions_->append();
        captions_->setValue(QStringLiteral("FjID"), 1);
    }
    // The binder is refreshed after the possible append, so the edits show the new row.
    formulaBinder_->refresh();
    formulaBinder_->setReadOnly(false);  // the formula row stays editable
    bottom_->setCount(cds_->rowCount());
    bottom_->tips()->start(QStringLiteral("FjCalc"), 8000);
    // The form always ends a load in browse state.
    SetDefault();
}

void TfrmFjCalc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs on the first show only, so a later show does not re-query and lose pending
    // edits.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmFjCalc::closeEvent(QCloseEvent *e)
{
    // A false result from leave ignores the event, so the window stays open with its changes.
    if (!session_->leave()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmFjCalc::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through close() rather than QDialog's reject, so closeEvent and the
    // unsaved-changes check always run.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Copies every field of the current template into a map keyed by field name.
void TfrmFjCalc::btnSelectClick()
{
    if (!chooser_ || cds_->isEmpty())
        return;
    QVariantMap row;
    for (int f = 0; f < cds_->fieldCount(); ++f)
        row.insert(cds_->fieldName(f), cds_->value(cds_->fieldName(f)));
    // A false result from the chooser keeps the window open for another pick.
    if (chooser_(row)) {
        setResult(QDialog::Accepted);
        accept();
    }
}

void TfrmFjCalc::btnNewClick()
{
    if (WindowRules::refused(QStringLiteral("Y01Y02A3B03B1")))
        return;
    SetEdit();
    // The new row is appended only after edit state is on, so the grid is writable when it
    // appears.
    cds_->append();
}

void TfrmFjCalc::btnEditClick()
{
    if (WindowRules::refused(QStringLiteral("Y01Y02A3B03B2")))
        return;
    SetEdit();
}

void TfrmFjCalc::btnDelClick()
{
    if (WindowRules::refused(QStringLiteral("Y01Y02A3B03B3")))
        return;
    // The row is removed only when the set is not empty and the operator confirms. If the database
    // refuses, the method returns before SetDefault, so the state stays as it was.
    if (!cds_->isEmpty() && Msg::ask(QStringLiteral("此操作不可逆转。您确定要删除当前的费率设置吗？"), QStringLiteral("警告"))) {
        cds_->remove();
        if (!reportApply(cds_))
            return;
        bottom_->setCount(cds_->rowCount());
    }
    // Also reached when the operator declines or the set is empty.
    SetDefault();
}

void TfrmFjCalc::btnSaveClick()
{
    // A template the database refuses stays on screen in edit state.
    if (!reportApply(cds_))
        return;
    // The counter is updated only after the database accepted the changes.
    bottom_->setCount(cds_->rowCount());
    SetDefault();
}

void TfrmFjCalc::btnPrintClick()
{
    if (WindowRules::refused(QStringLiteral("Y01Y02A3B03B4")))
        return;
    PrintGrid(grid_, QString::fromUtf8(kTitle));
}

void TfrmFjCalc::btnExportClick()
{
    if (WindowRules::refused(QStringLiteral("Y01Y02A3B03B5")))
        return;
    ExportGridToFile(grid_, QString::fromUtf8(kTitle));
}

bool TfrmFjCalc::storeFormulas()
{
    if (captions_->isEmpty())
        return false;
    for (int n = 2; n <= Charge::kLines; ++n) {
        if (!Charge::hasFormula(n))
            continue;
        const Charge::Expr e = Charge::formulaSql(captions_->text(QStringLiteral("FjGS") + two(n)), db().engine());
        if (!e.ok()) {
            const QString caption = captions_->text(QStringLiteral("FjXM") + two(n));
            Msg::info(Charge::refusedMessage(caption.isEmpty() ? QStringLiteral("(%1)").arg(n) : caption, e.error));
            return false;
        }
    }
    // The row is applied and committed through a single DocumentSave. On failure the bound edits
    // are refreshed from captions_.
    DocumentSave save(db(), {captions_});
    if (!(save.apply(*captions_) && save.commit())) {
        Msg::dbError(save.lastError());
        formulaBinder_->refresh();
        return false;
    }
    return true;
}

// The formula page has no code of its own: the window's code guards it.
static bool formulasRefused() { return CheckAuthority(QStringLiteral("Y01Y01A3B03"), true); }

// Nothing happens without a row or when the authority check returns true.
void TfrmFjCalc::btntDefaultClick()
{
    if (captions_->isEmpty() || formulasRefused())
        return;
    // Overwrites caption, formula and source on every line with the built-in defaults.
    for (int n = 1; n <= Charge::kLines; ++n) {
        const Charge::DefaultLine &d = Charge::defaultLine(n);
        captions_->setValue(QStringLiteral("FjXM") + two(n), QString::fromUtf8(d.caption));
        captions_->setValue(QStringLiteral("FjGS") + two(n), QString::fromUtf8(d.formula));
        captions_->setValue(QStringLiteral("FjLY") + two(n), QString::fromUtf8(d.source));
    }
    // The refresh comes before storing, so the edits show the defaults even if storing fails.
    formulaBinder_->refresh();
    if (storeFormulas())
        Msg::info(QStringLiteral("恢复默认设置成功！公式的引用即时有效。"));
}

void TfrmFjCalc::btn2Click()
{
    if (formulasRefused())
        return;
    if (storeFormulas())
        Msg::info(QStringLiteral("保存设置成功！公式的引用即时有效。"));
}

// No chooser is set, so 选择&R stays hidden.
void ShowFjCalc(QWidget *parent) { Modal::exec(new TfrmFjCalc(parent)); }

// In the shown code, the dialog accepts only through btnSelectClick when the chooser returns true.
bool ChooseFjCalc(TfrmFjCalc::Chooser chooser, QWidget *parent)
{
    auto *w = new TfrmFjCalc(parent);
    w->setChooser(std::move(chooser));
    return Modal::exec(w) == QDialog::Accepted;
}
