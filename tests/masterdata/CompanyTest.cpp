// The company profile: save, Esc, logos, and the data module's copy.
#include "MasterFixture.h"
#include "core/RecordSet.h"
#include "masterdata/CompanyFrm.h"
#include "shell/DM.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Each test gets a fresh data module with the company open; the dialog is held by a QPointer, so a
// dialog that freed itself on OK or Esc becomes null and is not deleted twice.
class CompanyTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        dm = std::make_unique<TfrmDM>();
        QString error;
        ASSERT_TRUE(dm->openCompany(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        // If the dialog already deleted itself, data() is null and the delete does nothing.
        delete dialog.data();
        Modal::setRunner(nullptr);
        // The data module is released before the base TearDown runs.
        dm.reset();
        MasterDataTest::TearDown();
    }
    TfrmCompany *open()
    {
        // Every call builds a fresh dialog, so a second open reads the stored values again.
        dialog = new TfrmCompany;
        dialog->show();
        return dialog;
    }
    void closeWithEsc()
    {
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Closing with Esc frees the dialog through a deferred delete; flushing those events now
        // lets the QPointer turn null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
    QString bitmap(const char *name, Qt::GlobalColor color)
    {
        // An 8 by 4 picture of one colour is saved as BMP in the program directory; its path is
        // returned even if saving failed, which the EXPECT reports.
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(color);
        const QString path = programDir() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }
    void doubleClick(QWidget *w)
    {
        // The double-click is made at local point (5,5) and mapped to global coordinates;
        // sendEvent delivers it at once, so its handler has finished when this returns.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The file dialogs pick file (counted in asked).
    static void answerFileDialogs(std::function<QString()> file)
    {
        // Dialogs that are not file dialogs are answered Rejected; each file dialog calls file()
        // once, selects its result and is accepted, so a counting lambda sees how many were
        // opened.
        Modal::setRunner([file](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file());
            return int(QDialog::Accepted);
        });
    }
    static int logoBytes(const char *column)
    {
        // The column name is spliced into the SQL text, so only literal names are passed; a NULL
        // length converts to 0, so 0 means no logo stored.
        return db().scalar(QStringLiteral("select length(%1) from DicComp").arg(QLatin1String(column))).toInt();
    }
    std::unique_ptr<TfrmDM> dm;
    QPointer<TfrmCompany> dialog;
};

// The English name holds an apostrophe, so the check on CoEnName also shows that quoting in the
// save keeps the text whole.
TEST_F(CompanyTest, OkStoresEveryTextAndTheDataModuleShowsIt)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("企业资料"));
    auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcCompany"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("基本信息"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("中文Logo"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("英文Logo"));
    type(dialog, "edtCoCnName", QStringLiteral("东莞某某五金有限公司"));
    type(dialog, "edtCoEnName", QStringLiteral("O'Neil Hardware Co., Ltd."));
    type(dialog, "edtCoBankSWIFTCode", QStringLiteral("ABCDCNBJ"));
    type(dialog, "edtCoEnAbridge", QStringLiteral("ONH"));
    dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    // OK frees the dialog through a deferred delete; flushing it here lets the null check prove
    // the dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());  // closed and freed

    // The stored row and both record sets of the data module are checked, so a save that skipped
    // refreshing either copy would fail.
    EXPECT_EQ(stored(QStringLiteral("select CoEnName from DicComp")), QStringLiteral("O'Neil Hardware Co., Ltd."));
    EXPECT_EQ(stored(QStringLiteral("select CoBankSWIFTCode from DicComp")), QStringLiteral("ABCDCNBJ"));
    EXPECT_EQ(stored(QStringLiteral("select CoEnAbridge from DicComp")), QStringLiteral("ONH"));
    EXPECT_EQ(dm->cdsCompany()->text(QStringLiteral("CoCnName")), QStringLiteral("东莞某某五金有限公司"));
    EXPECT_EQ(dm->qryCompany()->text(QStringLiteral("CoEnName")), QStringLiteral("O'Neil Hardware Co., Ltd."));

    // Shown again, the dialog holds the stored texts.
    open();
    EXPECT_EQ(edit(dialog, "edtCoCnName")->text(), QStringLiteral("东莞某某五金有限公司"));
    EXPECT_FALSE(edit(dialog, "edtCoCnName")->isReadOnly());
}

