#include "PartnerFrm.h"

#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "widgets/GridStyle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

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
    k.side += {{nullptr, "", "", false},
               {"部门资料", "S02M05A01", "部门资料", false},
               {"雇员资料", "S02M05A02", "雇员资料", false},
               {nullptr, "", "", false},
               {"交易货币", "S02M01A03", "交易货币", false}};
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
    return c;
}

// "own partners only" of a kind, tested silently.
bool ownPartnersOnly(const QString &code) { return !CheckAuthority(code, false); }

QString salesmanCondition() { return QStringLiteral(" and ClientSalesman = ") + Sql::quoted(loginState().operatorName); }
}  // namespace

const PartnerKind &clientKind()
{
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
    QString sql = QStringLiteral("select * from TClient Left join (select * from DicType where DicType.TypeGroup=") + Sql::quoted(k.flag)
                  + QStringLiteral(")") + QStringLiteral(" as b on TClient.ClientType=b.TypeCode where ClientFlag=") + Sql::quoted(k.flag);
    if (ownPartnersOnly(k.ownPartnersCode))
        sql += salesmanCondition();
    return sql;
}

bool TableExists(const QString &table)
{
    for (const QString &t : db().handle().tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void LookupClientName(QComboBox *combo)
{
    if (!combo)
        return;
    const QString pattern = QStringLiteral("%") + combo->currentText() + QStringLiteral("%");
    QString sql = QStringLiteral("select * from TClient where (ClientName like ") + Sql::quoted(pattern) + QStringLiteral(" and ClientFlag=")
                  + Sql::quoted(clientKind().flag);
    if (ownPartnersOnly(clientKind().ownPartnersCode))
        sql += salesmanCondition();
    sql += QStringLiteral(") or (ClientName like ") + Sql::quoted(pattern) + QStringLiteral(" and ClientFlag=") + Sql::quoted(supplierKind().flag);
    if (ownPartnersOnly(supplierKind().ownPartnersCode))
        sql += salesmanCondition();
    sql += QLatin1Char(')');
    auto q = db().select(sql);
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    QStringList names;
    const int col = q->record().indexOf(QStringLiteral("ClientName"));
    while (q->next())
        names << q->value(col).toString();
    q.reset();
    const QString typed = combo->currentText();
    if (names.size() == 1) {
        combo->setEditText(names.first());
        if (!combo->isEditable()) {
            combo->clear();
            combo->addItem(names.first());
        }
        return;
    }
    // The typed text stays; the drop-down offers the matches.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    if (combo->isEditable())
        combo->setEditText(typed);
}

// ---------------------------------------------------------------------------
TPartnerList::TPartnerList(const PartnerKind &k, QWidget *parent) : TMasterList(listConfig(k), listSetup(k), parent), k_(k) {}

TRecordDialog *TPartnerList::createRecordDialog() { return new TPartnerEdit(k_, this); }

TfrmClient::TfrmClient(QWidget *parent) : TPartnerList(clientKind(), parent) { setObjectName(QStringLiteral("frmClient")); }
TRecordDialog *TfrmClient::createRecordDialog() { return new TfrmClientEdit(this); }

TfrmSupplier::TfrmSupplier(QWidget *parent) : TPartnerList(supplierKind(), parent)
{
    setObjectName(QStringLiteral("frmSupplier"));
}
TRecordDialog *TfrmSupplier::createRecordDialog() { return new TfrmSupplierEdit(this); }

// ---------------------------------------------------------------------------
TPartnerEdit::TPartnerEdit(const PartnerKind &k, TPartnerList *list) : TMasterEdit(editConfig(k), list), k_(k)
{
    resize(820, 520);
    auto *pages = new QTabWidget(body());
    pages->setObjectName(QStringLiteral("pgcClient"));
    auto *v = new QVBoxLayout(body());
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(pages);
    auto *basic = new QWidget(pages);
    basic->setObjectName(QStringLiteral("tsBasic"));
    auto *custom = new QWidget(pages);
    custom->setObjectName(QStringLiteral("tsCustom"));
    pages->addTab(basic, S("基本信息"));
    pages->addTab(custom, S("自定义字段"));

    // The client dialog takes some labels from the configured captions of its grid.
    auto cap = [&k](const char *field, const char *fixed) {
        return k.captionsFromGrid ? GetGridCaption(k.gridId, QLatin1String(field)) : QString::fromUtf8(fixed);
    };
    using F = MasterField;
    const QString p = k.prefix;
    const char *gradeList = k.printId == clientKind().printId ? "客户等级" : "供应等级";
    addFields(basic,
              {{"ClientType", p + S("类别"), F::Category, nullptr, true},
               {"ClientCode", p + S("编号"), F::Text, nullptr, true},
               {"ClientName", p + S("名称"), F::Text, nullptr, true},
               {"ClientContact", cap("ClientContact", "主要联系人")},
               {"ClientTel", cap("ClientTel", "企业电话")},
               {"ClientContactMP", cap("ClientContactMP", "联系人电话")},
               {"ClientAbbr", cap("ClientAbbr", "供应简称")},
               {"ClientFax", cap("ClientFax", "传真号码")},
               {"ClientGrade", cap("ClientGrade", "供应等级"), F::List, gradeList},
               {"ClientLegal", cap("ClientLegal", "企业法人")},
               {"ClientAdminDept", S("分管部门"), F::List, "部门资料"},
               {"ClientSalesman", S("专管操作员"), F::Operators},
               {"ClientCurrency", S("交易货币"), F::List, "交易货币"},
               {"ClientEmail", S("电子邮箱")},
               {"ClientAddress", S("联系地址")},
               {"ClientZip", S("邮政编码")},
               {"ClientBank", S("开户银行")},
               {"ClientZh", S("银行账号")},
               {"ClientTax", S("税务编号")},
               {"ClientCFO", S("财务首席")},
               {"ClientCFOTel", S("财务电话")},
               {"ClientCFOMP", S("财务手机")},
               {"ClientMemo", S("备注"), F::Memo}},
              3);
    QVector<MasterField> more;
    for (int i = 1; i <= 12; ++i)
        more.append({nullptr, S("文本%1").arg(i, 2, 10, QLatin1Char('0'))});
    for (int i = 1; i <= 6; ++i)
        more.append({nullptr, S("数量%1").arg(i, 2, 10, QLatin1Char('0')), F::Number});
    QList<QByteArray> names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("ClientText%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("ClientNumber%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    for (int i = 0; i < more.size(); ++i)
        more[i].field = names[i].constData();
    addFields(custom, more, 3);
}

void TPartnerEdit::btnNewClick()
{
    TMasterEdit::btnNewClick();
    if (isEditState())
        cds()->setValue(QStringLiteral("ClientFlag"), k_.flag);
}

void TPartnerEdit::btnSaveClick()
{
    // The flag is written again at every save: an edit never changes the kind.
    if (isEditState())
        cds()->setValue(QStringLiteral("ClientFlag"), k_.flag);
    TMasterEdit::btnSaveClick();
}

bool TPartnerEdit::checkFields()
{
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

bool TPartnerEdit::checkReferences()
{
    // Quotations and contracts arrive with a later part of the program: without
    // their table nothing can refer to the partner.
    if (!TableExists(QStringLiteral("TQuo")))
        return true;
    auto q = db().select(QStringLiteral("select BillClientCode from TQuo where BillClientCode=")
                         + Sql::quoted(cds()->text(QStringLiteral("ClientCode"))));
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    if (q->next()) {
        Msg::info(S("该记录在报价单或合同中已经被引用，不允许删除。"));
        return false;
    }
    return true;
}
