/*
 * Manages print templates. cdsPrint holds the print kinds from DicPrint; each scroll there
 * re-reads that kind's DicPrints rows into cdsPrints, refreshes the bound editors and rebuilds the
 * 测试 menu through mp_. SetEdit begins the edit session, unlocks the editors and disables both
 * grids, and SetDefault reverses each of these steps. Saving, deleting and importing a .fr3 file
 * all post the editors into cdsPrints and apply it to the database at once.
 */
#include "Fr3MngFrm.h"

#include "widgets/FileChooser.h"

#include "shell/EditSession.h"

#include "GridStyle.h"
#include "RPDesignerFrm.h"
#include "core/Messages.h"
#include "core/SqlLit.h"
#include "reports/Report.h"
#include "shell/EditWindows.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Short helper that turns a UTF-8 literal caption into a QString.
QString S(const char *s) { return QString::fromUtf8(s); }
}  // namespace

TfrmFr3Mng::TfrmFr3Mng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFr3Mng"));
    setWindowTitle(S("报表配置"));
    cdsPrint_ = new RecordSet(this, QStringLiteral("cdsPrint"));
    cdsPrint_->setTable(QStringLiteral("DicPrint"));
    cdsPrints_ = new RecordSet(this, QStringLiteral("cdsPrints"));
    cdsPrints_->setTable(QStringLiteral("DicPrints"));
    // mp_ builds the 测试 menu for the kind in its PrintID field; it holds 0 until the first scroll
    // sets it.
    mp_ = new TMPonChick(0, this);

    auto *top = new QVBoxLayout(this);
    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    // Binds a member function to a command. The two booleans pass through as the command's browse
    // and edit flags.
    auto cmd = [this](const char *name, const char *caption, void (TfrmFr3Mng::*fn)(), bool browse, bool edit) {
        return C{QLatin1String(name), S(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    bar_->declare({cmd("btnNew", "新建 &N", &TfrmFr3Mng::btnNewClick, true, false),
                   cmd("btnEdit", "编辑 &E", &TfrmFr3Mng::btnEditClick, true, false),
                   cmd("btnDel", "删除 &D", &TfrmFr3Mng::btnDelClick, false, true),
                   cmd("btnSave", "保存 &S", &TfrmFr3Mng::btnSaveClick, false, true),
                   cmd("btnDesign", "设计 &M", &TfrmFr3Mng::btnDesignClick, true, true),
                   cmd("btnReload", "重载 &R", &TfrmFr3Mng::btnReloadClick, true, true),
                   C{QStringLiteral("btnTest"), S("测试 &T"), {}, true, true}});
    btnTest_ = bar_->button(QStringLiteral("btnTest"));
    testMenu_ = new QMenu(btnTest_);
    testMenu_->setObjectName(QStringLiteral("pmTest"));
    btnTest_->setMenu(testMenu_);
    btnTest_->setPopupMode(QToolButton::InstantPopup);
    bar_->declare({cmd("btnClose", "关闭 &C", &TfrmFr3Mng::btnCloseClick, true, false)});
    top->addWidget(bar_);
    // While a template is edited neither list moves; leaving asks first.
    session_ = new EditSession(this, cdsPrints_, S("当前报表模板尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] {
                                    // The discard path drops every pending template change,
                                    // reloads the editors and returns to browse state.
                                    cdsPrints_->cancelAll();
                                    binder_->refresh();
                                    SetDefault();
                                }});
    session_->alsoPin(cdsPrint_);

    auto *split = new QSplitter(this);
    dbgrdhPrint_ = new DataGrid(split, QStringLiteral("dbgrdhPrint"));
    dbgrdhPrint_->setRecordSet(cdsPrint_);
    ApplyGridStyle(dbgrdhPrint_, 2);
    dbgrdhPrint_->setReadOnly(true);
    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    edtCaption_ = new QLineEdit(right);
    edtCaption_->setObjectName(QStringLiteral("edtCaption"));
    auto *fileRow = new QHBoxLayout;
    edtFr3Name_ = new QLineEdit(right);
    edtFr3Name_->setObjectName(QStringLiteral("edtFr3Name"));
    auto *btnFile = new QPushButton(QStringLiteral("..."), right);
    btnFile->setObjectName(QStringLiteral("btnFr3File"));
    btnFile->setFixedWidth(32);
    connect(btnFile, &QPushButton::clicked, this, &TfrmFr3Mng::btnFr3FileClick);
    fileRow->addWidget(edtFr3Name_);
    fileRow->addWidget(btnFile);
    cbbHotKey_ = new QComboBox(right);
    cbbHotKey_->setObjectName(QStringLiteral("cbbHotKey"));
    // Hot-key choices: a blank entry for none, then A to Z except D, then 0 to 9, 36 items in all.
    cbbHotKey_->addItem(QString());
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'D')
            cbbHotKey_->addItem(QString(QLatin1Char(c)));
    for (char c = '0'; c <= '9'; ++c)
        cbbHotKey_->addItem(QString(QLatin1Char(c)));
    mmoMemo_ = new QPlainTextEdit(right);
    mmoMemo_->setObjectName(QStringLiteral("mmoMemo"));
    mmoMemo_->setMaximumHeight(60);
    form->addRow(S("菜单名称"), edtCaption_);
    form->addRow(S("报表文件"), fileRow);
    form->addRow(S("快捷键"), cbbHotKey_);
    form->addRow(S("备注"), mmoMemo_);
    rl->addLayout(form);
    dbgrdhPrints_ = new DataGrid(right, QStringLiteral("dbgrdhPrints"));
    dbgrdhPrints_->setRecordSet(cdsPrints_);
    ApplyGridStyle(dbgrdhPrints_, 3);
    dbgrdhPrints_->setReadOnly(true);
    rl->addWidget(dbgrdhPrints_, 1);
    split->addWidget(dbgrdhPrint_);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    binder_ = new DataBinder(cdsPrints_, this);
    binder_->bindText(edtCaption_, QStringLiteral("mniCaption"));
    binder_->bindText(edtFr3Name_, QStringLiteral("mniFr3Name"));
    binder_->bindCombo(cbbHotKey_, QStringLiteral("mniHotKey"));
    binder_->bindMemo(mmoMemo_, QStringLiteral("mniFr3Memo"));
    // The file name is written only by the import, never typed.
    binder_->setAlwaysReadOnly(edtFr3Name_);

    connect(cdsPrint_, &RecordSet::afterScroll, this, &TfrmFr3Mng::cdsPrintAfterScroll);
    if (!cdsPrint_->open(QStringLiteral("select * from DicPrint")))
        Msg::dbError(cdsPrint_->lastError());
    // After the open, the first kind is made current and its templates are loaded by calling the
    // scroll handler directly; SetDefault then sets browse state.
    cdsPrint_->first();
    cdsPrintAfterScroll();
    SetDefault();
}