// The logo is written to the database when it is loaded by double-click, before Esc; Esc then
// discards only the typed text.
TEST_F(CompanyTest, EscStoresNoTextButALoadedLogoStays)
{
    const QString red = bitmap("red.bmp", Qt::red);
    QStringList asked;
    answerFileDialogs([&] {
        asked << QStringLiteral("file");
        return red;
    });
    open();
    type(dialog, "edtCoCnName", QStringLiteral("不会保存"));
    // logo(false) is the picture box that fills CnCnLogo, as the two byte counts that follow show.
    doubleClick(dialog->logo(false));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_GT(logoBytes("CnCnLogo"), 0);
    EXPECT_EQ(logoBytes("CnEnLogo"), 0);
    EXPECT_FALSE(dialog->logo(false)->pixmap().isNull());
    closeWithEsc();
    // coalesce makes a NULL column and an empty one both compare equal to QString().
    EXPECT_EQ(stored(QStringLiteral("select coalesce(CoCnName,'') from DicComp")), QString());
    EXPECT_GT(logoBytes("CnCnLogo"), 0);
    // The data module has the picture for the reports.
    QImage logo;
    // Decoding the bytes from cdsCompany and finding red at the top-left pixel shows the data
    // module holds the loaded picture itself, not just some bytes.
    ASSERT_TRUE(logo.loadFromData(dm->cdsCompany()->value(QStringLiteral("CnCnLogo")).toByteArray()));
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(CompanyTest, LogoDeletionAsksAndNonPicturesAreRefused)
{
    const QString blue = bitmap("blue.bmp", Qt::blue);
    answerFileDialogs([blue] { return blue; });
    open();
    doubleClick(dialog->logo(true));
    ASSERT_GT(logoBytes("CnEnLogo"), 0);

    auto *del = dialog->logo(true)->findChild<QAction *>(QStringLiteral("mniDelEnLogo"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->text(), QStringLiteral("删除英文Logo"));
    // No answer is queued yet, so the question is turned down and the remaining byte count shows
    // the logo kept.
    del->trigger();  // Cancel
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.last(), QStringLiteral("删除Logo可能影响引用该Logo的报表，您确定要删除吗？"));
    EXPECT_GT(logoBytes("CnEnLogo"), 0);
    messages.answers.push_back(true);
    del->trigger();
    // After a confirmed delete the column is NULL, and the data module's copy is cleared too.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicComp where CnEnLogo is null")), 1);
    EXPECT_TRUE(dm->cdsCompany()->value(QStringLiteral("CnEnLogo")).toByteArray().isEmpty());

    // A file that is no picture changes nothing.
    const QString text = programDir() + QStringLiteral("/note.bmp");
    // The file carries a .bmp name but holds plain text, so the name alone cannot make it a
    // picture.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // loadLogo returns false and logs a message, and CnCnLogo stays empty.
    EXPECT_FALSE(dialog->loadLogo(false, text));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("无法读取图片文件")));
    EXPECT_EQ(logoBytes("CnCnLogo"), 0);
}

// With the company row deleted, OK must insert a row rather than update nothing: exactly one row
// results, holding the typed phone number.
TEST_F(CompanyTest, AMissingProfileRowIsMadeEmpty)
{
    ASSERT_TRUE(db().exec(QStringLiteral("delete from DicComp")));
    open();
    type(dialog, "edtCoTel", QStringLiteral("0769-12345678"));
    dialog->btnOKClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicComp")), 1);
    EXPECT_EQ(stored(QStringLiteral("select CoTel from DicComp")), QStringLiteral("0769-12345678"));
}

}  // namespace
