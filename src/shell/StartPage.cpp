/*
 * Builds the start page as one scrolled column: a title with the business date, a grid of
 * first-step buttons, and lists of due contract warnings, documents awaiting audit and the
 * operator's recent documents. refresh asks for every authority code in one HeldAuthorities call
 * and passes the held set to refreshSteps and refreshDocuments, while refreshWarnings runs its own
 * query. Document rows come from the kKinds table: a kind's index goes into the SQL as column K
 * and back into each item's UserRole data, and openItem uses it to find the sheet and window
 * class. refreshLater folds several requests into one refresh through a zero-interval single-shot
 * timer.
 */
#include "StartPage.h"

#include "DocWindow.h"
#include "MainFrm.h"
#include "KeyActions.h"
#include "Modules.h"
#include "RecordPage.h"
#include "core/AuthorityScope.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/SqlLit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The documents the page lists: a numbered document with its date, maker and
// audit mark, opened in its module window.
struct DocKind {
    const char *caption;
    // Column names in the kind's table; a null or empty auditor column marks a document that is
    // still unaudited.
    const char *table, *number, *date, *maker, *auditor;
    const char *flag;  // TQuo holds two kinds: the QuoFlag of this one
    // sheet is passed to openModule, and windowClass names the window looked up after it opens;
    // the kind is listed only if Modules has a factory for that class.
    const char *sheet, *windowClass;
    // The entry code decides whether the kind is listed at all; the audit code additionally feeds
    // its unaudited rows to the audit list.
    const char *entryCode, *auditCode;
};

// A kind's position in this array is the K value returned by the queries and stored in list items.
// The two TQuo rows differ only by their flag.
const DocKind kKinds[] = {
    {"报价单", "TQuo", "QuoACode", "QuoDate", "QuoMaker", "Auditer", "报价单", "TsQuote", "TfrmQuote", "Y01Y01A1", "Y01Y01A1B07"},
    {"合同", "TQuo", "QuoACode", "QuoDate", "QuoMaker", "Auditer", "合同", "TsPact", "TfrmPact", "Y02Y02A1", "Y02Y02A1B07"},
    {"收支登记", "TPayAndRec", "PrCode", "PrDate", "PrMaker", "PrAuditor", nullptr, "TsPayAndRec", "TfrmPayAndRec", "O03Y03A2",
     "O03Y03A2B04"},
    {"货物寄送", "TSend", "SendCode", "SendDate", "SendMaker", "SendAuditor", nullptr, "TsSend", "TfrmSend", "O02Y02A1",
     "O02Y02A1B05"},
    {"用车登记", "TPrivateCar", "PCarCode", "PCarDate", "PCarMaker", "PCarAuditor", nullptr, "TsPrivateCar", "TfrmPrivateCar",
     "O02Y02A2", "O02Y02A2B05"},
    {"请假登记", "TLeave", "LCode", "LDate", "LMaker", "LAuditor", nullptr, "TsLeave", "TfrmLeave", "O02Y02A3", "O02Y02A3B05"},
    {"出差申请", "TTravel", "TCode", "TDate", "TMaker", "TAuditor", nullptr, "TsTravel", "TfrmTravel", "O02Y02A4", "O02Y02A4B05"},
    {"联络函件", "TContactLetter", "CLCode", "CLDate", "CLMaker", "CLAuditor", nullptr, "TsContactLetter", "TfrmContactLetter",
     "O02Y02A5", "O02Y02A5B04"},
    {"发票签收", "TSignInvoice", "SiCode", "SiDate", "SiMaker", "SiAuditor", nullptr, "TsSignInvoice", "TfrmSignInvoice", "O03Y03A3",
     "O03Y03A3B04"},
    {"物料申购", "TStockList", "SlCode", "SlDate", "SlMaker", "SlAuditor", nullptr, "TsStockList", "TfrmStockList", "O04Y04A1",
     "O04Y04A1B04"},
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));
// Lies outside 0..kKindCount-1, so openItem can tell a warning row from a document row.
constexpr int kWarningKind = -1;
// Caps each query and each union branch, and sizes the lists' maximum height.
constexpr int kRows = 10;  // rows of each list

