// 票据打印 on each engine: the amount in capitals while it is typed, the
// number kept from 新建, the partner lookup of either side, the cheque printed
// alone on cheque stock with this workstation's offset, the password never
// exported, and the search.
#include "PayAndRecFixture.h"
#include "WindowDriver.h"
#include "core/MoneyText.h"
#include "finance/CheckFrm.h"
#include "finance/CheckOffsetFrm.h"
#include "finance/CheckPrint.h"
#include "finance/SearchCheckFrm.h"
#include "reports/PrintMenu.h"
#include "reports/ReportPreview.h"
#include "shell/SideBar.h"
#include "spreadsheet/GridExport.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

class CheckTest : public PayAndRecTest {
protected:
    void SetUp() override
    {
        PayAndRecTest::SetUp();
        // Grants are added only when the base set-up neither skipped nor failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *c : {"O03Y03A1B01", "O03Y03A1B02", "O03Y03A1B03", "O03Y03A1B04", "O03Y03A1B05", "O03Y03A1B06"})
            grant(QLatin1String(c));
    }
    void TearDown() override
    {
        // The export chooser is cleared so a path set by one test does not reach the next.
        SetExportFileChooser(nullptr);
        PayAndRecTest::TearDown();
    }
    // The required fields of a new bill.
    static void fillRequired(TfrmCheck *w, const QString &serial = QStringLiteral("10203040"))
    {
        // The serial differs per bill when a test saves several.
        type(w, "edtPjSCode", serial);
        setCombo(w, "cbbPjType", QStringLiteral("转账支票"));
        setCombo(w, "cbbPjFkComp", QStringLiteral("苏州恒远机电设备有限公司"));
        setCombo(w, "cbbPjSkComp", QStringLiteral("上海明达电气有限公司"));
    }
    static QString cheque(const QString &number, const char *field)
    {
        // Reads one column of the bill stored under the given number.
        return stored(QStringLiteral("select ") + QLatin1String(field) + QStringLiteral(" from TCheck where PjACode=") + Sql::quoted(number));
    }
    // Types into a line edit without leaving it, as a person in the middle of a number.
    static void typeKeys(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *e = edit(w, name);
        ASSERT_NE(e, nullptr) << name;
        // Selecting all makes the first key replace the old text; each character goes as a key
        // press carrying its text, and focus never leaves, so only per-key handling runs.
        e->setFocus();
        e->selectAll();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &press);
        }
    }
    // What the entry of the print menu lays out: each page's size and its
    // objects by name (the report is gone once its preview closes).
    struct Printed {
        double widthMm = 0, heightMm = 0;
        QSizeF size;
        QHash<QString, QPair<QRectF, QString>> items;
    };
    static std::vector<Printed> printed(QToolButton *print, const QString &caption, const QString &pdf = QString())
    {
        std::vector<Printed> pages;
        EXPECT_TRUE(print && print->isEnabled() && print->menu());
        if (!print || !print->menu())
            return pages;
        // aboutToShow is emitted first so a menu filled when opened has its entries before they
        // are searched.
        emit print->menu()->aboutToShow();
        QAction *entry = nullptr;
        // The loop does not stop at a match, so the last entry whose text without & starts with
        // caption is used.
        for (QAction *a : print->menu()->actions())
            if (a->text().remove(QLatin1Char('&')).startsWith(caption))
                entry = a;
        EXPECT_NE(entry, nullptr) << caption.toStdString();
        if (!entry)
            return pages;
        // The runner closes the preview at once by returning 0, so the pages are copied while the
        // report still exists; a PDF is exported only when a path is given.
        Modal::setRunner([&](QDialog *d) {
            if (auto *p = qobject_cast<Reports::ReportPreview *>(d)) {
                for (int i = 0; i < p->report()->pageCount(); ++i) {
                    const Reports::PreparedPage &page = p->report()->page(i);
                    Printed out{page.widthMm, page.heightMm, page.size, {}};
                    for (const Reports::PreparedItem &it : page.items)
                        out.items.insert(it.obj->name, {it.rect, it.text});
                    pages.push_back(out);
                }
                if (!pdf.isEmpty())
                    EXPECT_TRUE(p->report()->exportPdf(pdf));
            }
            return 0;
        });
        entry->trigger();
        // The runner is cleared so later dialogs in the test run normally.
        Modal::setRunner(nullptr);
        return pages;
    }
};

