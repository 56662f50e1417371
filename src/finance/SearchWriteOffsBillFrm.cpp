/*
 * Declares the 查询单据核销记录 search over TWriteOffsBill alone, with no join and no department or maker
 * scope. Two helpers build the text and list criteria from column names. The partner box gets the
 * same client/supplier picker used by the payment search. The constructor only passes the
 * declaration to TSearchWindow. A found row opens through WobACode in a TfrmWriteOffsBill window.
 */
#include "SearchWriteOffsBillFrm.h"

#include "quotation/ChooseClientOrSupplierFrm.h"
#include "shell/DocWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {
using C = SearchCriterion;

// rule defaults to Contains; only the maker criterion passes another rule. Example: "WobSCode"
// gives the control edtWobSCode on column WobSCode.
C text(const char *label, const char *column, C::Rule rule = C::Contains)
{
    return C::text(QString::fromUtf8(label), QStringLiteral("edt") + QLatin1String(column), QLatin1String(column), rule);
}
C list(const char *label, const char *column, const char *listName)
{
    return C::combo(QString::fromUtf8(label), QStringLiteral("cbb") + QLatin1String(column), QLatin1String(column), QString::fromUtf8(listName));
}

// The client/supplier picker on the partner box.
void attachPicker(QWidget *box)
{
    // A non-combo or non-editable box gets no picker.
    auto *cb = qobject_cast<QComboBox *>(box);
    if (!cb || !cb->lineEdit())
        return;
    // The guarded pointer drops a name picked after the combo is destroyed.
    QPointer<QComboBox> combo(cb);
    AttachClientOrSupplierPicker(cb->lineEdit(), QStringLiteral("btnWobCompPicker"), [combo](const QString &name) {
        if (combo)
            combo->setEditText(name);
    });
}
}  // namespace

TSearchWindow::Config TfrmSearchWriteOffsBill::declaration()
{
    Config c;
    c.name = QStringLiteral("SearchWriteOffsBill");
    c.baseSql = QStringLiteral("select * from TWriteOffsBill where 1=1 ");
    // Rows come back in WobID order.
    c.orderBy = QStringLiteral(" order by WobID");
    const char *staff = "雇员资料";
    // Three date ranges each carry their own captions. The bill-date and delivery-date ranges call
    // opensEmpty; the registration-date range does not.
    c.criteria = {
        text("登记编码：", "WobACode"),
        text("单据号码：", "WobSCode"),
        // The whole name, or a pattern with the "%" the person types himself.
        text("登记人：", "WobMaker", C::Like),
        C::combo(QStringLiteral("客户名称："), QStringLiteral("cbbWobComp"), QStringLiteral("WobComp")).withAttach(attachPicker),
        list("登记类别：", "WobType", "单据核销登记类别"),
        list("单据状态：", "WobBillEstate", "单据核销单据状态"),
        list("跟单员：", "WobBillMerchandiser", staff),
        list("责任业务员：", "WobBillOperation", staff),
        list("结案人：", "WobCloseMen", staff),
        list("单据类型：", "WobBillType", "单据核销单据类别"),
        C::dates(QStringLiteral("WobDate"), QStringLiteral("edtWobBDate"), QStringLiteral("edtWobEDate"), QStringLiteral("登记日期始于："),
                 QStringLiteral("登记日期止于：")),
        C::dates(QStringLiteral("WobBillDate"), QStringLiteral("edtWobBillBDate"), QStringLiteral("edtWobBillEDate"), QStringLiteral("单据日期始于："),
                 QStringLiteral("单据日期止于："))
            .opensEmpty(),
        C::dates(QStringLiteral("WobBillDeliveryDate"), QStringLiteral("edtWobDeliveryBDate"), QStringLiteral("edtWobDeliveryEDate"),
                 QStringLiteral("送货日期始于："), QStringLiteral("送货日期止于："))
            .opensEmpty(),
    };
    c.criteriaColumns = 4;
    // The register's own layout fits its columns.
    c.gridId = 38;
    c.printId = 24;
    c.reportDataSet = QStringLiteral("单据核销列表");
    c.exportTitle = QStringLiteral("单据核销记录查询结果");
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    c.viewCode = QStringLiteral("O03Y03A4B13B1");
    c.exportCode = QStringLiteral("O03Y03A4B13B2");
    c.printCode = QStringLiteral("O03Y03A4B13B3");
    c.countPrefix.clear();
    c.tipsKey = QStringLiteral("SearchWriteOffsBill");
    // The current row's WobACode is the registration opened by showAloneIn in TfrmWriteOffsBill.
    c.keyField = QStringLiteral("WobACode");
    c.documentClass = QStringLiteral("TfrmWriteOffsBill");
    c.showDocument = &TDocWindow::showAloneIn;
    return c;
}

// The declaration is built before the base exists, so it reads no state of this window.
TfrmSearchWriteOffsBill::TfrmSearchWriteOffsBill(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchWriteOffsBill"));
}
