/*
 * Casing dictionary dialog built on TDictDialog, from a config giving the table, a query joined to
 * the casing categories, the permission codes and the form fields. The constructor adds a 选择
 * drop-down menu, print and export buttons, a category picker on the TypeName box, and a category
 * tree beside the grid. The SetDefault and SetEdit overrides also switch the picker and the print
 * and export buttons. In selection mode, set by setSelectTarget, each menu entry builds a KeTi
 * text from the current casing, writes it and the price into the target row, and accepts the
 * dialog.
 */
#include "KetiFrm.h"

#include "KetiTypeFrm.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "widgets/GridStyle.h"
#include "widgets/TreeUnit.h"
#include "spreadsheet/GridExport.h"
#include "widgets/DropDownButton.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PrintGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Shared by 新增 and 导出: btnExportClick checks this same code.
const char *const kNewCode = "Y01Y02A3B02B1";  // also 导出
const char *const kTitle = "壳体资料";

TDictDialog::Config ketiConfig()
{
    TDictDialog::Config c;
    c.table = QStringLiteral("TKeTi");
    // The left join adds each casing's category fields from DicType group 壳体. A casing whose
    // KtType matches no category still appears, with empty category fields.
    c.sql = QStringLiteral("select * from TKeTi  Left join (select * from DicType where DicType.TypeGroup='壳体') as b on "
                           "TKeTi.KtType=b.TypeCode");
    c.codes.newCode = QLatin1String(kNewCode);
    c.codes.editCode = QStringLiteral("Y01Y02A3B02B2");
    c.codes.delCode = QStringLiteral("Y01Y02A3B02B3");
    // The category is chosen from the picker, never typed. The box is edited,
    // so it shows the price as it is typed back; the grid shows it rounded
    // with thousands.
    using F = FieldDecl;
    c.fields = {F::text(QStringLiteral("KtCode"), QStringLiteral("edtKtCode"), QStringLiteral("壳体编号")),
                F::text(QStringLiteral("KtModel"), QStringLiteral("edtKtModel"), QStringLiteral("壳体型号")),
                F::readOnlyText(QStringLiteral("TypeName"), QStringLiteral("edtTypeName"), QStringLiteral("壳体类别")).inColumn(1),
                F::text(QStringLiteral("KtName"), QStringLiteral("edtKtName"), QStringLiteral("壳体名称")).inColumn(1),
                F::text(QStringLiteral("KtSpec"), QStringLiteral("edtKtSpec"), QStringLiteral("壳体规格")).inColumn(2),
                F::number(QStringLiteral("KtPrice"), QStringLiteral("edtKtPrice"), QStringLiteral("壳体单价")).inColumn(2)};
    return c;
}
}  // namespace

