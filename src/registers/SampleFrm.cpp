/*
 * Declares the sample-request register on TDocWindow, with a main page and two memo pages. It adds
 * two helpers to the edit form. The company combo runs LookupClientName as it is typed into or
 * opened. The goods-code edit gets a drop-down button that opens TfrmChooseGoodsForCbb::instance()
 * and writes the chosen goods into the five SpGoods columns. Both helpers act only while the
 * window is editing.
 */
#include "SampleFrm.h"

#include "ChooseGoodsForCbbFrm.h"
#include "masterdata/PartnerFrm.h"
#include "widgets/DropDownButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// This is the page every field names, except the two memos, which each name a page of their own.
const QString kMain = QStringLiteral("样品需求");

FieldDecls fields()
{
    using F = FieldDecl;
    // Text fields get an "edt" control and list fields a "cbb" control, and all of them go on
    // kMain.
    auto text = [](const char *column, const char *caption, int col) {
        return F::text(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col).onPage(kMain);
    };
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col)
            .onPage(kMain);
    };
    auto date = [](const char *column, const char *caption, int col) {
        return F::date(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col).onPage(kMain);
    };
    // Number fields carry a display format string. SpAmount and SpPrice share one format, while
    // SpMoney and the number parameters share another.
    auto number = [](const char *column, const char *caption, const char *format, int col) {
        return F::number(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption), QLatin1String(format))
            .inColumn(col)
            .onPage(kMain);
    };
    const char *staff = "雇员资料", *dept = "部门资料";
    FieldDecls d{
        text("SpCode", "需求编号", 0),
        list("SpType", "需求类别", "需求类别", 0).isRequired(),
        F::partner(QStringLiteral("SpComp"), QStringLiteral("cbbSpComp"), QStringLiteral("对方公司")).isRequired().inColumn(0).onPage(kMain),
        date("SpRequiredDate", "需求日期", 0).isRequired(),
        date("SpCreationDate", "制作日期", 0),
        list("SpApplicantDept", dept, "申请部门", 0),
        list("SpApplicant", staff, "申请人员", 0),
        list("SpProductionDept", dept, "制作部门", 0),
        list("SpProducer", staff, "制作人员", 0),
        list("FollowUpMan", staff, "跟进人员", 0),
        text("SpGoodsCode", "商品编号", 1),
        text("SpGoodsName", "商品名称", 1).isRequired(),
        text("SpGoodsSpec", "商品规格", 1),
        text("SpGoodsModel", "商品型号", 1),
        text("SpGoodsUnits", "单位", 1),
        number("SpAmount", "需求数量", ",0;(,0)", 1),
        number("SpPrice", "产品单价", ",0;(,0)", 1),
        number("SpMoney", "合计金额", ",0.00;(,0.00)", 1),
    };
    // The nine text parameters are numbered with two digits. For example, i = 3 gives SpText03,
    // cbbSpText03 and caption 文本参数3. Parameters 1 to 5 go in column 2 and 6 to 9 in column 3.
    for (int i = 1; i <= 9; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        d << F::distinct(QStringLiteral("SpText") + n, QStringLiteral("cbbSpText") + n, QStringLiteral("文本参数%1").arg(i))
                 .inColumn(i <= 5 ? 2 : 3)
                 .onPage(kMain);
    }
    d << number("SpNumber01", "数字参数1", ",0.00;(,0.00)", 3) << number("SpNumber02", "数字参数3", ",0.00;(,0.00)", 3)
      << number("SpNumber03", "数字参数4", ",0.00;(,0.00)", 3) << date("SpDate", "制单日期", 4) << text("SpMaker", "制单人", 4)
      << text("SpAuditor", "审核人", 4) << date("SpAuditDate", "审核日期", 4)
      << F::memo(QStringLiteral("SpDirections"), QStringLiteral("memSpDirections"), QStringLiteral("详细说明")).onPage(QStringLiteral("详细说明")).filling()
      << F::memo(QStringLiteral("SpDemand"), QStringLiteral("memSpDemand"), QStringLiteral("详细需求")).onPage(QStringLiteral("详细需求")).filling();
    return d;
}
}  // namespace

