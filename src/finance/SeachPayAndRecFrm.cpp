/*
 * Declares the 查询收支 search as a TSearchWindow::Config and passes it to the TSearchWindow base. The
 * config holds a base query joining each TPayAndRec header to its TPayAndRecs summary lines, the
 * criteria that narrow it, a department scope, grid and print layouts, and permission codes. The
 * only code of the file's own is the client/supplier picker attached to the counterparty box. A
 * found row is opened through its PrCode in a TfrmPayAndRec window.
 */
#include "SeachPayAndRecFrm.h"

#include "quotation/ChooseClientOrSupplierFrm.h"
#include "shell/DocWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {
using C = SearchCriterion;

// The client/supplier picker on the counterparty box.
void attachPicker(QWidget *box)
{
    // The cast yields null for anything but a combo box, and a non-editable combo has no line edit
    // to carry the picker; in either case no picker is attached.
    auto *cb = qobject_cast<QComboBox *>(box);
    if (!cb || !cb->lineEdit())
        return;
    // QPointer becomes null once the combo box is destroyed, so a name chosen after the window has
    // gone is dropped rather than written through a dangling pointer.
    QPointer<QComboBox> combo(cb);
    AttachClientOrSupplierPicker(cb->lineEdit(), QStringLiteral("btnPrCompPicker"), [combo](const QString &name) {
        if (combo)
            combo->setEditText(name);
    });
}
}  // namespace

TSearchWindow::Config TfrmSeachPayAndRec::declaration()
{
    Config c;
    c.name = QStringLiteral("SeachPayAndRec");
    // A header with no lines still gives one row through the left join. The explicit
    // TPayAndRec.PrCode column carries the header's code, which such a row still has, while the
    // lines' PrCode is null on it.
    c.baseSql = QStringLiteral("select *,TPayAndRec.PrCode as PrCode from TPayAndRec left join TPayAndRecs on "
                               "TPayAndRec.PrCode=TPayAndRecs.PrCode where 1=1 ");
    // Ordering by PrID, then PrsID, keeps each registration's summary lines next to each other in
    // id order.
    c.orderBy = QStringLiteral(" order by PrID,PrsID");
    const QString staff = QStringLiteral("雇员资料");
    // Only the registration type is matched with Equals. Each choice criterion pairs captions with
    // conditions by position, and 全部 has an empty condition, so choosing it adds no filter.
    c.criteria = {
        C::combo(QStringLiteral("往来单位："), QStringLiteral("cbbPrComp"), QStringLiteral("PrComp")).withAttach(attachPicker),
        C::combo(QStringLiteral("登记类别："), QStringLiteral("cbbPrType"), QStringLiteral("PrType"), QStringLiteral("收支类型"), C::Equals),
        C::text(QStringLiteral("系统编号："), QStringLiteral("edtPrCode"), QStringLiteral("TPayAndRec.PrCode")),
        C::combo(QStringLiteral("事　　由："), QStringLiteral("cbbPrReason"), QStringLiteral("PrReason"), QStringLiteral("收支事由")),
        C::combo(QStringLiteral("所属部门："), QStringLiteral("cbbPrResponsiDept"), QStringLiteral("PrResponsiDept"), QStringLiteral("部门资料")),
        C::combo(QStringLiteral("制单人员："), QStringLiteral("cbbPrMaker"), QStringLiteral("PrMaker"), staff),
        C::combo(QStringLiteral("经办人员："), QStringLiteral("cbbPrResponsible"), QStringLiteral("PrResponsible"), staff),
        C::combo(QStringLiteral("递交人员："), QStringLiteral("cbbPrSubmitMan"), QStringLiteral("PrSubmitMan"), staff),
        C::combo(QStringLiteral("交易货币："), QStringLiteral("cbbPrCoin"), QStringLiteral("PrCoin"), QStringLiteral("交易货币")),
        C::choice(QString(), QStringLiteral("rgPOrR"), {QStringLiteral("付款"), QStringLiteral("收款"), QStringLiteral("全部")},
                  {QStringLiteral("POrR = '付款'"), QStringLiteral("POrR = '收款'"), QString()}),
        C::choice(QString(), QStringLiteral("rgPrClosed"), {QStringLiteral("未结"), QStringLiteral("已结"), QStringLiteral("全部")},
                  {QStringLiteral("PrClosedDate is null"), QStringLiteral("PrClosedDate is not null"), QString()}),
        C::dates(QStringLiteral("PrDate"), QStringLiteral("edtPrBDate"), QStringLiteral("edtPrEDate")),
    };
    c.criteriaColumns = 4;
    // Without the all-departments code an operator finds his own department's only.
    c.scope.allCode = QStringLiteral("O03Y03A2B13B4");
    c.scope.deptColumn = QStringLiteral("PrResponsiDept");
    c.gridId = 37;
    c.printId = 22;
    c.reportDataSet = QStringLiteral("收支查询结果");
    c.exportTitle = QStringLiteral("收支查询结果");
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    c.viewCode = QStringLiteral("O03Y03A2B13B1");
    c.exportCode = QStringLiteral("O03Y03A2B13B2");
    c.printCode = QStringLiteral("O03Y03A2B13B3");
    // This family's bottom bar shows "记录总数：" alone.
    c.countPrefix.clear();
    // The current row's PrCode identifies the registration that showAloneIn opens in a
    // TfrmPayAndRec window.
    c.keyField = QStringLiteral("PrCode");
    c.documentClass = QStringLiteral("TfrmPayAndRec");
    c.showDocument = &TDocWindow::showAloneIn;
    c.hasDelRow = true;
    c.hasNavigation = true;
    return c;
}

// declaration() is static and runs before the base is constructed, so nothing in it can depend on
// this window's state.
TfrmSeachPayAndRec::TfrmSeachPayAndRec(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSeachPayAndRec"));
}
