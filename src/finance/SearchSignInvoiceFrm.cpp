/*
 * Declares the 查询发票签收记录 search over TSignInvoice. It starts from RegisterKind's shared search
 * setup for the "Si" register, then sets criteria, layouts and print data of its own. searchLines
 * adds TfrmSignInvoice's invoice lines below the result. The constructor adds the registration's
 * printed form for the current row. It also filters mouse and key events on the client box, so
 * that opening its drop-down runs the client name lookup.
 */
#include "SearchSignInvoiceFrm.h"

#include "SignInvoiceFrm.h"
#include "masterdata/PartnerFrm.h"
#include "reports/PrintMenu.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

TSearchWindow::Config TfrmSearchSignInvoice::declaration()
{
    using C = SearchCriterion;
    // RegisterKind::search builds the config from the table, the column prefix, the code stem and
    // the document class. The assignments that follow replace the matching fields it set.
    Config c = RegisterKind::search(QStringLiteral("SearchSignInvoice"), QStringLiteral("TSignInvoice"), QStringLiteral("Si"),
                                    QStringLiteral("O03Y03A3B10"), QStringLiteral("TfrmSignInvoice"));
    // Same naming rule as the other searches: "SiCode" gives the control edtSiCode on column
    // SiCode.
    auto text = [](const char *label, const char *column) {
        return C::text(QString::fromUtf8(label), QStringLiteral("edt") + QLatin1String(column), QLatin1String(column));
    };
    auto list = [](const char *label, const char *column, const char *listName) {
        return C::combo(QString::fromUtf8(label), QStringLiteral("cbb") + QLatin1String(column), QLatin1String(column), QString::fromUtf8(listName));
    };
    c.criteria = {text("登记编码：", "SiCode"),
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbSiMaker"), QStringLiteral("SiMaker"), C::Equals),
                  C::combo(QStringLiteral("客户名称："), QStringLiteral("cbbSiComp"), QStringLiteral("SiComp")),
                  list("递送人：", "SiCouriers", "雇员资料"),
                  list("责任业务：", "SiSalesman", "雇员资料"),
                  list("会计期间：", "SiPeriod", "会计期间"),
                  list("登记类别：", "SiType", "发票登记类别"),
                  text("签收人：", "SiRecipient"),
                  C::numberText(QStringLiteral("发票份数："), QStringLiteral("edtSiInvoiceAmount"), QStringLiteral("SiInvoiceAmount")),
                  list("递送结果：", "SiResult", "递送结果"),
                  C::dates(QStringLiteral("SiDate"), QStringLiteral("edtSiBDate"), QStringLiteral("edtSiEDate"))};
    c.gridId = 21;
    c.printId = 10;
    c.reportDataSet = QStringLiteral("发票签收列表");
    c.exportTitle = QStringLiteral("票据打印记录查询结果");
    // searchLines runs after the criteria and layouts are set. It takes the same line declaration
    // the register window uses, so both windows show the same line table and key.
    RegisterKind::searchLines(c, TfrmSignInvoice::lineDeclaration());
    return c;
}

TfrmSearchSignInvoice::TfrmSearchSignInvoice(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchSignInvoice"));
    // The registration's form prints the current result.
    RecordSet *rs = cds();
    // The number getter returns an empty code when the result is closed or empty.
    RegisterKind::addDocumentPrint(printMenu(), QStringLiteral("发票签收单"), QStringLiteral("发票签收单明细"), QStringLiteral("TSignInvoice"),
                                   QStringLiteral("SiCode"), TfrmSignInvoice::lineDeclaration(),
                                   [rs] { return rs->isOpen() && !rs->isEmpty() ? rs->text(QStringLiteral("SiCode")) : QString(); });
    if (auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbSiComp")))) {
        // The filter is installed on both the combo and its line edit, so a press reaches
        // eventFilter whichever of the two receives it.
        cb->installEventFilter(this);
        if (cb->lineEdit())
            cb->lineEdit()->installEventFilter(this);
    }
}

bool TfrmSearchSignInvoice::eventFilter(QObject *o, QEvent *e)
{
    // The client criterion's drop-down button looks the typed name up.
    auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbSiComp")));
    // The box is found again by name on every event; events of any other object, or of other
    // types, go straight to the base.
    if (cb && (o == cb || o == cb->lineEdit()) && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        // A mouse press counts only on the combo itself, not inside its text. From either object,
        // F4 or Alt+Down counts.
        bool opens = e->type() == QEvent::MouseButtonPress && o == cb;
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            opens = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
        }
        if (opens)
            LookupClientName(cb);
    }
    // The event is never consumed here; whatever the base filter returns decides its delivery.
    return TSearchWindow::eventFilter(o, e);
}