int TfrmFr3Mng::currentKind() const { return cdsPrint_->value(QStringLiteral("PrintID")).toInt(); }

void TfrmFr3Mng::cdsPrintAfterScroll()
{
    // During an edit a scroll is ignored, so the template being edited stays loaded in cdsPrints.
    if (edit_)
        return;
    mp_->PrintID = currentKind();
    // The current kind's PrintID is spliced into the SQL text through Sql::number.
    if (!cdsPrints_->open(QStringLiteral("select * from DicPrints where DicPrints.PrintID=") + Sql::number(mp_->PrintID)))
        Msg::dbError(cdsPrints_->lastError());
    binder_->refresh();
    // The test menu always follows the current kind.
    btnReloadClick();
}

void TfrmFr3Mng::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    binder_->setReadOnly(true);
    dbgrdhPrint_->setEnabled(true);
    dbgrdhPrints_->setEnabled(true);
}

void TfrmFr3Mng::SetEdit()
{
    edit_ = true;
    // The session is given the row of the template being edited.
    session_->begin(cdsPrints_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    // The kind and the template stay put while a template is edited.
    dbgrdhPrint_->setEnabled(false);
    dbgrdhPrints_->setEnabled(false);
}

void TfrmFr3Mng::btnNewClick()
{
    // With no kind there is nothing to attach a template to.
    if (cdsPrint_->isEmpty())
        return;
    // The kind's template count + 1, moved past any number still in use.
    int id = cdsPrints_->rowCount() + 1;
    for (int i = 0; i < cdsPrints_->rowCount(); ++i)
        id = qMax(id, cdsPrints_->value(i, QStringLiteral("mniID")).toInt() + 1);
    cdsPrints_->append();
    // The new row belongs to the kind that is current now.
    cdsPrints_->setValue(QStringLiteral("PrintID"), currentKind());
    cdsPrints_->setValue(QStringLiteral("mniID"), id);
    binder_->refresh();
    SetEdit();
    edtCaption_->setFocus();
}

void TfrmFr3Mng::btnEditClick()
{
    if (cdsPrints_->isEmpty())
        return;
    SetEdit();
    edtCaption_->setFocus();
}

bool TfrmFr3Mng::applyPrints()
{
    // apply returns the number of rejected rows. The message shows the first apply error when
    // there is one, else lastError.
    const int rejected = cdsPrints_->apply();
    if (rejected != 0) {
        Msg::dbError(cdsPrints_->applyErrors().isEmpty() ? cdsPrints_->lastError() : cdsPrints_->applyErrors().first().error);
        return false;
    }
    return true;
}

void TfrmFr3Mng::btnDelClick()
{
    if (cdsPrints_->isEmpty())
        return;
    // The editors are posted first. The removal is then applied at once, so a delete is stored
    // with no separate save.
    binder_->post();
    cdsPrints_->remove();
    applyPrints();
    binder_->refresh();
    SetDefault();
    // The test menu is rebuilt so the removed template disappears from it.
    btnReloadClick();
}

void TfrmFr3Mng::btnSaveClick()
{
    binder_->post();
    // A rejected apply keeps the edit state, so the user can correct the entry and save again.
    if (!applyPrints())
        return;
    SetDefault();
    btnReloadClick();
}

void TfrmFr3Mng::btnDesignClick()
{
    // A template changed in the designer reaches the database only through
    // a saved file imported again with "...".
    TfrmRPDesigner designer(this);
    // Only stored file content is loaded, under its stored name; a row without content opens an
    // empty designer.
    if (!cdsPrints_->isEmpty()) {
        const QByteArray fr3 = cdsPrints_->value(QStringLiteral("mniFr3file")).toByteArray();
        if (!fr3.isEmpty())
            designer.loadData(fr3, cdsPrints_->value(QStringLiteral("mniFr3Name")).toString());
    }
    // The designer lives on the stack and runs modally, so it is gone when this method returns.
    Modal::exec(&designer);
}

// Rebuilds testMenu_ for the kind in mp_->PrintID.
void TfrmFr3Mng::btnReloadClick() { mp_->BuildPrintMenu(testMenu_); }

void TfrmFr3Mng::btnFr3FileClick()
{
    // Only while a template is being edited (新建 disabled).
    if (!edit_ || cdsPrints_->isEmpty())
        return;
    FileChooser::Request r;
    r.caption = S("导入报表文件");
    r.filter = S("fr3 报表文件(*.fr3)");
    r.suffix = QStringLiteral("fr3");
    const QString path = FileChooser::open(this, r);
    // An empty path means the user cancelled the file chooser.
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::info(S("无法读取报表文件：") + QFileInfo(path).fileName());
        return;
    }
    const QByteArray content = f.readAll();
    Reports::ReportTemplate check;
    QString why;
    // The content must parse as a report template and must not be empty; the parser's reason, when
    // given, is appended on its own line.
    if (!check.load(content, &why) || check.isEmpty()) {
        Msg::info(S("不是有效的报表文件：") + QFileInfo(path).fileName() + (why.isEmpty() ? QString() : S("\n") + why));
        return;
    }
    // The editors are posted first, so a caption or hot key typed before the import is stored
    // along with the file.
    binder_->post();
    cdsPrints_->setValue(QStringLiteral("mniFr3Name"), QFileInfo(path).fileName());
    cdsPrints_->setValue(QStringLiteral("mniFr3file"), content);
    // The file name and content are stored at once, while the window stays in edit state.
    applyPrints();
    binder_->refresh();
}

void TfrmFr3Mng::btnCloseClick() { closeTabWindow(this); }