const QString kCompanyCode = QStringLiteral("S02M05A04");
const QString kClientCode = QStringLiteral("S03B02");
const QString kGoodsCode = QStringLiteral("S03B01");
const QString kQuoteNewCode = QStringLiteral("Y01Y01A1B01");

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// The first rows of a statement in the engine's words.
QString firstRows(const QString &select, const QString &orderBy, int n)
{
    // For SQL Server, mid(6) drops the leading word "select", so select must begin with exactly
    // that word. Example: "select a from t", order by "a", n 10 gives "select top 10 a from t
    // order by a"; other engines get "select a from t order by a limit 10".
    if (db().engine() == Engine::SqlServer)
        return QStringLiteral("select top ") + QString::number(n) + select.mid(6) + QStringLiteral(" order by ") + orderBy;
    return select + QStringLiteral(" order by ") + orderBy + QStringLiteral(" limit ") + QString::number(n);
}

QString dateText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Date values become ISO yyyy-MM-dd; any other value is cut to ten characters, which keeps the
    // date part of a "yyyy-MM-dd hh:mm:ss" text.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(Qt::ISODate);
    return v.toString().left(10);
}

QTreeWidgetItem *placeholder(QTreeWidget *list, const QString &text)
{
    auto *item = new QTreeWidgetItem(list, {text});
    // With no flags the row is neither selectable nor enabled, so openItem ignores it.
    item->setFlags(Qt::NoItemFlags);
    item->setFirstColumnSpanned(true);
    return item;
}

}  // namespace

TStartPage::TStartPage(TfrmMain *main, QWidget *parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("frmStartPage"));
    // A zero-interval single shot: calling start again while it is pending restarts it, so several
    // requests in one pass of the event loop cause one refresh.
    later_ = new QTimer(this);
    later_->setSingleShot(true);
    later_->setInterval(0);
    connect(later_, &QTimer::timeout, this, &TStartPage::refresh);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pnlStartPage"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *title = new QLabel(S("工作台"), content);
    title->setObjectName(QStringLiteral("lblStartTitle"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);
    lblDate_ = new QLabel(content);
    lblDate_->setObjectName(QStringLiteral("lblStartDate"));
    auto *head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(lblDate_);
    column->addLayout(head);

    // First steps: each opens its window through the main window's entry.
    auto *steps = new QWidget;
    auto *grid = new QGridLayout(steps);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // row is captured by reference, so each call fills the next grid row. The hint label is named
    // "lbl" plus the button name without "btn" (btnStepCompany gives lblStepCompany), which is how
    // refreshSteps finds it again.
    auto step = [&](const char *name, const char *caption, const char *hint) {
        auto *b = new QToolButton(steps);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        // Every step button gets the same minimum width, that of one caption's text plus 24
        // pixels.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(S("新建报价")) + 24);
        auto *l = new QLabel(S(hint), steps);
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(3));
        grid->addWidget(b, row, 0);
        grid->addWidget(l, row, 1);
        ++row;
        return b;
    };
    btnCompany_ = step("btnStepCompany", "企业资料", "填写本企业的名称、地址、电话和银行账户，打印的单据都会用到。");
    btnClient_ = step("btnStepClient", "客户", "登记客户及其联系人。");
    btnGoods_ = step("btnStepGoods", "商品", "登记商品的编码、名称、规格、单位和价格。");
    btnQuote_ = step("btnStepQuote", "新建报价", "为客户做第一张报价单。");
    grid->setColumnStretch(1, 1);
    connect(btnCompany_, &QToolButton::clicked, this, [this] {
        if (QAction *a = main_->findChild<QAction *>(QStringLiteral("mniCompany")))
            a->trigger();
        // The company step may have filled in the firm's data, so the page is read again and the
        // step can disappear.
        refreshLater();
    });
    connect(btnClient_, &QToolButton::clicked, this, [this] { main_->openModule(QStringLiteral("TsClient")); });
    connect(btnGoods_, &QToolButton::clicked, this, [this] { main_->openModule(QStringLiteral("TsGoods")); });
    connect(btnQuote_, &QToolButton::clicked, this, [this] {
        // If the module cannot be opened nothing more happens; otherwise a quote window that is a
        // TDocWindow starts a new document.
        if (!main_->openModule(QStringLiteral("TsQuote")))
            return;
        if (auto *w = qobject_cast<TDocWindow *>(main_->moduleWindow(QStringLiteral("TfrmQuote"))))
            w->btnNewClick();
    });
    grpSteps_ = makeSection("grpFirstSteps", S("开始使用"), steps);
    column->addWidget(grpSteps_);

    lstWarnings_ = makeList("lstWarnings", {S("预警编号"), S("预警主题"), S("合同编号"), S("有效期至"), S("状态")});
    column->addWidget(makeSection("grpWarnings", S("到期的合同预警"), lstWarnings_));
    lstAudit_ = makeList("lstAudit", {S("单据"), S("单据编号"), S("制单日期"), S("制单员")});
    column->addWidget(makeSection("grpAudit", S("待审核的单据"), lstAudit_));
    lstRecent_ = makeList("lstRecent", {S("单据"), S("单据编号"), S("制单日期"), S("审核")});
    column->addWidget(makeSection("grpRecent", S("我最近的单据"), lstRecent_));
    column->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrStartPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QWidget *TStartPage::makeSection(const char *name, const QString &title, QWidget *body)
{
    auto *box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *caption = new QLabel(title, box);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    v->addWidget(caption);
    // makeList creates its lists without a parent, so reparenting here gives each list an owner.
    body->setParent(box);
    v->addWidget(body);
    return box;
}

