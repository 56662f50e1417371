/*
 * Declares the five office-register searches on TSearchWindow. base() takes the register kind's
 * search, clears its scope codes and sets a report data set. Each declaration() then adds
 * criteria, scope codes, grid and print ids. Each constructor registers a print data set that
 * reads the current result's document from the register's table. The shipment search also swaps
 * its recipient and sender criteria, and fills a block from the partner lookup while a company
 * name is typed.
 */
#include "RegisterSearches.h"

#include "RegisterLookup.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/RegisterKind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {
using C = SearchCriterion;

// What the five searches share beside the register kind's search.
TSearchWindow::Config base(const QString &name, const QString &table, const QString &prefix, const QString &codeStem,
                           const QString &docClass)
{
    TSearchWindow::Config c = RegisterKind::search(name, table, prefix, codeStem, docClass);
    // Each search names its own scope codes.
    c.scope.allCode.clear();
    c.scope.deptCode.clear();
    // Every search starts with this report data set. The private-car search replaces it; the other
    // four keep it.
    c.reportDataSet = QStringLiteral("货物寄送查询结果");
    return c;
}

// For example, prefix "L" gives the label 制单人：, control edtLMaker and column LMaker, matched with
// C::Equals.
C maker(const QString &prefix)
{
    return C::text(QStringLiteral("制单人："), QStringLiteral("edt") + prefix + QStringLiteral("Maker"), prefix + QStringLiteral("Maker"),
                   C::Equals);
}
C dates(const QString &prefix)
{
    // For example, prefix "CL" gives column CLDate with its two ends read from edtCLBDate and
    // edtCLEDate.
    return C::dates(prefix + QStringLiteral("Date"), QStringLiteral("edt") + prefix + QStringLiteral("BDate"),
                    QStringLiteral("edt") + prefix + QStringLiteral("EDate"));
}
// Plain text criteria pass no match mode, unlike maker(), which asks for C::Equals.
C text(const char *label, const QString &column) { return C::text(QString::fromUtf8(label), QStringLiteral("edt") + column, column); }
C list(const char *label, const QString &column, const char *listName)
{
    return C::combo(QString::fromUtf8(label), QStringLiteral("cbb") + column, column, QString::fromUtf8(listName));
}

// These are the nine suffixes of a shipment address block. Joined to SendSj or SendJj they name
// both the criterion controls and their columns. Only Comp is a combo.
const char *const kBlock[] = {"Comp", "Person", "Mobile", "Tel", "Address", "Zip", "Country", "Province", "City"};

// The search prints the register's own templates: they read the document of
// the current result under the name the register window gives it.
void addCurrentDocument(TSearchWindow *w, const QString &setName, const QString &table)
{
    // The key field and the result set are captured now. The query text is built only when the
    // print menu asks for it.
    const QString key = w->config().keyField;
    RecordSet *rs = w->cds();
    w->printMenu()->addQueryDataSet(setName, [rs, table, key] {
        // Because the lambda is evaluated at print time, it follows whatever row is current then.
        // A closed or empty result gives an empty number, which still goes through Sql::quoted.
        // For example, with table TLeave the query reads select * from TLeave where the key equals
        // the quoted number.
        const QString number = rs->isOpen() && !rs->isEmpty() ? rs->text(key) : QString();
        return QStringLiteral("select * from ") + table + QStringLiteral(" where ") + key + QStringLiteral(" = ") + Sql::quoted(number);
    });
}
}  // namespace

