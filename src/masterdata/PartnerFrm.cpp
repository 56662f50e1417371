/*
 * Builds both the client and the supplier windows from one PartnerKind, since both kinds share the
 * TClient table. makeKind fills the constants of a kind; clientKind and supplierKind each keep a
 * single static instance, which keeps the references stored in k_ by the lists and dialogs valid.
 * listConfig, listSetup and editConfig turn a kind into the base configurations, and
 * partnerListSql limits TClient to the kind's ClientFlag. The record dialog writes the flag on new
 * and on save, and checks the salesman and the uniqueness of code and name.
 */
#include "PartnerFrm.h"

#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/PartnerLookup.h"
#include "shell/PartnerBox.h"

#include <QComboBox>
#include <QSqlDatabase>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
// Pads to two digits: two(3) gives "03", two(12) gives "12".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

PartnerKind makeKind(bool client)
{
    PartnerKind k;
    k.flag = client ? S("客户") : S("供应商");
    k.prefix = client ? S("客户") : S("供应");
    k.gridId = client ? 9 : 10;
    k.printId = client ? 3 : 4;
    k.titleLabel = client ? S("【客户明细表】") : S("【供应商明细】");
    k.printDataSet = client ? S("客户明细表") : S("供应商明细表");
    k.exportTitle = client ? S("客户明细表") : S("供应明细表");
    k.moduleTitle = client ? S("客户资料管理") : S("供应资料管理");
    k.gradeList = client ? S("客户等级") : S("供应等级");
    // Each code is the prefix plus a digit, so the client edit code is "S03B02B03" and the
    // supplier's own-partners code is "S03B03B08".
    const QString p = client ? S("S03B02B0") : S("S03B03B0");
    k.codes.viewCode = p + QLatin1Char('1');
    k.codes.newCode = p + QLatin1Char('2');
    k.codes.editCode = p + QLatin1Char('3');
    k.codes.delCode = p + QLatin1Char('4');
    k.codes.printCode = p + QLatin1Char('5');
    k.codes.findCode = p + QLatin1Char('6');
    k.codes.exportCode = p + QLatin1Char('7');
    k.ownPartnersCode = p + QLatin1Char('8');
    k.viewCaption = client ? S("查看客户资料") : S("查看供应商资料");
    k.newCaption = client ? S("新建客户资料") : S("新建供应商资料");
    k.editCaption = client ? S("编辑客户资料") : S("编辑供应商资料");
    if (client)
        k.side = {{"客户类别", "S02M02A01", "客户", true},
                  {"客户等级", "S02M02A02", "客户等级", false}};
    else
        k.side = {{"供应类别", "S02M03A01", "供应商", true},
                  {"供应等级", "S02M03A02", "供应等级", false}};
    // Both kinds end their side bar with the same tail; 部门资料 and 雇员资料 carry S02M05 codes, so
    // withKind titles them as 企业资料管理.
    k.side += {{nullptr, "", "", false},
               {"部门资料", "S02M05A01", "部门资料", false},
               {"雇员资料", "S02M05A02", "雇员资料", false},
               {nullptr, "", "", false},
               {"交易货币", "S02M01A03", "交易货币", false}};
    // Only the client dialog takes field captions from its grid.
    k.captionsFromGrid = client;
    return k;
}

TListWindow::Config listConfig(const PartnerKind &k)
{
    TListWindow::Config c;
    c.table = QStringLiteral("TClient");
    c.sql = partnerListSql(k);
    c.keyField = QStringLiteral("ClientCode");
    c.categoryField = QStringLiteral("ClientType");
    c.codes = k.codes;
    c.tipsKey = QStringLiteral("Client");
    c.exportTitle = k.exportTitle;
    return c;
}

MasterListSetup listSetup(const PartnerKind &k)
{
    MasterListSetup m;
    m.group = k.flag;
    m.gridId = k.gridId;
    m.printId = k.printId;
    m.printDataSet = k.printDataSet;
    m.titleLabel = k.titleLabel;
    m.moduleTitle = k.moduleTitle;
    m.side = k.side;
    return m;
}