QTreeWidget *TStartPage::makeList(const char *name, const QStringList &headers)
{
    auto *t = new QTreeWidget;
    t->setObjectName(QLatin1String(name));
    t->setHeaderLabels(headers);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setToolTip(S("双击或按回车键打开"));
    t->header()->setStretchLastSection(true);
    // Room for the rows without a scroll bar of its own.
    const int rowHeight = t->fontMetrics().height() + 6;
    t->setMinimumHeight(rowHeight * 4);
    // At most kRows plus two row heights (12 with kRows 10).
    t->setMaximumHeight(rowHeight * (kRows + 2));
    // itemActivated fires on double-click and on Enter, as the tooltip says.
    connect(t, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { openItem(item); });
    return t;
}

void TStartPage::refreshLater() { later_->start(); }

void TStartPage::refresh()
{
    // A direct call cancels a pending delayed refresh, so the data is not read twice.
    later_->stop();
    // Only the empty tab host shows the page; nothing is read for a hidden one.
    if (!main_->isVisible() || main_->pgcMain() || !db().isOpen()) {
        // Hidden only when a tab host exists; with the main window hidden or no database, the
        // page's visibility is left unchanged.
        if (main_->pgcMain())
            hide();
        return;
    }
    if (GetConfigValue(hideCode())) {
        hide();
        return;
    }
    lblDate_->setText(S("业务日期：") + BusinessDay().date().toString(Qt::ISODate));
    // All codes go into one HeldAuthorities call: four step codes plus two per kind, 24 with ten
    // kinds.
    QStringList codes{kCompanyCode, kClientCode, kGoodsCode, kQuoteNewCode};
    for (const DocKind &k : kKinds)
        codes << QLatin1String(k.entryCode) << QLatin1String(k.auditCode);
    const QSet<QString> held = HeldAuthorities(codes);
    refreshSteps(held);
    refreshWarnings();
    refreshDocuments(held);
    show();
}

