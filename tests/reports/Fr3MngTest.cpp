/*
 * Tests for the TfrmFr3Mng window. They check which buttons and fields its browse and edit states
 * enable and how it imports a template file. They also check that saved entries land in DicPrints
 * with their numbers and hot keys, that the test menu previews a saved template, and how the file
 * and design buttons behave. Modal dialogs never block: Modal::setRunner installs a callback that
 * answers file dialogs or inspects the preview or designer instead. Each test gets a fresh window,
 * and TearDown destroys it before clearing the runner. Messages shown to the user are checked
 * through messages.log.
 */
#include "Fixture.h"
#include "WindowDriver.h"
#include "gridsreports/Fr3MngFrm.h"
#include "reports/ReportPreview.h"
#include "shell/EditWindows.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class Fr3Mng : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A new window per test, created after the base fixture has set up the program.
        w = std::make_unique<TfrmFr3Mng>();
    }
    void TearDown() override
    {
        // The window goes before the runner is cleared and before the base TearDown.
        w.reset();
        Modal::setRunner(nullptr);
        ProgramFixture::TearDown();
    }
    void click(const char *name) { w->findChild<QToolButton *>(QLatin1String(name))->click(); }
    bool enabled(const char *name) { return w->findChild<QToolButton *>(QLatin1String(name))->isEnabled(); }
    // Moves the window's kind list to this PrintID; the later new and save actions work under that
    // kind.
    void goToKind(int kind) { ASSERT_TRUE(w->cdsPrint()->locate(QStringLiteral("PrintID"), kind)); }
    // The mniID values stored for one kind, sorted, read straight from DicPrints rather than from
    // the window.
    QStringList storedIds(int kind)
    {
        RecordSet rs;
        rs.open(QStringLiteral("select mniID from DicPrints where PrintID=%1 order by mniID").arg(kind));
        QStringList out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << rs.value(i, 0).toString();
        return out;
    }
    std::unique_ptr<TfrmFr3Mng> w;
};

const char *Template = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="P"><TfrxReportTitle Name="T" Height="20">
<TfrxMemoView Name="A" Width="300" Height="20" Memo.UTF8W="测试报表 [DateToCnYear(Date)]"/></TfrxReportTitle></TfrxReportPage></TfrxReport>)";

}  // namespace

TEST_F(Fr3Mng, StatesSwitchTheButtonsAndFields)
{
    auto *caption = w->findChild<QLineEdit *>(QStringLiteral("edtCaption"));
    auto *file = w->findChild<QLineEdit *>(QStringLiteral("edtFr3Name"));
    for (const char *b : {"btnNew", "btnEdit", "btnDesign", "btnReload", "btnTest", "btnClose"})
        EXPECT_TRUE(enabled(b)) << b;
    for (const char *b : {"btnDel", "btnSave"})
        EXPECT_FALSE(enabled(b)) << b;
    EXPECT_TRUE(caption->isReadOnly());
    // New needs a current kind; 12 is the kind these tests use.
    goToKind(12);
    click("btnNew");
    EXPECT_TRUE(w->isEditState());
    for (const char *b : {"btnNew", "btnEdit", "btnClose"})
        EXPECT_FALSE(enabled(b)) << b;
    for (const char *b : {"btnDel", "btnSave", "btnDesign", "btnReload", "btnTest"})
        EXPECT_TRUE(enabled(b)) << b;
    EXPECT_FALSE(caption->isReadOnly());
    EXPECT_TRUE(file->isReadOnly());
    auto *hot = w->findChild<QComboBox *>(QStringLiteral("cbbHotKey"));
    // The hot-key list must lack D but offer letters such as S and digits such as 7.
    EXPECT_EQ(hot->findText(QStringLiteral("D")), -1);
    EXPECT_GE(hot->findText(QStringLiteral("S")), 0);
    EXPECT_GE(hot->findText(QStringLiteral("7")), 0);
}