TEST_P(CheckTest, CapitalsFollowTheAmountWhileTypedAndKeepATextTypedOver)
{
    auto w = open<TfrmCheck>();
    click(w.get(), "btnNew");
    fillRequired(w.get());
    QLineEdit *capitals = edit(w.get(), "edtPjCnMoney");
    ASSERT_NE(capitals, nullptr);
    // Each key typed brings the capitals along.
    typeKeys(w.get(), "edtPjMoney", QStringLiteral("1234.5"));
    EXPECT_EQ(capitals->text(), MoneyToChineseCapitals(1234.50));
    EXPECT_EQ(capitals->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    // Typing 0 over the selection makes the amount zero, which clears the capitals rather than
    // showing 整.
    typeKeys(w.get(), "edtPjMoney", QStringLiteral("0"));
    EXPECT_EQ(capitals->text(), QString());
    // type() sets the whole field at once; the capitals follow it as they follow single keys.
    type(w.get(), "edtPjMoney", QStringLiteral("1005"));
    EXPECT_EQ(capitals->text(), QStringLiteral("壹仟零伍元整"));
    // The clerk writes the capitals as his bank wants them; the save keeps them.
    type(w.get(), "edtPjCnMoney", QStringLiteral("人民币壹仟零伍元整"));
    const QString number = edit(w.get(), "edtPjACode")->text();
    click(w.get(), "btnSave");
    EXPECT_EQ(cheque(number, "PjCnMoney"), QStringLiteral("人民币壹仟零伍元整"));
    // The amount is stored as a number, 1005, beside the clerk's text.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select PjMoney from TCheck where PjACode=") + Sql::quoted(number)).toDouble(), 1005.0);
    // A changed amount writes over the correction again.
    click(w.get(), "btnEdit");
    type(w.get(), "edtPjMoney", QStringLiteral("20.02"));
    EXPECT_EQ(capitals->text(), MoneyToChineseCapitals(20.02));
    click(w.get(), "btnSave");
    EXPECT_EQ(cheque(number, "PjCnMoney"), MoneyToChineseCapitals(20.02));
}

TEST_P(CheckTest, RequiredFieldsAndTheNumberShownAtNewKeptUnlessTakenMeanwhile)
{
    auto w = open<TfrmCheck>();
    click(w.get(), "btnNew");
    // A save with nothing filled is refused and the window stays in edit state.
    click(w.get(), "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("原始编号、票据类型、付款及收款单位为必填项目！"));
    EXPECT_TRUE(w->isEditState());
    fillRequired(w.get());
    const QString shown = edit(w.get(), "edtPjACode")->text();
    // The number shown at 新建 carries the PJ prefix and is the one the save keeps.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("PJ"))) << shown.toStdString();
    click(w.get(), "btnSave");
    EXPECT_FALSE(w->isEditState());
    EXPECT_EQ(cheque(shown, "PjSkComp"), QStringLiteral("上海明达电气有限公司"));
    // The maker is the logged-in operator's name.
    EXPECT_EQ(cheque(shown, "PjMaker"), loginState().operatorName);

    // Another workstation stores the number this one shows: the save draws anew.
    click(w.get(), "btnNew");
    fillRequired(w.get(), QStringLiteral("10203050"));
    const QString second = edit(w.get(), "edtPjACode")->text();
    exec(QStringLiteral("insert into TCheck (PjACode,PjSCode,PjMaker) values (") + Sql::quoted(second) + QStringLiteral(",'其他工作站','别人')"));
    click(w.get(), "btnSave");
    // The save stores the bill under a fresh number shown back in the field, and the other
    // workstation's row keeps its own serial.
    const QString kept = edit(w.get(), "edtPjACode")->text();
    EXPECT_NE(kept, second);
    EXPECT_EQ(cheque(kept, "PjSCode"), QStringLiteral("10203050"));
    EXPECT_EQ(cheque(second, "PjSCode"), QStringLiteral("其他工作站"));
}

TEST_P(CheckTest, ATypedCompanyMatchingOnePartnerFillsItsBankAccountAndCountry)
{
    addPartner(QStringLiteral("C01"), QStringLiteral("上海明达电气有限公司"), QStringLiteral("客户"), QStringLiteral("工商银行莘庄支行"),
               QStringLiteral("1001 2345 6789"));
    addPartner(QStringLiteral("C02"), QStringLiteral("明达精密机械"), QStringLiteral("供应商"), QStringLiteral("建设银行"), QStringLiteral("3300"));
    auto w = open<TfrmCheck>();
    click(w.get(), "btnNew");
    type(w.get(), "edtPjSkProvince", QStringLiteral("上海市"));
    // Sk is the side whose fields are edtPjSk…, the payee's; edtPjFk… are the payer's.
    QComboBox *payee = w->companyBox(QStringLiteral("Sk"));
    ASSERT_NE(payee, nullptr);
    // companyChanged is called directly with the side and a text matching both partners.
    w->companyChanged(QStringLiteral("Sk"), QStringLiteral("明达"));
    // Two partners: their names are offered, nothing else is filled.
    EXPECT_EQ(payee->count(), 2);
    EXPECT_EQ(edit(w.get(), "edtPjSkBank")->text(), QString());
    // A longer text matching one partner picks it and fills its bank, account and country; the
    // province typed earlier is kept.
    payee->lineEdit()->setText(QStringLiteral("明达电气"));
    emit payee->lineEdit()->textEdited(QStringLiteral("明达电气"));
    EXPECT_EQ(payee->currentText(), QStringLiteral("上海明达电气有限公司"));
    EXPECT_EQ(edit(w.get(), "edtPjSkBank")->text(), QStringLiteral("工商银行莘庄支行"));
    EXPECT_EQ(edit(w.get(), "edtPjSkZh")->text(), QStringLiteral("1001 2345 6789"));
    EXPECT_EQ(edit(w.get(), "edtPjSkCountry")->text(), QStringLiteral("中国"));
    EXPECT_EQ(edit(w.get(), "edtPjSkProvince")->text(), QStringLiteral("上海市"));
    // The payer's side is left alone.
    EXPECT_EQ(edit(w.get(), "edtPjFkBank")->text(), QString());
}

TEST_P(CheckTest, TheChequePrintsAloneOnChequeSizeMovedByThisWorkstationsOffset)
{
    // The business date decides what the cheque's date fields print.
    loginState().businessDate = QDateTime(QDate(2026, 10, 30), QTime());
    auto w = open<TfrmCheck>();
    // Two bills are saved so that printing the whole list would show as two pages.
    for (const char *serial : {"10000001", "10000002"}) {
        click(w.get(), "btnNew");
        fillRequired(w.get(), QLatin1String(serial));
        type(w.get(), "edtPjMoney", QStringLiteral("1234.5"));
        type(w.get(), "edtPjPassword", QStringLiteral("8866-2211"));
        click(w.get(), "btnSave");
    }
    ASSERT_EQ(w->cds()->rowCount(), 2);
    QToolButton *print = button(w.get(), "btnPrint");
    const auto plain = printed(print, QStringLiteral("转账支票"));
    ASSERT_EQ(plain.size(), 1u);  // the current bill only, never the whole list
    const Printed &p0 = plain.front();
    EXPECT_DOUBLE_EQ(p0.widthMm, 240);
    EXPECT_DOUBLE_EQ(p0.heightMm, 80);
    ASSERT_TRUE(p0.items.contains(QStringLiteral("DateMonth")));
    const auto text = [&p0](const char *name) { return p0.items.value(QLatin1String(name)).second; };
    // The year's digits and the month and day are all written in capitals, month and day with a
    // leading 零.
    EXPECT_EQ(text("DateYear"), QStringLiteral("贰零贰陆"));
    EXPECT_EQ(text("DateMonth"), QStringLiteral("零壹拾"));
    EXPECT_EQ(text("DateDay"), QStringLiteral("零叁拾"));
    EXPECT_EQ(text("CnMoney"), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    EXPECT_EQ(text("Payee"), QStringLiteral("上海明达电气有限公司"));
    // The password is printed on the cheque itself, though it is kept out of every export.
    EXPECT_EQ(text("Password"), QStringLiteral("8866-2211"));

    // The clerk sets this workstation's offset in the side bar's dialog.
    {
        ModalScript script;
        // The script answers the offset dialog opened from the side panel: it sets X to 3.5 and Y
        // to -2, presses OK and returns the dialog's result.
        script.steps.push_back([](QDialog *d) {
            auto *o = qobject_cast<TfrmCheckOffset *>(d);
            EXPECT_NE(o, nullptr);
            if (!o)
                return 0;
            o->xBox()->setValue(3.5);
            o->yBox()->setValue(-2);
            o->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            return o->result();
        });
        SideEntry offset = SideEntry::action(QStringLiteral("打印偏移"), QString(), QStringLiteral("actCheckOffset"));
        w->sidePanel()->open(offset);
    }
    // The offset set in the dialog is read back, in mm.
    EXPECT_EQ(CheckPrint::offsetMm(), QPointF(3.5, -2));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cheque.pdf"));
    const auto moved = printed(print, QStringLiteral("转账支票"), pdf);
    ASSERT_EQ(moved.size(), 1u);
    const Printed &p1 = moved.front();
    EXPECT_DOUBLE_EQ(p1.widthMm, 240);
    EXPECT_DOUBLE_EQ(p1.heightMm, 80);
    // 96 page units per inch gives about 3.78 per mm, so the 3.5 mm offset moves each item by
    // about 13.23 units and -2 mm by about -7.56.
    const double unit = 96 / 25.4;
    // The same objects must be laid out, only moved.
    ASSERT_EQ(p1.items.size(), p0.items.size());
    for (auto it = p1.items.cbegin(); it != p1.items.cend(); ++it) {
        const QRectF a = p0.items.value(it.key()).first, b = it.value().first;
        EXPECT_NEAR(b.left() - a.left(), 3.5 * unit, 0.01) << it.key().toStdString();
        EXPECT_NEAR(b.top() - a.top(), -2 * unit, 0.01) << it.key().toStdString();
        // Still on the cheque.
        EXPECT_TRUE(QRectF(QPointF(0, 0), p1.size).contains(b)) << it.key().toStdString();
    }
    // The PDF page is the cheque's size: 240 x 80 mm.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo must report a single page.
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           1"))) << out.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    // 240 mm is 240/25.4*72, about 680.3 points, and 80 mm about 226.8, each allowed 1 point
    // either way.
    EXPECT_NEAR(m.captured(1).toDouble(), 240 / 25.4 * 72, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 80 / 25.4 * 72, 1.0);
}

TEST_P(CheckTest, ThePasswordIsHiddenInTheGridAndNeverExportedEvenWhenShown)
{
    // The default layout does not show it.
    EXPECT_EQ(count(QStringLiteral("select Show from DicGrids where GridID=20 and FieldName='PjPassword'")), 0);
    // Even a layout that shows the column writes no password into a file.
    exec(QStringLiteral("update DicGrids set Show=1 where GridID=20 and FieldName='PjPassword'"));
    // With Show set the column is visible in the grid, yet the CSV must leave out both the value
    // and its caption.
    auto w = open<TfrmCheck>();
    click(w.get(), "btnNew");
    fillRequired(w.get());
    type(w.get(), "edtPjPassword", QStringLiteral("9988-7766"));
    click(w.get(), "btnSave");
    DataGrid *g = w->grid();
    const int col = g->columnOf(QStringLiteral("PjPassword"));
    ASSERT_GE(col, 0);
    EXPECT_FALSE(g->view()->horizontalHeader()->isSectionHidden(col));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cheques.csv"));
    // The chooser picks the path and the CSV format without a dialog and returns true to go on.
    SetExportFileChooser([&](const ExportFileRequest &, ExportFileChoice &c) {
        c.path = path;
        c.filterIndex = int(ExportFormat::Csv);
        return true;
    });
    click(w.get(), "btnExport");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("上海明达电气有限公司"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("9988-7766"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("票据密码"))) << text.toStdString();

    // The search's results export without it as well.
    grant(QStringLiteral("O03Y03A1B12B2"));
    // The search opens after its grant; a null begin date is set before the find, which must
    // return the one bill saved above.
    auto s = open<TfrmSearchCheck>();
    s->setDate(QStringLiteral("edtPjBDate"), QDate());
    click(s.get(), "btnFind");
    ASSERT_EQ(s->cds()->rowCount(), 1);
    // The export reuses the chooser and so the same path; the file is reopened to read what was
    // written.
    click(s.get(), "btnExp");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString found = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(found.contains(QStringLiteral("10203040"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("9988-7766"))) << found.toStdString();
}

TEST_P(CheckTest, SearchByAmountPartyAndScopeFillsTheBankOfOnePartnerAndShowsTheBill)
{
    addPartner(QStringLiteral("C01"), QStringLiteral("上海明达电气有限公司"), QStringLiteral("客户"), QStringLiteral("工商银行莘庄支行"),
               QStringLiteral("1001"));
    // Bills are inserted directly with the same serial, type, payer and payee bank, so only
    // number, payee, amount and maker vary.
    const auto add = [](const char *number, const char *payee, double money, const char *maker) {
        exec(QStringLiteral("insert into TCheck (PjACode,PjSCode,PjType,PjFkComp,PjSkComp,PjSkBank,PjMoney,PjDate,PjMaker) values (")
             + Sql::quoted(QLatin1String(number)) + QStringLiteral(",'S','转账支票','恒远',") + Sql::quoted(QString::fromUtf8(payee))
             + QStringLiteral(",'工商银行莘庄支行',") + Sql::number(money) + ',' + db().litDate(QDate(2026, 3, 4)) + ','
             + Sql::quoted(QString::fromUtf8(maker)) + ')');
    };
    add("PJ-1", "上海明达电气有限公司", 1200, "测试员");
    add("PJ-2", "上海明达电气有限公司", 800, "测试员");
    add("PJ-3", "上海明达电气有限公司", 1200, "别人");
    auto s = open<TfrmSearchCheck>();
    // The range spans the whole month the bills are dated in.
    s->setDate(QStringLiteral("edtPjBDate"), QDate(2026, 3, 1));
    s->setDate(QStringLiteral("edtPjEDate"), QDate(2026, 3, 31));
    auto numbers = [&s] {
        QStringList out;
        for (int r = 0; r < s->cds()->rowCount(); ++r)
            out << s->cds()->value(r, QStringLiteral("PjACode")).toString();
        return out.join(QLatin1Char(','));
    };
    click(s.get(), "btnFind");
    // Without a scope code the operator finds his own bills only.
    EXPECT_EQ(numbers(), QStringLiteral("PJ-1,PJ-2"));
    // The amount criterion leaves only this operator's 1200 bill.
    type(s.get(), "edtPjMoney", QStringLiteral("1200"));
    click(s.get(), "btnFind");
    EXPECT_EQ(numbers(), QStringLiteral("PJ-1"));
    grant(QStringLiteral("O03Y03A1B12B5"));
    // With the scope code, bills of other makers are found as well.
    click(s.get(), "btnFind");
    EXPECT_EQ(numbers(), QStringLiteral("PJ-1,PJ-3"));
    edit(s.get(), "edtPjMoney")->clear();
    // One partner typed fills the payee's bank and account criteria.
    auto *payee = s->findChild<QComboBox *>(QStringLiteral("cbbPjSkComp"));
    ASSERT_NE(payee, nullptr);
    payee->lineEdit()->setText(QStringLiteral("明达"));
    emit payee->lineEdit()->textEdited(QStringLiteral("明达"));
    EXPECT_EQ(payee->currentText(), QStringLiteral("上海明达电气有限公司"));
    EXPECT_EQ(edit(s.get(), "edtPjSkBank")->text(), QStringLiteral("工商银行莘庄支行"));
    EXPECT_EQ(edit(s.get(), "edtPjSkZh")->text(), QStringLiteral("1001"));
    // A name matching none clears them again.
    payee->lineEdit()->setText(QStringLiteral("无此单位"));
    emit payee->lineEdit()->textEdited(QStringLiteral("无此单位"));
    EXPECT_EQ(edit(s.get(), "edtPjSkBank")->text(), QString());
    // The account is cleared by hand before a partial payee is set as edit text, which all three
    // bills match.
    edit(s.get(), "edtPjSkZh")->clear();
    payee->setEditText(QStringLiteral("上海明达"));
    click(s.get(), "btnFind");
    EXPECT_EQ(numbers(), QStringLiteral("PJ-1,PJ-2,PJ-3"));
    // 显示 needs its code.
    s->cds()->setRecNo(1);
    s->btnViewClick();
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CheckTest, VOSSEL_ENGINES);

}  // namespace