TfrmKeTi::TfrmKeTi(QWidget *parent) : TDictDialog(ketiConfig(), parent)
{
    setObjectName(QStringLiteral("frmKeTi"));
    setWindowTitle(QStringLiteral("壳体资料管理"));
    resize(743, 453);

    // Toolbar: 选择 first (selection mode only), then the kind's commands,
    // 打印 and 导出 before 关闭.
    btnSelect_ = new QToolButton(bar());
    btnSelect_->setObjectName(QStringLiteral("btnSelect"));
    btnSelect_->setText(QStringLiteral("选择 &C"));
    btnSelect_->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnSelect_);
    menu->setObjectName(QStringLiteral("pmSelect"));
    // Each entry names a menu action, gives its caption and gives its handler; the loop below
    // creates one action per entry.
    const struct {
        const char *name, *caption;
        void (TfrmKeTi::*handler)();
    } entries[] = {{"mniN1", "只选择规格", &TfrmKeTi::mniN1Click}, {"mniN2", "只选择编号", &TfrmKeTi::mniN2Click},
                   {"mniN3", "只选择名称", &TfrmKeTi::mniN3Click}, {"mniN4", "只选择型号", &TfrmKeTi::mniN4Click},
                   {"mniN5", "名称及规格", &TfrmKeTi::mniN5Click}, {"mniN6", "名称及编号", &TfrmKeTi::mniN6Click},
                   {"mniN7", "名称及型号", &TfrmKeTi::mniN7Click}, {"mniN8", "全部都填写", &TfrmKeTi::mniN8Click}};
    for (const auto &e : entries) {
        QAction *a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QLatin1String(e.name));
        // The handler is captured by value for each entry, so each action calls its own method.
        connect(a, &QAction::triggered, this, [this, h = e.handler] { (this->*h)(); });
    }
    btnSelect_->setMenu(menu);
    // 选择 and a separator go before 新增. A separator, 打印, 导出 and another separator go before 关闭.
    QAction *first = bar()->actionOf(QStringLiteral("btnNew"));
    selectAction_ = bar()->insertWidget(first, btnSelect_);
    selectSeparator_ = bar()->insertSeparator(first);
    QAction *close = bar()->actionOf(QStringLiteral("btnClose"));
    bar()->insertSeparator(close);
    btnPrint_ = new QToolButton(bar());
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setText(QStringLiteral("打印 &P"));
    bar()->insertWidget(close, btnPrint_);
    btnExport_ = new QToolButton(bar());
    btnExport_->setObjectName(QStringLiteral("btnExport"));
    btnExport_->setText(QStringLiteral("导出 &E"));
    bar()->insertWidget(close, btnExport_);
    bar()->insertSeparator(close);
    connect(btnPrint_, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExport_, &QToolButton::clicked, this, [this] { btnExportClick(); });
    selectAction_->setVisible(false);
    selectSeparator_->setVisible(false);

    edtTypeName_ = qobject_cast<QLineEdit *>(form()->control(QStringLiteral("TypeName")));
    // The factory returns the shared picker instance, so every dialog uses the same category tree.
    typePicker_ = new DropDownButton(edtTypeName_, [] { return TfrmKeTiType::instance(); }, QStringLiteral("btnTypeName"));
    // KtType is the join key to DicType.TypeCode, so writing the chosen code there links the
    // casing to its category. TypeName and TypeCode are set as well, so the row shows the choice
    // before it is reloaded.
    typePicker_->assign = [this](const DropDownValues &v) {
        const QString code = dropDownValue(v, QStringLiteral("TypeCode")).toString();
        cds()->setValue(QStringLiteral("TypeName"), dropDownValue(v, QStringLiteral("TypeName")));
        cds()->setValue(QStringLiteral("TypeCode"), code);
        cds()->setValue(QStringLiteral("KtType"), code);
    };

    // Tree on the left for orientation (it does not filter), grid on the right.
    tvKeTiType_ = new QTreeWidget(this);
    tvKeTiType_->setObjectName(QStringLiteral("tvKeTiType"));
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splKeTi"));
    // The splitter takes the grid's place in the base layout, and the grid is then moved into the
    // splitter.
    static_cast<QVBoxLayout *>(layout())->replaceWidget(grid(), split);
    split->addWidget(tvKeTiType_);
    split->addWidget(grid());
    split->setStretchFactor(1, 1);
    split->setSizes({160, 560});

    TgsTV tv;
    tv.LoadTree(tvKeTiType_, QStringLiteral("壳体"));
    ApplyGridStyle(grid(), 34);
    // The price column gets the thousands format only when grid layout 34 left its format empty,
    // so a format set by that layout is kept.
    QVector<GridColumn> cols = grid()->columns();
    for (GridColumn &c : cols)
        if (c.field.compare(QStringLiteral("KtPrice"), Qt::CaseInsensitive) == 0 && c.format.isEmpty())
            c.format = QStringLiteral(",0;(,0)");
    grid()->setColumns(cols);
    // Runs after typePicker_ is set, so the picker and the print and export buttons start in
    // browse state.
    SetDefault();
}

// The picker works only in edit state; print and export work only in browse state.
void TfrmKeTi::setTypeButtonsEnabled(bool edit)
{
    typePicker_->setAvailable(edit);
    btnPrint_->setEnabled(!edit);
    btnExport_->setEnabled(!edit);
}

void TfrmKeTi::SetDefault()
{
    TDictDialog::SetDefault();
    // typePicker_ starts null and is set in the constructor; the guard skips the buttons for any
    // call made before that.
    if (typePicker_)
        setTypeButtonsEnabled(false);
}