TEST_F(Fr3Mng, NewImportSaveAndTestMenuThenNumbersStayUniqueAfterDelete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("标签.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Template);
    f.close();
    // Every file dialog answers with the template written above.
    Modal::setRunner(answerFiles([&](QFileDialog *) { return path; }));
    goToKind(12);
    for (int n = 1; n <= 3; ++n) {
        click("btnNew");
        w->findChild<QPushButton *>(QStringLiteral("btnFr3File"))->click();
        auto *caption = w->findChild<QLineEdit *>(QStringLiteral("edtCaption"));
        caption->setText(QStringLiteral("标签%1").arg(n));
        // setText does not emit textEdited, so the signal is sent by hand, as if typed.
        emit caption->textEdited(caption->text());  // as typed
        auto *hot = w->findChild<QComboBox *>(QStringLiteral("cbbHotKey"));
        // Only the first template gets hot key S. The others take the empty entry, which must
        // exist in the list.
        const int k = hot->findText(n == 1 ? QStringLiteral("S") : QString());
        hot->setCurrentIndex(k);
        // setCurrentIndex does not emit activated either.
        emit hot->activated(k);
        click("btnSave");
        EXPECT_FALSE(w->isEditState());
    }
    EXPECT_EQ(storedIds(12), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    RecordSet rs;
    rs.open(QStringLiteral("select * from DicPrints where PrintID=12 and mniID=1"));
    EXPECT_EQ(rs.value(0, QStringLiteral("mniFr3Name")).toString(), QStringLiteral("标签.fr3"));
    EXPECT_EQ(rs.value(0, QStringLiteral("mniFr3file")).toByteArray(), QByteArray(Template));
    EXPECT_EQ(rs.value(0, QStringLiteral("mniHotKey")).toString(), QStringLiteral("S"));
    ASSERT_EQ(w->testMenu()->actions().size(), 3);
    // A menu entry reads the caption, then & and the hot key.
    EXPECT_EQ(w->testMenu()->actions()[0]->text(), QStringLiteral("标签1 &S"));

    // Delete the first: no question; a new one must not reuse number 3.
    w->cdsPrints()->locate(QStringLiteral("mniID"), 1);
    click("btnEdit");
    click("btnDel");
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(storedIds(12), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    click("btnNew");
    click("btnSave");
    EXPECT_EQ(storedIds(12), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));

    // 测试 prints the chosen template.
    QStringList texts;
    // Instead of showing the preview, the runner records the texts of its first prepared page.
    Modal::setRunner([&](QDialog *d) {
        if (auto *p = qobject_cast<Reports::ReportPreview *>(d))
            for (const Reports::PreparedItem &it : p->report()->page(0).items)
                texts << it.text;
        return 0;
    });
    w->testMenu()->actions()[0]->trigger();
    ASSERT_EQ(texts.size(), 1);
    // Only the leading characters are checked, since the rest of the text depends on the current
    // date.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("测试报表 贰零"))) << texts[0].toStdString();
}

TEST_F(Fr3Mng, FileButtonWorksOnlyInEditStateAndRefusesBadFiles)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a template");
    f.close();
    int asked = 0;
    Modal::setRunner(answerFiles([&](QFileDialog *) {
        ++asked;
        return bad;
    }));
    // In browse state the file button must not open a dialog at all.
    goToKind(0);
    w->findChild<QPushButton *>(QStringLiteral("btnFr3File"))->click();
    EXPECT_EQ(asked, 0);
    click("btnEdit");
    w->findChild<QPushButton *>(QStringLiteral("btnFr3File"))->click();
    EXPECT_EQ(asked, 1);
    // The bad file produces exactly one message, which names the file.
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("不是有效的报表文件：bad.fr3")));
    // 设计 opens the designer modally, whatever the import said.
    QStringList opened;
    Modal::setRunner([&](QDialog *d) {
        opened << d->objectName();
        // The designer is dismissed at once, so only its object name is recorded.
        return int(QDialog::Rejected);
    });
    click("btnDesign");
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmRPDesigner")});
    // Opening the designer adds no further message.
    EXPECT_EQ(messages.log.size(), 1u);
}