// The dialog's fields: page 基本信息 in the order the operator fills them,
// then the free fields. The client dialog takes some captions from its grid.
FieldDecls partnerFields(const PartnerKind &k)
{
    const QString basic = S("基本信息"), custom = S("自定义字段");
    // The supplier kind passes -1 to captionFrom in place of a grid id.
    const int grid = k.captionsFromGrid ? k.gridId : -1;
    auto text = [&](const char *column, const QString &caption) {
        const QString c = QLatin1String(column);
        // Control names follow the column: ClientTel gets edtClientTel, and list fields get
        // cbbClientGrade.
        return FieldDecl::text(c, QStringLiteral("edt") + c, caption).onPage(basic);
    };
    auto list = [&](const char *column, const QString &listName, const QString &caption) {
        const QString c = QLatin1String(column);
        return FieldDecl::otherList(c, QStringLiteral("cbb") + c, listName, caption).onPage(basic);
    };
    const QString p = k.prefix;
    FieldDecls f = {
        FieldDecl::category(QStringLiteral("TypeName"), QStringLiteral("edtTypeName"), k.flag, QStringLiteral("ClientType"), p + S("类别"))
            .treeDropsDown(QStringLiteral("tvType"), QStringLiteral("btnType"))
            .isRequired()
            .onPage(basic),
        text("ClientCode", p + S("编号")).isRequired(),
        text("ClientName", p + S("名称")).isRequired(),
        text("ClientContact", S("主要联系人")).captionFrom(grid),
        text("ClientTel", S("企业电话")).captionFrom(grid),
        text("ClientContactMP", S("联系人电话")).captionFrom(grid),
        text("ClientAbbr", p + S("简称")).captionFrom(grid),
        text("ClientFax", S("传真号码")).captionFrom(grid),
        list("ClientGrade", k.gradeList, p + S("等级")).captionFrom(grid),
        text("ClientLegal", S("企业法人")).captionFrom(grid),
        list("ClientAdminDept", S("部门资料"), S("分管部门")),
        FieldDecl::operators(QStringLiteral("ClientSalesman"), QStringLiteral("cbbClientSalesman"), S("专管操作员")).onPage(basic),
        list("ClientCurrency", S("交易货币"), S("交易货币")),
        text("ClientEmail", S("电子邮箱")),
        text("ClientAddress", S("联系地址")),
        text("ClientZip", S("邮政编码")),
        text("ClientBank", S("开户银行")),
        text("ClientZh", S("银行账号")),
        text("ClientTax", S("税务编号")),
        text("ClientCFO", S("财务首席")),
        text("ClientCFOTel", S("财务电话")),
        text("ClientCFOMP", S("财务手机")),
        FieldDecl::memo(QStringLiteral("ClientMemo"), QStringLiteral("mmoClientMemo"), S("备注")).onPage(basic),
    };
    // Adds ClientText01 to ClientText12 with captions 文本01 to 文本12 on the 自定义字段 page.
    for (int i = 1; i <= 12; ++i) {
        const QString c = QStringLiteral("ClientText") + two(i);
        f << FieldDecl::text(c, QStringLiteral("edt") + c, S("文本") + two(i)).onPage(custom);
    }
    // Adds the number fields ClientNumber01 to ClientNumber06 with captions 数量01 to 数量06.
    for (int i = 1; i <= 6; ++i) {
        const QString c = QStringLiteral("ClientNumber") + two(i);
        f << FieldDecl::number(c, QStringLiteral("edt") + c, S("数量") + two(i)).onPage(custom);
    }
    return f;
}

TRecordDialog::Config editConfig(const PartnerKind &k)
{
    TRecordDialog::Config c;
    c.table = QStringLiteral("TClient");
    c.keyField = QStringLiteral("ClientCode");
    c.nameField = QStringLiteral("ClientName");
    c.categoryField = QStringLiteral("ClientType");
    c.viewCaption = k.viewCaption;
    c.newCaption = k.newCaption;
    c.editCaption = k.editCaption;
    c.codes = k.codes;
    c.renameSetting = QStringLiteral("C01QP001");
    c.tipsKey = QStringLiteral("ClientEdit");
    c.fields = partnerFields(k);
    // The record's code is looked for in TQuo.BillClientCode, with referenceMessage as the text
    // shown when it is found.
    c.references = {{QStringLiteral("TQuo"), QStringLiteral("BillClientCode")}};
    c.referenceMessage = S("该记录在报价单或合同中已经被引用，不允许删除。");
    c.pages.name = QStringLiteral("pgcClient");
    c.pages.pages = {{S("基本信息"), QStringLiteral("tsBasic"), 3}, {S("自定义字段"), QStringLiteral("tsCustom"), 3}};
    return c;
}

