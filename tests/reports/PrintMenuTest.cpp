/*
 * Tests the print menu built from stored templates, and the preview window it opens. TMPonChick is
 * built with a print kind, adds one menu action for each DicPrints row of that kind and, when an
 * action is triggered, loads the template named by that action and shows it in a ReportPreview.
 * Modal::setRunner intercepts modal dialogs, so the tests can drive the preview and its file
 * dialog without a user. setPreviewDialogs does the same for the mail and URL hooks. TearDown
 * resets both hooks, because the lambdas capture locals of the test that set them.
 */
#include "Fixture.h"
#include "ReportData.h"
#include "reports/PrintMenu.h"
#include "reports/ReportPreview.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Fixture for the print menu tests; each test adds its own kind 7 templates.
class PrintMenu : public ProgramFixture {
protected:
    // The tests own print kind 7: its seeded templates are taken away first.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        db().exec(QStringLiteral("delete from DicPrints where PrintID=7"));
    }
    void TearDown() override
    {
        // The runner and the preview dialogs capture stack variables of the finished test and must
        // not reach the next one.
        Modal::setRunner(nullptr);
        resetPreviewDialogs();
        ProgramFixture::TearDown();
    }
    // Inserts one template row. PrintID is the print kind, and mniID is the number that later
    // appears in the action name mni<id>. A failing ASSERT here returns only from this helper.
    static void addTemplate(int kind, int id, const QString &caption, const QString &key, const QByteArray &fr3)
    {
        QSqlQuery q(db().handle());
        q.prepare(QStringLiteral("insert into DicPrints (PrintID, mniID, mniCaption, mniHotKey, mniFr3file) values (?,?,?,?,?)"));
        q.addBindValue(kind);
        q.addBindValue(id);
        q.addBindValue(caption);
        q.addBindValue(key);
        q.addBindValue(fr3);
        ASSERT_TRUE(q.exec());
    }
};

// Minimal template: one QuoACode per master row and a summary with the row count, so a preview of
// N rows prints N codes and then "共N张".
const QByteArray OneLine = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
<TfrxMasterData Name="M" Top="30" Height="20" DataSetName="报价列表"><TfrxMemoView Name="B" Width="300" Height="20" Memo.UTF8W="[报价列表.&quot;QuoACode&quot;]"/></TfrxMasterData>
<TfrxReportSummary Name="T" Top="60" Height="20"><TfrxMemoView Name="A" Width="500" Height="20" Memo.UTF8W="共[COUNT(M)]张"/></TfrxReportSummary>
</TfrxReportPage></TfrxReport>)").toUtf8();

}  // namespace

TEST_F(PrintMenu, EntriesCarryNumbersCaptionsAndHotKeys)
{
    // With HotKey set to 0 for kind 7, an entry with no stored key gets no letter, as entry 2
    // shows. The later tests leave this flag unchanged and get automatic letters.
    db().exec(QStringLiteral("update DicPrint set HotKey=0 where PrintID=7"));
    addTemplate(7, 1, QStringLiteral("报价汇总"), QStringLiteral("S"), OneLine);
    addTemplate(7, 2, QStringLiteral("报价明细"), QString(), OneLine);
    // A kind 8 row must not appear in the kind 7 menu.
    addTemplate(8, 1, QStringLiteral("别的种类"), QString(), OneLine);
    TMPonChick mp(7);
    QMenu menu;
    // This older action must be removed, because BuildPrintMenu clears the menu before it fills
    // it.
    menu.addAction(QStringLiteral("旧的"));
    mp.BuildPrintMenu(&menu);
    const QList<QAction *> a = menu.actions();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]->objectName(), QStringLiteral("mni1"));
    // A stored key is appended after a space as an ampersand mnemonic.
    EXPECT_EQ(a[0]->text(), QStringLiteral("报价汇总 &S"));
    EXPECT_EQ(a[1]->objectName(), QStringLiteral("mni2"));
    EXPECT_EQ(a[1]->text(), QStringLiteral("报价明细"));
    EXPECT_EQ(PrintEntryCaption(QStringLiteral("客户"), QStringLiteral("S")), QStringLiteral("客户 &S"));
    EXPECT_EQ(PrintEntryCaption(QStringLiteral("客户"), QString()), QStringLiteral("客户"));
}