TSearchWindow::Config TfrmSearchSend::declaration()
{
    Config c = base(QStringLiteral("SearchSend"), QStringLiteral("TSend"), QStringLiteral("Send"), QStringLiteral("O02Y02A1B10"),
                    QStringLiteral("TfrmSend"));
    c.criteria = {text("单据编号：", QStringLiteral("SendCode")),
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbSendMaker"), QStringLiteral("SendMaker"), C::Equals),
                  text("包裹货物：", QStringLiteral("SendGoods"))};
    const struct {
        const char *block, *company, *person, *address, *country;
    } blocks[] = {{"Sj", "收件单位：", "收件人：", "收件地址：", "收件国籍："}, {"Jj", "寄件单位：", "寄件人：", "寄件地址：", "寄件国籍："}};
    // For each block, p is SendSj or SendJj. The company is a combo named cbb plus p plus Comp,
    // and the other eight are edits named edt plus p plus the suffix. These are the same names
    // that btnExchangeClick and companyChanged build from kBlock.
    for (const auto &b : blocks) {
        const QString p = QStringLiteral("Send") + QLatin1String(b.block);
        c.criteria << C::combo(QString::fromUtf8(b.company), QStringLiteral("cbb") + p + QStringLiteral("Comp"), p + QStringLiteral("Comp"))
                   << text(b.person, p + QStringLiteral("Person")) << text("移动电话：", p + QStringLiteral("Mobile"))
                   << text("联系固话：", p + QStringLiteral("Tel")) << text(b.address, p + QStringLiteral("Address"))
                   << text("邮编：", p + QStringLiteral("Zip")) << text(b.country, p + QStringLiteral("Country"))
                   << text("省籍：", p + QStringLiteral("Province")) << text("市籍：", p + QStringLiteral("City"));
    }
    c.criteria << list("寄送单位：", QStringLiteral("SendComp"), "寄送单位") << text("单据号：", QStringLiteral("SendNo"))
               << text("备注：", QStringLiteral("SendRemark")) << list("寄送类别：", QStringLiteral("SendType"), "寄送类别")
               << dates(QStringLiteral("Send"));
    // The criteria are laid out in five columns.
    c.criteriaColumns = 5;
    // Send sets both scope codes. hasDelRow and hasNavigation are set explicitly only here and in
    // the contact-letter search.
    c.scope.allCode = QStringLiteral("O02Y02A1B10B5");
    c.scope.deptCode = QStringLiteral("O02Y02A1B10B4");
    c.gridId = 6;
    c.printId = 2;
    c.exportTitle = QStringLiteral("货物寄送记录查询结果");
    c.hasDelRow = true;
    c.hasNavigation = true;
    return c;
}

TfrmSearchSend::TfrmSearchSend(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchSend"));
    addCurrentDocument(this, QStringLiteral("货物寄送单"), QStringLiteral("TSend"));
    // The 交换 button is added to the search's tool bar, and its click runs btnExchangeClick.
    QToolButton *x = bar()->add(QStringLiteral("btnExchange"), QStringLiteral("交换 &O"));
    connect(x, &QToolButton::clicked, this, &TfrmSearchSend::btnExchangeClick);
    // Each block's company combo is hooked through its line edit. textEdited fires only on typing,
    // not on setEditText or setText. So the fills made by companyChanged and by the exchange do
    // not start another lookup.
    for (const QString &block : {QStringLiteral("Sj"), QStringLiteral("Jj")})
        if (auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbSend") + block + QStringLiteral("Comp"))))
            if (cb->lineEdit())
                connect(cb->lineEdit(), &QLineEdit::textEdited, this, [this, block](const QString &t) { companyChanged(block, t); });
}

void TfrmSearchSend::btnExchangeClick()
{
    // textOf reads a line edit's text or a combo's current text. A missing control, or one of
    // another type, gives an empty string.
    auto textOf = [this](const QString &control) -> QString {
        QWidget *w = box(control);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *cb = qobject_cast<QComboBox *>(w))
            return cb->currentText();
        return QString();
    };
    // set writes the same way and silently skips a control that is neither a line edit nor a
    // combo.
    auto set = [this](const QString &control, const QString &v) {
        QWidget *w = box(control);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v);
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->setEditText(v);
    };
    // For each suffix, Comp uses the cbb prefix and all others edt. For example, Tel swaps
    // edtSendSjTel with edtSendJjTel. The recipient value is held in a before it is overwritten.
    for (const char *f : kBlock) {
        const QString pre = QLatin1String(f) == QLatin1String("Comp") ? QStringLiteral("cbb") : QStringLiteral("edt");
        const QString sj = pre + QStringLiteral("SendSj") + QLatin1String(f), jj = pre + QStringLiteral("SendJj") + QLatin1String(f);
        const QString a = textOf(sj);
        set(sj, textOf(jj));
        set(jj, a);
    }
}