// "own partners only" of a kind, tested silently.
bool ownPartnersOnly(const QString &code) { return !CheckAuthority(code, false); }

// The operator name is quoted, so a name containing a quote cannot break the statement.
QString salesmanCondition() { return QStringLiteral(" and ClientSalesman = ") + Sql::quoted(loginState().operatorName); }
}  // namespace

const PartnerKind &clientKind()
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program, which the k_ references rely on.
    static const PartnerKind k = makeKind(true);
    return k;
}

const PartnerKind &supplierKind()
{
    static const PartnerKind k = makeKind(false);
    return k;
}

QString partnerListSql(const PartnerKind &k)
{
    // The category join uses the kind's flag as the DicType group, so clients see 客户 categories
    // and suppliers 供应商 ones.
    QString sql = QStringLiteral("select * from TClient Left join (select * from DicType where DicType.TypeGroup=") + Sql::quoted(k.flag)
                  + QStringLiteral(")") + QStringLiteral(" as b on TClient.ClientType=b.TypeCode where ClientFlag=") + Sql::quoted(k.flag);
    // The salesman condition is added when CheckAuthority on the kind's own-partners code returns
    // false, judged once when the statement is built.
    if (ownPartnersOnly(k.ownPartnersCode))
        sql += salesmanCondition();
    return sql;
}

void LookupClientName(QComboBox *combo)
{
    PartnerBox::offer(combo);
}

// ---------------------------------------------------------------------------
TPartnerList::TPartnerList(const PartnerKind &k, QWidget *parent) : TMasterList(listConfig(k), listSetup(k), parent), k_(k) {}

// TfrmClient and TfrmSupplier override this to create their named dialogs.
TRecordDialog *TPartnerList::createRecordDialog() { return new TPartnerEdit(k_, this); }

TfrmClient::TfrmClient(QWidget *parent) : TPartnerList(clientKind(), parent) { setObjectName(QStringLiteral("frmClient")); }
TRecordDialog *TfrmClient::createRecordDialog() { return new TfrmClientEdit(this); }

TfrmSupplier::TfrmSupplier(QWidget *parent) : TPartnerList(supplierKind(), parent)
{
    setObjectName(QStringLiteral("frmSupplier"));
}
TRecordDialog *TfrmSupplier::createRecordDialog() { return new TfrmSupplierEdit(this); }

// ---------------------------------------------------------------------------
TPartnerEdit::TPartnerEdit(const PartnerKind &k, TPartnerList *list) : TMasterEdit(editConfig(k), list), k_(k) { resize(820, 520); }

void TPartnerEdit::btnNewClick()
{
    // The flag is set only when the base call actually entered edit state.
    TMasterEdit::btnNewClick();
    if (isEditState())
        cds()->setValue(QStringLiteral("ClientFlag"), k_.flag);
}

void TPartnerEdit::btnSaveClick()
{
    // The flag is written again at every save: an edit never changes the kind.
    if (isEditState())
        cds()->setValue(QStringLiteral("ClientFlag"), k_.flag);
    // The base save runs after the flag is written, so the stored row carries it.
    TMasterEdit::btnSaveClick();
}

bool TPartnerEdit::checkFields()
{
    // With C01QP002 on, a blank or all-space ClientSalesman refuses the save.
    if (GetConfigValue(QStringLiteral("C01QP002")) && cds()->text(QStringLiteral("ClientSalesman")).trimmed().isEmpty()) {
        Msg::info(S("系统已经启动专管检测，请为当前往来分配专管操作员！"));
        return false;
    }
    return true;
}

bool TPartnerEdit::checkDuplicates()
{
    // Codes and names are unique over clients and suppliers together.
    if (RecordExists(QStringLiteral("TClient"), QStringLiteral("ClientCode"), cds()->text(QStringLiteral("ClientCode")))) {
        const QString item = QChar(0x3000);
        Msg::info(S("客户编号或供应商编号不能重复：") + QStringLiteral("\r\n\r\n") + item + S("1、请重新编辑客户编号或供应商编号，并重试；")
                  + QStringLiteral("\r\n") + item + S("2、建议客户编号及供应商编号前分别增加不同的前缀。"));
        return false;
    }
    if (RecordExists(QStringLiteral("TClient"), QStringLiteral("ClientName"), cds()->text(QStringLiteral("ClientName")))) {
        Msg::info(S("客户名称或供应商名称不能重复！"));
        return false;
    }
    return true;
}