TDocWindow::Config TfrmSample::declaration()
{
    Config c = RegisterKind::config(QStringLiteral("TSample"), QStringLiteral("Sp"), QStringLiteral("O01Y01A1B"), RegisterKind::Codes::WithoutCopy);
    // 复制 checks the edit code and does nothing: a request is written anew.
    c.codes.copyCode = QStringLiteral("O01Y01A1B02");
    c.requiredMessage = QStringLiteral("需求类别、对方公司、商品名称、需求日期为必填项目！");
    c.exportTitle = QStringLiteral("样品需求列表");
    c.fields = fields();
    c.gridId = 31;
    c.printId = 20;
    c.reportDataSet = QStringLiteral("样品需求列表");
    c.printDataSet = QStringLiteral("样品需求单");
    c.side = RegisterKind::side(QStringLiteral("样品需求管理"), {{"需求类别", "O01Y01A1B07", "需求类别"}});
    c.findSheet = QStringLiteral("TsSeachSimple");
    return c;
}

TfrmSample::TfrmSample(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSample"));
    // When SpComp is a combo, typing in its line edit drives cbbSpCompChange. Event filters on
    // both the combo and its line edit let eventFilter see clicks and keys on either.
    if (QComboBox *box = companyBox()) {
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &TfrmSample::cbbSpCompChange);
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The picker is made only when SpGoodsCode is a line edit. Its factory returns the shared
    // drop-down instance, cast to TDropDownForm.
    if (auto *code = qobject_cast<QLineEdit *>(form_->control(QStringLiteral("SpGoodsCode")))) {
        goodsPicker_ = new DropDownButton(
            code, [] { return static_cast<TDropDownForm *>(TfrmChooseGoodsForCbb::instance()); }, QStringLiteral("actSpGoodsCodePicker"));
        // Values returned on OK go to takeGoods.
        goodsPicker_->assign = [this](const DropDownValues &v) { takeGoods(v); };
        // The button starts unavailable and then follows editStateChanged, so it can only be used
        // while editing.
        goodsPicker_->setAvailable(false);
        connect(this, &TDocWindow::editStateChanged, goodsPicker_, &DropDownButton::setAvailable);
    }
}

QComboBox *TfrmSample::companyBox() const { return qobject_cast<QComboBox *>(form_->control(QStringLiteral("SpComp"))); }

void TfrmSample::takeGoods(const DropDownValues &goods)
{
    // Nothing happens unless the window is editing a record. Pending control edits are posted
    // first so they reach cds_ before the goods columns are overwritten, and refresh() then shows
    // the new values.
    if (!edit_ || cds_->isEmpty())
        return;
    binder_->post();
    // For example, Spec reads GoodsSpec from the returned values and stores it as text in
    // SpGoodsSpec.
    for (const char *f : {"Code", "Name", "Spec", "Model", "Units"})
        cds_->setValue(QStringLiteral("SpGoods") + QLatin1String(f), dropDownValue(goods, QStringLiteral("Goods") + QLatin1String(f)).toString());
    binder_->refresh();
}

void TfrmSample::cbbSpCompChange()
{
    QComboBox *box = companyBox();
    // lookingUp_ is set around the lookup, so a call that arrives while one is running returns at
    // once.
    if (!edit_ || lookingUp_ || !box)
        return;
    lookingUp_ = true;
    // The cursor and text are saved before the lookup, so the comparison after it can tell whether
    // LookupClientName replaced the text.
    const int cursor = box->lineEdit()->cursorPosition();
    const QString typed = box->currentText();
    LookupClientName(box);
    // Several matches leave the text as typed: the cursor stays where it was.
    if (box->currentText() == typed)
        box->lineEdit()->setCursorPosition(cursor);
    lookingUp_ = false;
}

bool TfrmSample::eventFilter(QObject *o, QEvent *e)
{
    QComboBox *box = companyBox();
    if (edit_ && box && (o == box || o == box->lineEdit())) {
        // Opening means a mouse press on the combo itself, or F4, or Alt+Down on either object.
        // For a key event, the key test alone decides, so a plain Down arrow does not open it.
        bool opens = e->type() == QEvent::MouseButtonPress && o == box;
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            opens = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
        }
        if (opens)
            LookupClientName(box);
    }
    // The lookup never consumes the event; whether it stops here is left to
    // TDocWindow::eventFilter.
    return TDocWindow::eventFilter(o, e);
}