void TfrmKeTi::SetEdit()
{
    TDictDialog::SetEdit();
    setTypeButtonsEnabled(true);
}

void TfrmKeTi::setSelectTarget(RecordSet *charge)
{
    target_ = charge;
    selectAction_->setVisible(charge != nullptr);
    selectSeparator_->setVisible(charge != nullptr);
    // Selection always starts in browse state.
    SetDefault();
}

bool TfrmKeTi::beforeSave()
{
    // An empty set passes, so saving with no rows is not blocked.
    if (cds()->isEmpty())
        return true;
    if (kt("TypeName").trimmed().isEmpty() || kt("KtCode").trimmed().isEmpty()) {
        Msg::info(QStringLiteral("“壳体类别”及“壳体编号”不能为空！"));
        return false;
    }
    return true;
}

void TfrmKeTi::btnDelClick()
{
    // The order of checks is: nothing to delete, then authority, then confirmation. If the
    // database refuses the delete, the method returns before SetDefault and refreshCount.
    if (cds()->isEmpty() || kt("KtCode").trimmed().isEmpty()) {
        Msg::info(QStringLiteral("没有可删除的数据！"));
        return;
    }
    if (CheckAuthority(QStringLiteral("Y01Y02A3B02B3"), true))
        return;
    if (!Msg::ask(QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？")))
        return;
    cds()->remove();
    if (!reportApply(cds()))
        return;
    SetDefault();
    refreshCount();
}

void TfrmKeTi::btnExportClick()
{
    if (CheckAuthority(QLatin1String(kNewCode), true))
        return;
    ExportGridToFile(grid(), QString::fromUtf8(kTitle));
}

void TfrmKeTi::btnPrintClick()
{
    // No code of its own: the window's code (壳体资料) guards it.
    if (CheckAuthority(QStringLiteral("Y01Y01A3B02"), true))
        return;
    PrintGrid(grid(), QString::fromUtf8(kTitle));
}

// The text of a field of the current casing row.
QString TfrmKeTi::kt(const char *field) const { return cds()->text(QLatin1String(field)); }

void TfrmKeTi::select(const QString &keTi)
{
    // Does nothing outside selection mode or when there is no casing.
    if (!target_ || cds()->isEmpty())
        return;
    target_->setValue(QStringLiteral("KeTi"), keTi);
    target_->setValue(QStringLiteral("PP4Money"), cds()->value(QStringLiteral("KtPrice")).toDouble());
    accept();
}

void TfrmKeTi::mniN1Click() { select(kt("KtSpec")); }
void TfrmKeTi::mniN2Click() { select(kt("KtCode")); }
void TfrmKeTi::mniN3Click() { select(kt("KtName")); }
void TfrmKeTi::mniN4Click() { select(kt("KtModel")); }
// Entries 5 to 8 join fields with "/": a name "A" and spec "B" give "A/B". Entry 8 joins name,
// spec and model, without the code.
void TfrmKeTi::mniN5Click() { select(kt("KtName") + QLatin1Char('/') + kt("KtSpec")); }
void TfrmKeTi::mniN6Click() { select(kt("KtName") + QLatin1Char('/') + kt("KtCode")); }
void TfrmKeTi::mniN7Click() { select(kt("KtName") + QLatin1Char('/') + kt("KtModel")); }
void TfrmKeTi::mniN8Click() { select(kt("KtName") + QLatin1Char('/') + kt("KtSpec") + QLatin1Char('/') + kt("KtModel")); }

void ShowKeTi(QWidget *parent)
{
    // Creates the shared category picker before the dialog so its tree is loaded when the picker
    // is first used.
    TfrmKeTiType::instance();
    Modal::exec(new TfrmKeTi(parent));
}

bool ChooseKeTi(RecordSet *charge, QWidget *parent)
{
    TfrmKeTiType::instance();
    auto *w = new TfrmKeTi(parent);
    w->setSelectTarget(charge);
    // True only when a menu entry accepted the dialog.
    return Modal::exec(w) == QDialog::Accepted;
}
