/*
 * Builds the declarations of the quotation and contract searches from a QuoteSearchKind. The
 * search window and the locate dialog share the header criteria of headerCriteria, but help with
 * the counterparty box in different ways: the window attaches the client/supplier picker, and the
 * dialog attaches a lookup that runs as the user types. Only the window adds the maker, delivery,
 * payment and goods criteria, the goods ones applying through the goods join. The window queries
 * per line, while the dialog queries headers only.
 */
#include "QuoteSearch.h"

#include "ChooseClientOrSupplierFrm.h"
#include "core/Database.h"
#include "core/Messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
using C = SearchCriterion;
// Goods criteria hold only for lines that have their goods row.
const QString kGoodsJoin = QStringLiteral("BillGoodsCode=GoodsCode");

// The client/supplier picker on the counterparty box; the picked name fills it.
void attachPicker(QWidget *box)
{
    auto *cb = qobject_cast<QComboBox *>(box);
    if (!cb || !cb->lineEdit())
        return;
    // The QPointer lets the callback do nothing once the combo has been destroyed.
    QPointer<QComboBox> combo(cb);
    AttachClientOrSupplierPicker(cb->lineEdit(), QStringLiteral("btnClientNamePicker"), [combo](const QString &name) {
        if (combo)
            combo->setEditText(name);
    });
}

// Typing a counterparty in the locate dialog: one match takes the name, any
// other count offers the matching names.
void attachLookup(QWidget *box)
{
    auto *cb = qobject_cast<QComboBox *>(box);
    if (!cb || !cb->lineEdit())
        return;
    QPointer<QComboBox> combo(cb);
    // Each edit queries TClient for names containing the typed text. With exactly one match, that
    // name replaces the text. Otherwise the list is refilled and the typed text put back: zero
    // matches leave an empty list and the text as typed, and three matches offer those three
    // names.
    QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [combo](const QString &text) {
        auto q = db().select(QStringLiteral("select ClientName from TClient where ") + Sql::likeContains(QStringLiteral("ClientName"), text, db().engine()));
        if (!q) {
            Msg::dbError(db().lastError());
            return;
        }
        QStringList names;
        while (q->next())
            names << q->value(0).toString();
        // The query is released before the combo is touched, and the combo's signals are blocked
        // while its list and text are replaced.
        q.reset();
        if (!combo)
            return;
        QSignalBlocker block(combo);
        if (names.size() == 1) {
            combo->setEditText(names.first());
            return;
        }
        combo->clear();
        combo->addItems(names);
        combo->setEditText(text);
    });
}

// clientBox is attached to the counterparty combo. withMaker inserts the maker criterion between
// the quoter and type criteria, so both callers get the same order apart from it.
SearchCriteria headerCriteria(const QuoteSearchKind &k, bool withMaker, std::function<void(QWidget *)> clientBox)
{
    SearchCriteria c{
        C::combo(QStringLiteral("对方单位："), QStringLiteral("cbbClientName"), QStringLiteral("ClientName")).withAttach(clientBox),
        C::text(k.titleLabel, QStringLiteral("edtQuoTitle"), QStringLiteral("QuoTitle")),
        C::combo(QStringLiteral("业务员："), QStringLiteral("cbbQuoOperation"), QStringLiteral("QuoOperation"), QStringLiteral("雇员资料")),
        C::combo(k.quoterLabel, QStringLiteral("cbbQuoter"), QStringLiteral("Quoter"), QStringLiteral("雇员资料")),
    };
    if (withMaker)
        c << C::operators(QStringLiteral("制单员："), QStringLiteral("cbbQuoMaker"), QStringLiteral("QuoMaker"));
    c << C::combo(k.typeLabel, QStringLiteral("cbbQuoType"), QStringLiteral("QuoType"), k.typeList)
      << C::combo(QStringLiteral("业务状态："), QStringLiteral("cbbQuoEstate"), QStringLiteral("QuoEstate"), k.estateList)
      << C::text(QStringLiteral("系统编号："), QStringLiteral("edtQuoACode"), QStringLiteral("QuoACode"))
      << C::text(QStringLiteral("原始编号："), QStringLiteral("edtQuoSCode"), QStringLiteral("QuoSCode"));
    return c;
}
}  // namespace

