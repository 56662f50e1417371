/*
 * Declares the cheque register for the generic document window and wires up its company boxes,
 * amount box and printing. fields() and sideBar() build the declaration that declaration() hands
 * to TDocWindow. The constructor then finds the payer and payee combo boxes by their field names
 * and sends typing, choosing and drop-down keys to companyChanged and the event filter. The
 * lookups and the amount in capitals only touch the record while edit_ is set, and lookingUp_
 * keeps one company lookup from starting inside another. Each print moves the templates by this
 * workstation's offset from CheckPrint.
 */
#include "CheckFrm.h"

#include "CheckPrint.h"
#include "core/MoneyText.h"
#include "core/PartnerLookup.h"
#include "core/SqlLit.h"
#include "masterdata/PartnerFrm.h"
#include "reports/PrintMenu.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Side prefixes: "Pj" + side + "Comp" gives each company field name, e.g. "PjFkComp", which
// companyBox also uses to find the control.
const QString kSides[] = {QStringLiteral("Fk"), QStringLiteral("Sk")};

// Form columns: 0 holds the bill itself, 1 the payer, 2 the payee, 3 use, subjects and result, 4
// maker and audit, and 5 the memo, which fills the rest.
FieldDecls fields()
{
    using F = FieldDecl;
    // Text fields get the control name "edt" plus the column, e.g. PjUse gives edtPjUse; lists use
    // "cbb" and dates "edt" in the same way.
    auto text = [](const char *column, const char *caption, int col) {
        return F::text(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    // listName picks the list offered and caption the label. They differ for PjDFSubjects, which
    // offers 会计科目 under the caption 对方科目. Every list keeps text typed outside it.
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col);
    };
    auto date = [](const char *column, const char *caption, int col) {
        return F::date(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    FieldDecls d{
        text("PjACode", "单据编码", 0),
        text("PjSCode", "原始编码", 0).isRequired(),
        list("PjType", "票据类别", "票据类别", 0).isRequired(),
        date("PjEntrustDate", "委托日期", 0),
        date("PjAcceptedDate", "受理日期", 0),
        list("PjCurrency", "交易货币", "币　　别", 0),
        F::number(QStringLiteral("PjMoney"), QStringLiteral("edtPjMoney"), QStringLiteral("小写金额"), QStringLiteral(",0.00;(,0.00)")).inColumn(0),
        text("PjCnMoney", "大写金额", 0),
    };
    // One entry per side, in the same order as kSides; each side becomes one column, starting at
    // 1.
    const struct {
        const char *side, *group, *comp, *zh, *bank, *country;
    } sides[] = {{"Fk", "付款方", "付款单位", "付款账号", "付款银行", "付款国籍"}, {"Sk", "收款方", "收款单位", "收款账号", "收款银行", "收款国籍"}};
    int col = 1;
    for (const auto &s : sides) {
        const QString p = QStringLiteral("Pj") + QLatin1String(s.side);
        const QString g = QString::fromUtf8(s.group);
        // The company is a required partner field: for the payer, PjFkComp with the control
        // cbbPjFkComp.
        d << F::partner(p + QStringLiteral("Comp"), QStringLiteral("cbb") + p + QStringLiteral("Comp"), QString::fromUtf8(s.comp))
                 .isRequired()
                 .inGroup(g)
                 .inColumn(col);
        // Five more text fields per side, e.g. PjFkBank, PjFkZh, PjFkCountry, PjFkProvince and
        // PjFkCity; companyChanged later fills Bank, Zh and Country.
        const QPair<const char *, const char *> rest[] = {{"Bank", s.bank}, {"Zh", s.zh}, {"Country", s.country}, {"Province", "省籍"}, {"City", "市籍"}};
        for (const auto &r : rest)
            d << F::text(p + QLatin1String(r.first), QStringLiteral("edt") + p + QLatin1String(r.first), QString::fromUtf8(r.second))
                     .inGroup(g)
                     .inColumn(col);
        ++col;
    }
    d << text("PjUse", "款项用途", 3) << list("PjAccessMethods", "存取方式", "存取方式", 3) << list("PjWFSubjects", "会计科目", "会计科目", 3)
      << list("PjDFSubjects", "会计科目", "对方科目", 3) << text("PjPassword", "票据密码", 3) << list("PjResult", "票据结果", "处理结果", 3)
      << text("PjRemark", "备　　注", 3) << date("PjDate", "制单日期", 4) << text("PjMaker", "制单人", 4) << text("PjAuditor", "审核人", 4)
      << date("PjAuditDate", "审核日期", 4)
      << F::memo(QStringLiteral("PjMemo"), QStringLiteral("memPjMemo"), QStringLiteral("说明")).inColumn(5).filling();
    return d;
}

SideBarDecl sideBar()
{
    SideBarDecl d = RegisterKind::side(QStringLiteral("票据打印资料管理"), {{"票据类别", "O03Y03A1B07", "票据类别"},
                                                                         {"存取方式", "O03Y03A1B08", "存取方式"},
                                                                         {"会计科目", "O03Y03A1B09", "会计科目"},
                                                                         // The counter subject is chosen from the same list.
                                                                         {"对方科目", "O03Y03A1B10", "会计科目"},
                                                                         {"处理结果", "O03Y03A1B11", "票据结果"}});
    // The printer's offset belongs to this workstation: anyone printing cheques may set it.
    d.entries << SideEntry::group(QStringLiteral("打印设置"))
              << SideEntry::action(QStringLiteral("打印偏移"), QString(), QStringLiteral("actCheckOffset"));
    return d;
}
}  // namespace

// Static, so the constructor can pass it to TDocWindow before the window object exists.
TDocWindow::Config TfrmCheck::declaration()
{
    // 复制 is shown and does nothing: a bill is written anew.
    Config c = RegisterKind::config(QStringLiteral("TCheck"), QStringLiteral("Pj"), QStringLiteral("O03Y03A1B"), RegisterKind::Codes::WithoutCopy, 6);
    c.numberField = QStringLiteral("PjACode");
    c.keepNumberIfFree = true;
    c.requiredMessage = QStringLiteral("原始编号、票据类型、付款及收款单位为必填项目！");
    c.exportTitle = QStringLiteral("票据明细表");
    c.fields = fields();
    c.gridId = 20;
    c.printId = 9;
    c.reportDataSet = QStringLiteral("票据列表");
    // A cheque form holds one bill: the templates print the current one alone.
    c.printDataSet = QStringLiteral("当前票据");
    c.side = sideBar();
    c.findSheet = QStringLiteral("TsSearchCheck");
    return c;
}

TfrmCheck::TfrmCheck(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmCheck"));
    // The password column is left out of the grid's export.
    grid_->setUnexported({QStringLiteral("PjPassword")});
    // The offset is read inside the callback at each print, so a value just set in 打印偏移 applies to
    // the next print without reopening the window.
    printMenu_->adjust = [](Reports::Report &r) { CheckPrint::applyOffset(r.templ(), CheckPrint::offsetMm()); };
    for (const QString &side : kSides) {
        QComboBox *box = companyBox(side);
        if (!box)
            continue;
        // Typing looks the company up; showing a stored bill does not.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, side](const QString &t) { companyChanged(side, t); });
        // Choosing an item from the dropped list runs the same lookup with the chosen name.
        connect(box, &QComboBox::textActivated, this, [this, side](const QString &t) { companyChanged(side, t); });
        // Both the box and its line edit are filtered: clicks on the text go to the line edit,
        // clicks on the arrow go to the box, and keys may reach either one.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // Only typed changes recompute the capitals; a stored bill keeps its saved PjCnMoney.
    if (auto *money = qobject_cast<QLineEdit *>(form_->control(QStringLiteral("PjMoney"))))
        connect(money, &QLineEdit::textEdited, this, &TfrmCheck::edtPjMoneyChange);
    // The password shows while it is typed only.
    if (auto *pw = qobject_cast<QLineEdit *>(form_->control(QStringLiteral("PjPassword"))))
        pw->setEchoMode(QLineEdit::PasswordEchoOnEdit);
}

QComboBox *TfrmCheck::companyBox(const QString &side) const
{
    // Null when the form has no such control or the control is not a combo box; callers then skip
    // that side.
    return qobject_cast<QComboBox *>(form_->control(QStringLiteral("Pj") + side + QStringLiteral("Comp")));
}

void TfrmCheck::edtPjMoneyChange(const QString &typed)
{
    // Outside editing, or with no current record, the capitals are not touched.
    if (!edit_ || cds_->isEmpty())
        return;
    const std::optional<QString> n = Sql::number(typed);
    // A half-typed amount that is not a number yet leaves the capitals alone.
    if (!n)
        return;
    // Only a positive amount gets capitals: "1250.5" writes the capitals of 1250.5, while "0" or
    // "-3" clears PjCnMoney.
    const double amount = n->toDouble();
    cds_->setValue(QStringLiteral("PjCnMoney"), amount > 0 ? MoneyToChineseCapitals(amount) : QString());
}

void TfrmCheck::companyChanged(const QString &side, const QString &typed)
{
    QComboBox *box = companyBox(side);
    // lookingUp_ stops a nested lookup while this one is changing the box or the record.
    if (!edit_ || lookingUp_ || !box)
        return;
    lookingUp_ = true;
    RecordSet found;
    // A failed lookup changes nothing; only the name, bank and account number columns are asked
    // for.
    if (PartnerLookup::find(typed, found, QStringLiteral("ClientName,ClientBank,ClientZh"))) {
        const QString p = QStringLiteral("Pj") + side;
        // Exactly one match fills the side's fields; zero or several matches fall through to
        // refilling the list.
        if (found.rowCount() == 1) {
            found.first();
            // Pending form edits are posted first, so the refresh after the writes shows the
            // partner's values.
            binder_->post();
            cds_->setValue(p + QStringLiteral("Comp"), found.text(QStringLiteral("ClientName")));
            cds_->setValue(p + QStringLiteral("Bank"), found.text(QStringLiteral("ClientBank")));
            cds_->setValue(p + QStringLiteral("Zh"), found.text(QStringLiteral("ClientZh")));
            // The country is set to 中国 for any single match, whatever the partner record holds.
            cds_->setValue(p + QStringLiteral("Country"), QStringLiteral("中国"));
            binder_->refresh();
        } else {
            QLineEdit *line = box->lineEdit();
            // The cursor is saved because clearing the box and restoring its text would otherwise
            // move it while the person is typing.
            const int cursor = line->cursorPosition();
            // Blocks the box's signals, so refilling the box sends nothing to the connected
            // handlers.
            QSignalBlocker block(box);
            box->clear();
            for (int r = 0; r < found.rowCount(); ++r)
                box->addItem(found.value(r, QStringLiteral("ClientName")).toString());
            // The typed text is put back, since clear() empties the edit text.
            box->setEditText(typed);
            line->setCursorPosition(cursor);
        }
    }
    lookingUp_ = false;
}

bool TfrmCheck::eventFilter(QObject *o, QEvent *e)
{
    // Only mouse presses and key presses during editing are examined; every event still goes on to
    // the base filter.
    if (edit_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        for (const QString &side : kSides) {
            QComboBox *box = companyBox(side);
            if (!box || (o != box && o != box->lineEdit()))
                continue;
            bool opens = e->type() == QEvent::MouseButtonPress && o == box;  // the arrow: the line edit takes its own clicks
            if (e->type() == QEvent::KeyPress) {
                const auto *k = static_cast<QKeyEvent *>(e);
                // F4, or Alt+Down, in either the box or its line edit opens the drop-down; any
                // other key sets opens to false, even on the box.
                opens = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
            }
            if (opens)
                LookupClientName(box);
        }
    }
    return TDocWindow::eventFilter(o, e);
}