TEST_F(PrintMenu, AutomaticKeysTakeAFreeLetterOfTheCaption)
{
    addTemplate(7, 1, QStringLiteral("List A"), QStringLiteral("L"), OneLine);
    addTemplate(7, 2, QStringLiteral("List B"), QString(), OneLine);
    TMPonChick mp(7);
    QMenu menu;
    mp.BuildPrintMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("List A &L"));
    // "L" is already taken by List A, so the next letter of the caption that is still free, "i",
    // becomes the mnemonic in place.
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("L&ist B"));
}

TEST_F(PrintMenu, ClickingAnEntryPreviewsTheTemplateOnTheWindowsData)
{
    // Five quotes give one page of five codes followed by the count.
    ReportData::make(5, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    addTemplate(7, 1, QStringLiteral("报价汇总"), QString(), OneLine);
    TMPonChick mp(7);
    // The data set is handed to TMPonChick, which must pass it on to the report it previews.
    mp.addDataSet(QStringLiteral("报价列表"), &quo);
    QMenu menu;
    mp.BuildPrintMenu(&menu);
    QStringList seen;
    int pages = -1;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // The runner handles two dialogs. The preview comes first, and clicking its PDF button opens a
    // file dialog, which comes back through this same runner while the preview call is still
    // running.
    Modal::setRunner([&](QDialog *d) {
        // The PDF button's file dialog, opened from within the preview.
        if (auto *f = qobject_cast<QFileDialog *>(d)) {
            f->selectFile(pdf);
            return int(QDialog::Accepted);
        }
        auto *p = qobject_cast<ReportPreview *>(d);
        // Any other dialog is refused.
        if (!p)
            return 0;
        pages = p->report()->pageCount();
        for (const PreparedItem &it : p->report()->page(0).items)
            seen << it.text;
        p->findChild<QPushButton *>(QStringLiteral("btnPdf"))->click();
        return 0;
    });
    menu.actions()[0]->trigger();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("BJ00001"), QStringLiteral("BJ00002"), QStringLiteral("BJ00003"), QStringLiteral("BJ00004"),
                                 QStringLiteral("BJ00005"), QStringLiteral("共5张")}));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // An empty message log shows that no error was reported along the way.
    EXPECT_TRUE(messages.log.empty());
}

// Previews with no pages must still open, for an action whose mniID has no row and for a row with
// an empty template blob.
TEST_F(PrintMenu, MissingRowOrEmptyBlobGivesAnEmptyPreview)
{
    addTemplate(7, 1, QStringLiteral("空"), QString(), QByteArray());
    TMPonChick mp(7);
    int pages = -1;
    Modal::setRunner([&](QDialog *d) {
        if (auto *p = qobject_cast<ReportPreview *>(d)) {
            pages = p->report()->pageCount();
            // The Next and Print buttons are clicked on a report with zero pages, so they must
            // handle that without failing.
            p->findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
            p->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
        }
        return 0;
    });
    QAction gone(QStringLiteral("x"));
    gone.setObjectName(QStringLiteral("mni9"));
    mp.PrintTemplate(&gone);
    EXPECT_EQ(pages, 0);
    pages = -1;
    QAction empty(QStringLiteral("x"));
    empty.setObjectName(QStringLiteral("mni1"));
    mp.PrintTemplate(&empty);
    EXPECT_EQ(pages, 0);
}

// Checks the kinds and templates seeded into a fresh database. Kinds 0 to 22 and 24 exist, and 23
// does not. Every template that remains after the fixture removed kind 7 must load and give at
// least one page, even with no data set added.
TEST_F(PrintMenu, SeededKindsAndDefaultTemplatesLoad)
{
    RecordSet kinds;
    ASSERT_TRUE(kinds.open(QStringLiteral("select * from DicPrint order by PrintID")));
    QList<int> ids;
    for (int i = 0; i < kinds.rowCount(); ++i)
        ids << kinds.value(i, QStringLiteral("PrintID")).toInt();
    EXPECT_EQ(ids, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24}));
    RecordSet t;
    ASSERT_TRUE(t.open(QStringLiteral("select * from DicPrints")));
    ASSERT_GE(t.rowCount(), 4);
    for (int i = 0; i < t.rowCount(); ++i) {
        Report r;
        EXPECT_TRUE(r.loadFromData(t.value(i, QStringLiteral("mniFr3file")).toByteArray())) << r.lastError().toStdString();
        EXPECT_FALSE(r.templ().isEmpty());
        r.prepare();
        EXPECT_GE(r.pageCount(), 1);
    }
}