namespace QuoteSearch {

QString baseSql()
{
    // The left joins keep a document that has no lines, and a line whose goods or maker has no
    // row, with nulls in the missing columns. The trailing where 1=1 lets every added condition
    // start with and.
    return QStringLiteral(
        "select * from (select * from (select * from (select QuoFlag,ClientName,ClientCode,QuoDate,QuoACode,QuoOperation,"
        "QuoDeliverMode,QuoDeliverPlace,QuoPayMode,QuoPayPlace,Quoter,QuoTitle,QuoSCode,QuoType,QuoEstate,QuoMaker,"
        "QuoVDate,QuoBDate,QuoEDate,QuoCoin,QuoCoinSign,QuoMoney,QuoBalance,QuoTaxRate,QuoDiscount,Auditer,AuditDate from TQuo "
        "Left join TClient on TQuo.BillClientCode=TClient.ClientCode) as b left join TQuos on B.QuoACode=TQuos.QuosACode) as c "
        "left join TGoods on c.BillGoodsCode=TGoods.GoodsCode) as d left join DicOperator on DicOperator.OperatorName=d.QuoMaker "
        "where 1=1 ");
}

QString filterSql()
{
    // There is no TQuos or TGoods join here, so the locate dialog gives one row per document and
    // can only filter on header and client columns. QuoID=QuoID plays the part of 1=1.
    return QStringLiteral(
        "select ClientName,ClientCode,QuoDate,QuoACode,QuoOperation,Quoter,QuoTitle,QuoSCode,QuoType,QuoEstate from TQuo  "
        "Left join TClient on TQuo.BillClientCode=TClient.ClientCode where QuoID=QuoID ");
}

// For the kind 报价单 this yields the and-condition on QuoFlag with that word quoted, which keeps
// quotations and contracts apart in the shared tables.
QString flagCondition(const QString &flag) { return QStringLiteral(" and QuoFlag = ") + Sql::quoted(flag); }

TSearchWindow::Config searchConfig(const QuoteSearchKind &k)
{
    TSearchWindow::Config c;
    c.name = k.searchName;
    c.baseSql = baseSql();
    c.fixedCondition = flagCondition(k.flag);
    // Rows come in line order. The per-kind settings after the criteria pass straight through from
    // k, and keyField QuoACode is the column whose value identifies the chosen document.
    c.orderBy = QStringLiteral(" order by QuosItemID");
    c.criteria = headerCriteria(k, true, attachPicker);
    c.criteria << C::combo(QStringLiteral("交货方式："), QStringLiteral("cbbQuoDeliverMode"), QStringLiteral("QuoDeliverMode"), QStringLiteral("交货方式"))
               << C::combo(QStringLiteral("交货地点："), QStringLiteral("cbbQuoDeliverPlace"), QStringLiteral("QuoDeliverPlace"), QStringLiteral("交货地点"))
               << C::combo(QStringLiteral("付款方式："), QStringLiteral("cbbQuoPayMode"), QStringLiteral("QuoPayMode"), QStringLiteral("付款方式"))
               << C::combo(QStringLiteral("付款地点："), QStringLiteral("cbbQuoPayPlace"), QStringLiteral("QuoPayPlace"), QStringLiteral("付款地点"))
               << C::text(QStringLiteral("商品编号："), QStringLiteral("edtGoodsCode"), QStringLiteral("GoodsCode")).viaJoin(kGoodsJoin)
               << C::text(QStringLiteral("商品名称："), QStringLiteral("edtGoodsName"), QStringLiteral("GoodsName")).viaJoin(kGoodsJoin)
               << C::text(QStringLiteral("商品规格："), QStringLiteral("edtGoodsSpec"), QStringLiteral("GoodsSpec")).viaJoin(kGoodsJoin)
               << C::text(QStringLiteral("商品型号："), QStringLiteral("edtGoodsModel"), QStringLiteral("GoodsModel")).viaJoin(kGoodsJoin)
               << C::text(QStringLiteral("供应商："), QStringLiteral("edtGoodsSupplier"), QStringLiteral("GoodsSupplier")).viaJoin(kGoodsJoin)
               << C::text(QStringLiteral("生产厂家："), QStringLiteral("edtGoodsProduct"), QStringLiteral("GoodsProduct")).viaJoin(kGoodsJoin)
               << C::dates(QStringLiteral("QuoDate"), QStringLiteral("edtQuoBDate"), QStringLiteral("edtQuoEDate"));
    c.criteriaColumns = 5;
    c.scope.allCode = k.allCode;
    c.scope.deptCode = k.deptCode;
    c.scope.makerColumn = QStringLiteral("QuoMaker");
    c.gridId = k.searchGrid;
    c.printId = k.printKind;
    c.reportDataSet = k.reportDataSet;
    c.exportTitle = k.exportTitle;
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    c.viewCode = k.viewCode;
    c.exportCode = k.exportCode;
    c.printCode = k.printCode;
    c.tipsKey = k.tipsKey;
    c.keyField = QStringLiteral("QuoACode");
    c.documentClass = k.documentClass;
    return c;
}

TSearchDialog::Config filterConfig(const QuoteSearchKind &k)
{
    TSearchDialog::Config c;
    c.name = k.filterName;
    c.caption = k.filterCaption;
    c.baseSql = filterSql();
    c.fixedCondition = flagCondition(k.flag);
    // The date range is the only criterion added to the header ones. The maker and goods criteria
    // would need columns that filterSql does not select.
    c.criteria = headerCriteria(k, false, attachLookup);
    c.criteria << C::dates(QStringLiteral("QuoDate"), QStringLiteral("edtQuoBDate"), QStringLiteral("edtQuoEDate"));
    c.criteriaColumns = 3;
    c.gridId = k.filterGrid;
    c.emptyText = QStringLiteral("当前条件下没有查询到任何结果");
    c.keyField = QStringLiteral("QuoACode");
    return c;
}

}  // namespace QuoteSearch