void TfrmSearchSend::companyChanged(const QString &block, const QString &typed)
{
    QVector<PartnerAddress> found;
    // On a failed lookup the block's criteria are left as they were.
    if (!RegisterLookup::partners(typed, found))
        return;
    const QString p = QStringLiteral("edtSend") + block;
    // one is the sole match. With zero or several matches it is an empty PartnerAddress, so the
    // loop below clears the five contact fields.
    const PartnerAddress one = found.size() == 1 ? found.first() : PartnerAddress();
    // Country is filled only for a single match. The company name is not in this list because it
    // lives in the combo, handled below.
    const QPair<const char *, QString> values[] = {{"Person", one.contact}, {"Mobile", one.mobile}, {"Tel", one.tel},
                                                   {"Address", one.address}, {"Zip", one.zip},
                                                   {"Country", found.size() == 1 ? QStringLiteral("中国") : QString()}};
    for (const auto &v : values)
        if (auto *e = qobject_cast<QLineEdit *>(box(p + QLatin1String(v.first))))
            e->setText(v.second);
    // Only a single match rewrites the typed company text with the partner's full name. With any
    // other count, the text stays as typed.
    if (found.size() == 1)
        if (auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbSend") + block + QStringLiteral("Comp"))))
            cb->setEditText(one.name);
}

TSearchWindow::Config TfrmSearchPrivateCar::declaration()
{
    Config c = base(QStringLiteral("SearchPrivateCar"), QStringLiteral("TPrivateCar"), QStringLiteral("PCar"), QStringLiteral("O02Y02A2B10"),
                    QStringLiteral("TfrmPrivateCar"));
    // Distinct criteria read their choices from the same column of TPrivateCar. For example,
    // PCarPlate gives control cbbPCarPlate on column PCarPlate.
    auto distinct = [](const char *label, const char *column) {
        return C::distinct(QString::fromUtf8(label), QStringLiteral("cbb") + QLatin1String(column), QLatin1String(column),
                           QStringLiteral("TPrivateCar"), QLatin1String(column));
    };
    c.criteria = {text("单据编码：", QStringLiteral("PCarCode")),
                  list("用车类型：", QStringLiteral("PCarType"), "用车类型"),
                  distinct("车牌号码：", "PCarPlate"),
                  distinct("人事部：", "PCarHrHead"),
                  distinct("保  安  员：", "PCarSecurityGuard"),
                  distinct("其他人员：", "PCarOtherPersonnel"),
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbPCarMaker"), QStringLiteral("PCarMaker")),
                  list("目  的  地：", QStringLiteral("PCarDestination"), "目的地"),
                  text("行程：", QStringLiteral("PCarStroke")),
                  list("用车部门：", QStringLiteral("PCarDept"), "部门资料"),
                  distinct("部门经理：", "PCarDeptManager"),
                  dates(QStringLiteral("PCar"))};
    // Newest first by PCarDate. This is the only search here that sets an order.
    c.orderBy = QStringLiteral(" order by PCarDate desc");
    c.scope.allCode = QStringLiteral("O02Y02A2B10B5");
    c.scope.deptCode = QStringLiteral("O02Y02A2B10B4");
    c.gridId = 5;
    c.printId = 1;
    c.reportDataSet = QStringLiteral("用车登记表");
    c.exportTitle = QStringLiteral("用车登记查询结果");
    return c;
}

TfrmSearchPrivateCar::TfrmSearchPrivateCar(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchPrivateCar"));
    addCurrentDocument(this, QStringLiteral("用车登记单"), QStringLiteral("TPrivateCar"));
}

TSearchWindow::Config TfrmSearchLeave::declaration()
{
    Config c = base(QStringLiteral("SearchLeave"), QStringLiteral("TLeave"), QStringLiteral("L"), QStringLiteral("O02Y02A3B11"),
                    QStringLiteral("TfrmLeave"));
    c.criteria = {text("请假单号：", QStringLiteral("LCode")), maker(QStringLiteral("L")), text("职工编号：", QStringLiteral("LCardID")),
                  text("职工姓名：", QStringLiteral("LName")), list("所属部门：", QStringLiteral("LDept"), "部门资料"),
                  list("假期类别：", QStringLiteral("LType"), "假期类别"), dates(QStringLiteral("L"))};
    // Everything with the code, otherwise the operator's own.
    c.scope.allCode = QStringLiteral("O02Y02A3B11B4");
    c.gridId = 27;
    c.printId = 14;
    c.exportTitle = QStringLiteral("请假记录查询结果");
    return c;
}

TfrmSearchLeave::TfrmSearchLeave(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchLeave"));
    addCurrentDocument(this, QStringLiteral("请假单"), QStringLiteral("TLeave"));
}

TSearchWindow::Config TfrmSearchTravel::declaration()
{
    Config c = base(QStringLiteral("SearchTravel"), QStringLiteral("TTravel"), QStringLiteral("T"), QStringLiteral("O02Y02A4B11"),
                    QStringLiteral("TfrmTravel"));
    // Travel mixes list criteria for position, department and type with a distinct criterion on
    // TTravel.TApplicant.
    c.criteria = {text("出差单号：", QStringLiteral("TCode")),
                  maker(QStringLiteral("T")),
                  text("职工编号：", QStringLiteral("TCardID")),
                  list("职　　务：", QStringLiteral("TPosition"), "职务资料"),
                  text("职工姓名：", QStringLiteral("TName")),
                  list("所属部门：", QStringLiteral("TDept"), "部门资料"),
                  C::distinct(QStringLiteral("申  请  人："), QStringLiteral("cbbTApplicant"), QStringLiteral("TApplicant"), QStringLiteral("TTravel"),
                              QStringLiteral("TApplicant")),
                  list("出差类别：", QStringLiteral("TType"), "出差类别"),
                  dates(QStringLiteral("T"))};
    c.scope.allCode = QStringLiteral("O02Y02A4B11B5");
    c.scope.deptCode = QStringLiteral("O02Y02A4B11B4");
    c.gridId = 28;
    c.printId = 15;
    c.exportTitle = QStringLiteral("出差申请记录查询结果");
    return c;
}

TfrmSearchTravel::TfrmSearchTravel(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchTravel"));
    addCurrentDocument(this, QStringLiteral("出差申请单"), QStringLiteral("TTravel"));
}

TSearchWindow::Config TfrmSearchContactLetter::declaration()
{
    Config c = base(QStringLiteral("SearchContactLetter"), QStringLiteral("TContactLetter"), QStringLiteral("CL"), QStringLiteral("O02Y02A5B09"),
                    QStringLiteral("TfrmContactLetter"));
    // Every criterion here, besides the maker and dates, is a plain text edit. That includes
    // CLType and the two department columns, which the register fills from lists.
    c.criteria = {text("单据编码：", QStringLiteral("CLCode")), maker(QStringLiteral("CL")),  text("联络类别：", QStringLiteral("CLType")),
                  text("受涵部门：", QStringLiteral("CLshDepart")), text("发涵部门：", QStringLiteral("CLfhDepart")),
                  text("主题：", QStringLiteral("CLTheme")),        text("处理结果：", QStringLiteral("CLResult")), dates(QStringLiteral("CL"))};
    c.scope.allCode = QStringLiteral("O02Y02A5B09B5");
    c.scope.deptCode = QStringLiteral("O02Y02A5B09B4");
    c.gridId = 19;
    c.printId = 8;
    c.exportTitle = QStringLiteral("联络函件记录查询结果");
    c.hasDelRow = true;
    c.hasNavigation = true;
    return c;
}

TfrmSearchContactLetter::TfrmSearchContactLetter(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchContactLetter"));
    // The print data set name 联络函单 matches the printDataSet the contact-letter register declares.
    addCurrentDocument(this, QStringLiteral("联络函单"), QStringLiteral("TContactLetter"));
}