// Fills the goods table with 80 rows and previews the seeded template of kind 0, entry 1, with
// them. It then checks the page label, the navigation, the zoom and the drawn paper.
TEST_F(PrintMenu, PreviewDrawsThePageAndNavigates)
{
    // Eighty goods of a hardware trader, as the goods list prints them.
    const char *names[] = {"不锈钢六角螺栓", "镀锌平垫圈", "尼龙锁紧螺母", "内六角圆柱头螺钉", "十字盘头自攻钉", "弹簧垫圈", "膨胀螺栓", "铆钉"};
    const char *units[] = {"个", "盒", "包", "套"};
    // The transaction groups the 80 inserts into a single commit.
    db().transaction();
    for (int i = 1; i <= 80; ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsSpec,GoodsModel,GoodsUnits,GoodsQDPrice,"
                                             "GoodsInPrice,GoodsOutPrice) values (%1,%2,%3,%4,%5,%6,%7,%8)")
                                  .arg(Sql::quoted(QStringLiteral("WJ%1").arg(i, 4, 10, QLatin1Char('0'))),
                                       Sql::quoted(QString::fromUtf8(names[i % 8])),
                                       Sql::quoted(QStringLiteral("M%1×%2").arg(4 + i % 8).arg(10 + 5 * (i % 9))),
                                       Sql::quoted(QStringLiteral("GB/T %1").arg(5780 + i % 7)), Sql::quoted(QString::fromUtf8(units[i % 4])),
                                       Sql::number(0.5 + i * 0.35), Sql::number(0.3 + i * 0.25), Sql::number(0.6 + i * 0.4))));
    db().commit();
    RecordSet quo, company, op;
    ASSERT_TRUE(op.open(QStringLiteral("select * from DicOperator")));
    // The template reads the operator and company data through these global names. Both are
    // unregistered at the end, because the lambdas capture locals.
    registerGlobalDataSet(QStringLiteral("操作员资料"), [&] { return &op; });
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TGoods order by GoodsCode")));
    ASSERT_TRUE(db().exec(QStringLiteral("update DicComp set CoCnName='示例五金贸易有限公司', CoCnAddress='宁波市江北区工业路 18 号', "
                                         "CoTel='0574-8765 4321', CoFax='0574-8765 4322'")));
    ASSERT_TRUE(company.open(QStringLiteral("select * from DicComp")));
    registerGlobalDataSet(QStringLiteral("企业资料"), [&] { return &company; });
    RecordSet t;
    ASSERT_TRUE(t.open(QStringLiteral("select * from DicPrints where PrintID=0 and mniID=1")));
    Report r;
    ASSERT_TRUE(r.loadFromData(t.value(0, QStringLiteral("mniFr3file")).toByteArray()));
    r.addDataSet(QStringLiteral("商品明细表"), &quo);
    r.prepare();
    ReportPreview p(&r);
    ASSERT_EQ(r.pageCount(), 2);
    auto *label = p.findChild<QLabel *>(QStringLiteral("lblPage"));
    EXPECT_EQ(label->text(), QStringLiteral("第 1 / 2 页"));
    // Next is clicked twice on a two-page report; the page must stay at index 1, the last page.
    p.findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
    p.findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("第 2 / 2 页"));
    p.findChild<QPushButton *>(QStringLiteral("btnFirst"))->click();
    auto *zoom = p.findChild<QComboBox *>(QStringLiteral("cbbZoom"));
    // Choosing the "75%" item must set the zoom factor to 0.75.
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("75%")));
    EXPECT_DOUBLE_EQ(p.zoom(), 0.75);
    p.resize(760, 900);
    p.show();
    // Processing events lets the shown widget lay out and paint before it is grabbed.
    QApplication::processEvents();
    const QImage shot = p.grab().toImage();
    // The paper is drawn: plenty of white and some dark text pixels.
    int white = 0, dark = 0;
    // Every third pixel in both directions is sampled; the thresholds only need to tell white
    // paper apart from dark text.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3) {
            const QRgb c = shot.pixel(x, y);
            white += qGray(c) > 250;
            dark += qGray(c) < 80;
        }
    EXPECT_GT(white, 1000);
    EXPECT_GT(dark, 50);
    // If this environment variable is set, the screenshot is saved to the file it names for
    // inspection.
    const QByteArray out = qgetenv("VOSSEL_PREVIEW_PNG");
    if (!out.isEmpty())
        shot.save(QString::fromLocal8Bit(out));
    unregisterGlobalDataSet(QStringLiteral("企业资料"));
    unregisterGlobalDataSet(QStringLiteral("操作员资料"));
}