void TStartPage::refreshSteps(const QSet<QString> &held)
{
    // A step is offered only when the authority is held and its action or window is registered.
    auto offered = [&](const QString &code, bool present) { return held.contains(code) && present; };
    const bool company = offered(kCompanyCode, Modules::hasAction(QStringLiteral("mniCompany")));
    const bool client = offered(kClientCode, bool(Modules::windowFactory(QStringLiteral("TfrmClient"))));
    const bool goods = offered(kGoodsCode, bool(Modules::windowFactory(QStringLiteral("TfrmGoods"))));
    // The quote step needs the quote kind's entry code and also the code for making a new quote.
    const bool quote = offered(QStringLiteral("Y01Y01A1"), bool(Modules::windowFactory(QStringLiteral("TfrmQuote"))))
                       && held.contains(kQuoteNewCode);
    // One statement: which of the firm's data exists yet.
    const QString exists = QStringLiteral("case when exists(select 1 from %1 where %2) then 1 else 0 end");
    auto q = db().select(QStringLiteral("select ") + exists.arg(QStringLiteral("DicComp"), QStringLiteral("CoCnName<>''"))
                         + QLatin1Char(',')
                         + exists.arg(QStringLiteral("TClient"), QStringLiteral("ClientFlag=") + Sql::quoted(S("客户")))
                         + QLatin1Char(',') + exists.arg(QStringLiteral("TGoods"), QStringLiteral("1=1")) + QLatin1Char(',')
                         + exists.arg(QStringLiteral("TQuo"), QStringLiteral("QuoFlag=") + Sql::quoted(S("报价单"))));
    // All true by default: if the query fails or returns no row, every step counts as done and the
    // steps section is hidden.
    bool done[4] = {true, true, true, true};
    if (q && q->next())
        for (int i = 0; i < 4; ++i)
            done[i] = q->value(i).toInt() != 0;
    // A step shows only while its data is still missing; once a client row exists, for example,
    // the client step hides.
    const bool shown[4] = {company && !done[0], client && !done[1], goods && !done[2], quote && !done[3]};
    QToolButton *buttons[4] = {btnCompany_, btnClient_, btnGoods_, btnQuote_};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setVisible(shown[i]);
        if (QWidget *hint = grpSteps_->findChild<QLabel *>(QStringLiteral("lbl") + buttons[i]->objectName().mid(3)))
            hint->setVisible(shown[i]);
        any = any || shown[i];
    }
    // The whole section hides when no step is left.
    grpSteps_->setVisible(any);
}

void TStartPage::refreshWarnings()
{
    lstWarnings_->clear();
    Database &d = db();
    // Today is the business day, not the system clock.
    const QString today = d.litDate(BusinessDay().date());
    // Open warnings whose validity has begun, the overdue ones first.
    const QString overdue = QStringLiteral("case when TPactWarning.PwEDate < ") + today + QStringLiteral(" then 0 else 1 end");
    // overdue is 0 for an end date before today, so sorting on it ascending puts overdue warnings
    // first, then by end date, with PwID keeping ties in a fixed order.
    const QString sql = QStringLiteral("select TPactWarning.PwACode, TPactWarning.PwTitle, TPactWarning.QuoACode, TPactWarning.PwEDate, ")
                        + overdue + QStringLiteral(" as PwLate from TPactWarning left join TQuo on TQuo.QuoACode=TPactWarning.QuoACode where ")
                        + PactWarningScope(loginState().operatorName)
                        + QStringLiteral(" and (TPactWarning.PwFinish is null or TPactWarning.PwFinish=") + d.litBool(false)
                        + QStringLiteral(") and (TPactWarning.PwBDate is null or TPactWarning.PwBDate <= ") + today
                        + QStringLiteral(") and TPactWarning.PwACode<>''");
    auto q = d.select(firstRows(sql, overdue + QStringLiteral(", TPactWarning.PwEDate, TPactWarning.PwID"), kRows));
    while (q && q->next()) {
        // Column 4 is PwLate; 0 means the end date has passed.
        const bool late = q->value(4).toInt() == 0;
        auto *item = new QTreeWidgetItem(lstWarnings_, {q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                                                        dateText(q->value(3)), late ? S("已逾期") : S("进行中")});
        item->setData(0, Qt::UserRole, kWarningKind);
        // The warning number is kept for runKeyAction in openItem.
        item->setData(0, Qt::UserRole + 1, q->value(0).toString());
        if (late)
            for (int c = 0; c < item->columnCount(); ++c)
                item->setForeground(c, QColor(0xb0, 0x20, 0x20));
    }
    if (lstWarnings_->topLevelItemCount() == 0)
        placeholder(lstWarnings_, S("暂无到期的合同预警"));
}