TEST_F(PrintMenu, ChineseCaptionsGetALetterAppended)
{
    addTemplate(7, 1, QStringLiteral("报价单"), QStringLiteral("A"), OneLine);
    addTemplate(7, 2, QStringLiteral("报价明细"), QString(), OneLine);
    addTemplate(7, 3, QStringLiteral("合同"), QString(), OneLine);
    TMPonChick mp(7);
    QMenu menu;
    mp.BuildPrintMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("报价单 &A"));
    // Chinese captions have no Latin letter to mark, so a letter is appended in parentheses. A is
    // taken by the first entry, so the next ones get B and then C.
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("报价明细(&B)"));
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("合同(&C)"));
}

// A template that cannot be parsed must give one error message and no preview. The runner records
// any dialog that would have been shown.
TEST_F(PrintMenu, ABrokenTemplateShowsWhyInsteadOfAnEmptyPreview)
{
    addTemplate(7, 1, QStringLiteral("坏"), QString(), QByteArray("<TfrxReport><TfrxReportPage"));
    TMPonChick mp(7);
    bool previewed = false;
    Modal::setRunner([&](QDialog *) {
        previewed = true;
        return 0;
    });
    QAction entry(QStringLiteral("x"));
    entry.setObjectName(QStringLiteral("mni1"));
    mp.PrintTemplate(&entry);
    EXPECT_FALSE(previewed);
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.log[0].text.startsWith(QStringLiteral("报表模板格式错误"))) << messages.last().toStdString();
}

// Runs the Mail button twice: once with sending succeeding and once with it failing. Both times
// the report is written to a PDF whose name has the slash in the template name replaced by an
// underscore, while the mail subject keeps the name as it is.
TEST_F(PrintMenu, MailAttachesThePdfOrSaysWhereItIs)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(OneLine));
    r.templ().name = QStringLiteral("报价/汇总");
    ReportPreview p(&r);
    for (const bool attached : {true, false}) {
        QString attachment, subject;
        QUrl opened;
        PreviewDialogs d;
        // The sendMail hook records what it was given and returns this pass's outcome.
        d.sendMail = [&](const QString &file, const QString &subj) {
            attachment = file;
            subject = subj;
            return attached;
        };
        d.openUrl = [&](const QUrl &url) {
            opened = url;
            return true;
        };
        setPreviewDialogs(d);
        messages.clear();
        p.findChild<QPushButton *>(QStringLiteral("btnMail"))->click();
        EXPECT_TRUE(QFileInfo(attachment).size() > 0) << attached;
        EXPECT_TRUE(attachment.endsWith(QStringLiteral("报价_汇总.pdf"))) << attachment.toStdString();
        EXPECT_EQ(subject, QStringLiteral("报价/汇总"));
        if (attached) {
            EXPECT_TRUE(messages.log.empty());
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(messages.log.size(), 1u);
            EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(attachment)));
            EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
            EXPECT_FALSE(opened.toString().contains(QStringLiteral("attach")));
        }
        // The PDF is removed after each pass, so the next pass checks a newly written file.
        QFile::remove(attachment);
    }
}