void TStartPage::refreshDocuments(const QSet<QString> &held)
{
    lstAudit_->clear();
    lstRecent_->clear();
    // Quoted once and used in every kind's recent branch.
    const QString me = Sql::quoted(loginState().operatorName);
    QStringList audit, recent;
    for (int i = 0; i < kKindCount; ++i) {
        const DocKind &k = kKinds[i];
        // A kind is left out when its entry code is not held or its window class is not
        // registered.
        if (!held.contains(QLatin1String(k.entryCode)) || !Modules::windowFactory(QLatin1String(k.windowClass)))
            continue;
        const QString number = QLatin1String(k.number), date = QLatin1String(k.date), auditor = QLatin1String(k.auditor);
        // Every branch gives the same five aliases K, Num, D, Who and Aud, so the branches can be
        // joined with union all; the TQuo kinds also filter on their QuoFlag.
        const QString select = QStringLiteral("select %1 as K, %2 as Num, %3 as D, %4 as Who, %5 as Aud from %6 where %2<>''")
                                   .arg(QString::number(i), number, date, QLatin1String(k.maker), auditor, QLatin1String(k.table))
                               + (k.flag ? QStringLiteral(" and QuoFlag=") + Sql::quoted(S(k.flag)) : QString());
        // Each kind gives its newest rows only, so no table is read whole.
        auto branch = [&](const QString &where) {
            // Each limited, ordered branch is wrapped as a derived table named b plus the kind's
            // index, so the names stay distinct within one statement.
            return QStringLiteral("select * from (") + firstRows(select + where, date + QStringLiteral(" desc"), kRows)
                   + QStringLiteral(") b") + QString::number(i);
        };
        // The audit list takes only rows with a null or empty auditor, and only for kinds whose
        // audit code is held.
        if (held.contains(QLatin1String(k.auditCode)))
            audit << branch(QStringLiteral(" and (%1 is null or %1='')").arg(auditor));
        // Recent rows are those made by the current operator, audited or not.
        recent << branch(QStringLiteral(" and ") + QLatin1String(k.maker) + QLatin1Char('=') + me);
    }
    auto fill = [&](QTreeWidget *list, const QStringList &branches, bool auditing) {
        if (!branches.isEmpty()) {
            // The outer query keeps the newest kRows across all branches, by date and then number.
            // Three kinds give up to 30 candidate rows, of which ten are shown.
            auto q = db().select(firstRows(QStringLiteral("select * from (") + branches.join(QStringLiteral(" union all "))
                                               + QStringLiteral(") x"),
                                           QStringLiteral("D desc, Num desc"), kRows));
            while (q && q->next()) {
                const int kind = q->value(0).toInt();
                // A K outside the table has no kind to open and is skipped.
                if (kind < 0 || kind >= kKindCount)
                    continue;
                // The audit list's last column shows the maker (Who); the recent list's shows
                // whether Aud is filled.
                const QString last = auditing ? q->value(3).toString()
                                               : (q->value(4).toString().isEmpty() ? S("未审核") : S("已审核"));
                auto *item = new QTreeWidgetItem(list, {S(kKinds[kind].caption), q->value(1).toString(), dateText(q->value(2)), last});
                // Kind and number are what openItem needs to reopen the document.
                item->setData(0, Qt::UserRole, kind);
                item->setData(0, Qt::UserRole + 1, q->value(1).toString());
            }
        }
        if (list->topLevelItemCount() == 0)
            placeholder(list, auditing ? S("暂无待审核的单据") : S("暂无单据"));
    };
    fill(lstAudit_, audit, true);
    fill(lstRecent_, recent, false);
}

void TStartPage::openItem(QTreeWidgetItem *item)
{
    // Placeholder rows carry no flags and are ignored here.
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const int kind = item->data(0, Qt::UserRole).toInt();
    const QString key = item->data(0, Qt::UserRole + 1).toString();
    if (kind == kWarningKind) {
        // First tries to open the warning window on this warning's number; if that fails, opens
        // the window without one.
        if (!Modules::runKeyAction(QStringLiteral("TfrmPactWarning"), key))
            Modules::runAction(QStringLiteral("TfrmPactWarning"));
        // The warning may have been finished meanwhile.
        refreshLater();
        return;
    }
    openDocument(kind, key);
}

void TStartPage::openDocument(int kind, const QString &number)
{
    // Checked again here because openDocument takes any int.
    if (kind < 0 || kind >= kKindCount)
        return;
    const DocKind &k = kKinds[kind];
    // The window's own entry, its check and log included.
    if (!main_->openModule(QLatin1String(k.sheet)))
        return;
    // Looked up only after openModule succeeds, so the window exists before the document number is
    // shown in it.
    TDocWindow::showAloneIn(main_->moduleWindow(QLatin1String(k.windowClass)), number);
}
