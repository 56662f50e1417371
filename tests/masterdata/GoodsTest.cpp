// The goods list and its record dialog: codes, references, pictures in both
// storage modes, printing.
#include "MasterFixture.h"
#include "WindowDriver.h"
#include "masterdata/GoodsEditFrm.h"
#include "masterdata/GoodsFrm.h"
#include "reports/ReportPreview.h"
#include "widgets/TreeUnit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QRegularExpression>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Fixture over a real database engine, one instance per engine in VOSSEL_ENGINES. It provides two
// goods categories, the authority codes the list and record dialog check (printing's S03B01B06 is
// left out) and helpers that insert goods, write pictures and drive file dialogs.
class GoodsTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // An engine that is skipped has no database, so nothing is inserted.
        if (IsSkipped())
            return;
        // Two categories in group 商品, found in the trees as "0101-五金" and "0102-电子".
        exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('0101','五金','商品'),('0102','电子','商品')"));
        for (const char *c : {"S03B01B01", "S03B01B02", "S03B01B03", "S03B01B04", "S03B01B05"})
            grant(QLatin1String(c));
    }
    void TearDown() override
    {
        // Tests install runners that capture their locals by reference; clearing the runner keeps
        // it from outliving them.
        Modal::setRunner(nullptr);
        MasterEngineTest::TearDown();
    }
    // Inserts one goods row with only code, name, type (0101 by default) and the first picture
    // path, each passed through Sql::quoted. The other columns keep the table's defaults.
    static void addGoods(const char *code, const char *name, const char *type = "0101", const QString &path1 = QString())
    {
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsType,GImagePath01) values (%1,%2,%3,%4)")
                 .arg(Sql::quoted(QLatin1String(code)), Sql::quoted(QString::fromUtf8(name)), Sql::quoted(QLatin1String(type)),
                      Sql::quoted(path1)));
    }
    std::unique_ptr<TfrmGoods> openList()
    {
        auto w = std::make_unique<TfrmGoods>();
        // Shown before it is returned, because tests read its dataset and click its buttons right
        // away.
        w->show();
        return w;
    }
    // A picture file of one colour in the program's Images folder.
    QString picture(const char *name, Qt::GlobalColor colour)
    {
        // A 40×30 single-colour picture saved as JPG. Compression may shift the exact colour, so
        // checks read only the centre pixel and use the loose thresholds of reddish and bluish.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = programDir() + QStringLiteral("/Images/") + QLatin1String(name);
        EXPECT_TRUE(img.save(path, "JPG"));
        return path;
    }
    // The colour in the middle of a picture box (invalid when it is empty).
    static QColor shown(QDialog *d, const char *box)
    {
        const QPixmap p = child<QLabel>(d, box)->pixmap();
        if (p.isNull())
            return QColor();
        // Reads the centre pixel; for a 40×30 picture that is pixel (20,15).
        return p.toImage().pixelColor(p.width() / 2, p.height() / 2);
    }
    // Pure red (255,0,0) passes with room to spare, and so does blue in bluish; an invalid colour
    // (an empty box) fails both.
    static bool reddish(const QColor &c) { return c.isValid() && c.red() > 200 && c.green() < 60; }
    static bool bluish(const QColor &c) { return c.isValid() && c.blue() > 200 && c.red() < 60; }
    // The next file dialog picks the file.
    static std::function<int(QDialog *)> pick(const QString &file)
    {
        // The returned runner step selects the file and accepts any QFileDialog. Any other dialog
        // fails the test and is rejected.
        return [file](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        };
    }
    static QString storedCodes(TfrmGoods *w)
    {
        QStringList out;
        // Codes in dataset order, joined by commas, e.g. "SP0009,SP0010".
        for (int i = 0; i < w->cds()->rowCount(); ++i)
            out << w->cds()->value(i, QStringLiteral("GoodsCode")).toString();
        return out.join(QLatin1Char(','));
    }
};

TEST_P(GoodsTest, CodesAreUniqueNamesMayRepeatAndTheNextCodeIsProposed)
{
    // With SP0009 stored, the new record is expected to propose SP0010.
    addGoods("SP0009", "螺丝");
    auto w = openList();
    QString proposed;
    Modal::setRunner([&](QDialog *d) {
        d->show();
        proposed = child<QLineEdit>(d, "edtGoodsCode")->text();
        EXPECT_FALSE(child<QCheckBox>(d, "chkAuto")->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(d, "chkProtect")->isEnabled());
        click(d, "btnType");
        auto *tree = child<QTreeWidget>(d, "tvType");
        // Emitting the double-click is how the category is chosen from the type tree.
        emit tree->itemDoubleClicked(TgsTV::findNode(tree, QStringLiteral("0102-电子")), 0);
        type(d, "edtGoodsName", QStringLiteral("螺丝"));
        type(d, "edtGoodsQDPrice", QStringLiteral("1.5"));
        click(d, "btnSave");
        // A successful save leaves edit state.
        EXPECT_FALSE(static_cast<TRecordDialog *>(d)->isEditState());
        // The same code again is refused.
        click(d, "btnNew");
        type(d, "edtGoodsCode", QStringLiteral("SP0009"));
        type(d, "edtGoodsName", QStringLiteral("别的"));
        click(d, "btnType");
        emit tree->itemDoubleClicked(TgsTV::findNode(tree, QStringLiteral("0101-五金")), 0);
        click(d, "btnSave");
        // Still in edit state, because the duplicate code SP0009 was refused.
        EXPECT_TRUE(static_cast<TRecordDialog *>(d)->isEditState());
        click(d, "btnCancel");
        return 0;
    });
    click(w.get(), "btnNew");
    EXPECT_EQ(proposed, QStringLiteral("SP0010"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("商品编号不能重复！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods where GoodsName='螺丝'")), 2);
    // Numeric fields never typed are stored as 0.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods where GoodsCode='SP0010' and GoodsType='0102' and GoodsQDPrice=1.5 "
                                   "and GoodsWeight=0 and GoodsNumber09=0")),
              1);
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("SP0009,SP0010"));
    // nextCode cases: empty gives "0001", trailing digits are incremented and may widen ("A99"
    // gives "A100"), and a code with no digits gets "0001" appended.
    EXPECT_EQ(TfrmGoodsEdit::nextCode(QString()), QStringLiteral("0001"));
    EXPECT_EQ(TfrmGoodsEdit::nextCode(QStringLiteral("A99")), QStringLiteral("A100"));
    EXPECT_EQ(TfrmGoodsEdit::nextCode(QStringLiteral("螺丝")), QStringLiteral("螺丝0001"));
}

// Leaving an edited item asks: 取消 keeps the edit, 放弃 drops it (a new
// item leaves no row), 保存 stores it on its own item only.
TEST_P(GoodsTest, ClosingAnEditedItemAsksToSaveDiscardOrStay)
{
    addGoods("SP0001", "螺丝");
    addGoods("SP0002", "螺母");
    auto w = openList();
    // Makes SP0001 current, so btnEdit edits SP0001.
    w->cds()->first();
    auto price = [](const char *code) {
        return stored(QStringLiteral("select GoodsQDPrice from TGoods where GoodsCode='%1'").arg(QLatin1String(code))).toDouble();
    };
    // Each case opens the dialog with a command, types a price, answers the close question and
    // checks the stored price. The first two cases drop their edit, and only the third stores 2.5
    // on SP0001.
    const struct {
        const char *command, *answer, *price;
        bool closeWithEsc;
    } cases[] = {
        {"btnEdit", "放弃", "7.5", true},
        {"btnNew", "放弃", "8", false},
        {"btnEdit", "保存", "2.5", false},
    };
    for (const auto &c : cases) {
        Modal::setRunner([&](QDialog *d) {
            d->show();
            auto *r = static_cast<TRecordDialog *>(d);
            if (QLatin1String(c.command) == QLatin1String("btnNew")) {
                type(d, "edtGoodsCode", QStringLiteral("SP0003"));
                type(d, "edtGoodsName", QStringLiteral("新的"));
            }
            type(d, "edtGoodsQDPrice", QLatin1String(c.price));
            // No answer is queued yet, so the question is answered 取消 and the dialog stays in edit
            // state with the typed price.
            QTest::keyClick(d, Qt::Key_Escape);  // answered 取消
            EXPECT_EQ(messages.last(), QStringLiteral("当前记录尚未保存，是否保存修改？"));
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(r->isEditState());
            EXPECT_EQ(child<QLineEdit>(d, "edtGoodsQDPrice")->text(), QLatin1String(c.price));
            // Queued for the question asked by the next close, so this close ends the dialog.
            messages.choices.push_back(QString::fromUtf8(c.answer));
            if (c.closeWithEsc)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                click(d, "btnClose");
            EXPECT_FALSE(d->isVisible()) << c.command << c.answer;
            return 0;
        });
        click(w.get(), c.command);
    }
    EXPECT_EQ(price("SP0001"), 2.5);
    // SP0002 was never touched, and the 放弃 after btnNew left no SP0003 row: still two rows.
    EXPECT_EQ(price("SP0002"), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods")), 2);
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("SP0001,SP0002"));
}

// The attachment page: 打开 fills the free slots in edit state, 查看附件 opens
// the chosen slot's file, 删除 empties it; what is kept is stored at 保存.
TEST_P(GoodsTest, AttachmentsAreAddedOpenedAndRemoved)
{
    addGoods("SP0001", "螺丝");
    const QString a = picture("a.jpg", Qt::red), b = picture("b.jpg", Qt::blue);
    QStringList opened;
    // Viewing an attachment records the path here instead of opening the file.
    OpenFile::setOpenerForTests([&](const QString &path) {
        opened << path;
        return true;
    });
    auto w = openList();
    w->cds()->first();
    auto stored2 = [](const char *column) {
        return stored(QStringLiteral("select %1 from TGoods where GoodsCode='SP0001'").arg(QLatin1String(column)));
    };
    QStringList files{a, b};
    // One runner handles both the record dialog and the file dialogs that 打开 opens inside it. A
    // file dialog takes the next file from files, or is rejected once none are left.
    Modal::setRunner([&](QDialog *d) {
        // The file dialogs of 打开 pick the files in turn.
        if (qobject_cast<QFileDialog *>(d))
            return files.isEmpty() ? int(QDialog::Rejected) : pick(files.takeFirst())(d);
        d->show();
        auto *r = static_cast<TRecordDialog *>(d);
        // Outside edit state 打开 is refused with a message.
        click(d, "btnOpenAttachment");
        EXPECT_EQ(messages.last(), QStringLiteral("进入编辑状态后方可添加附件！"));
        click(d, "btnEdit");
        // The two clicks fill slot 1 with a and slot 2 with b.
        click(d, "btnOpenAttachment");
        click(d, "btnOpenAttachment");
        EXPECT_EQ(child<QLineEdit>(d, "edtGFilePath01")->text(), a);
        EXPECT_EQ(child<QLineEdit>(d, "edtGFileName01")->text(), QStringLiteral("a.jpg"));
        EXPECT_EQ(child<QLineEdit>(d, "edtGFileName02")->text(), QStringLiteral("b.jpg"));
        // With both slots taken, the third click only warns.
        click(d, "btnOpenAttachment");
        EXPECT_EQ(messages.last(), QStringLiteral("两个附件位置都已占用，请先删除一个附件！"));
        click(d, "btnSave");
        EXPECT_FALSE(r->isEditState());
        // No slot has focus yet, so 查看附件 opens slot 1's file (a). Focusing slot 2's name field
        // then makes the next view open b.
        click(d, "btnViewAttachment");
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(child<QLineEdit>(d, "edtGFileName02"), &in);
        click(d, "btnViewAttachment");
        EXPECT_EQ(opened, (QStringList{a, b}));
        click(d, "btnEdit");
        // Removes the chosen slot, slot 2.
        click(d, "btnDelAttachment");
        EXPECT_EQ(child<QLineEdit>(d, "edtGFilePath02")->text(), QString());
        click(d, "btnSave");
        // The chosen slot is still slot 2, now empty, so the view reports no attachment.
        click(d, "btnViewAttachment");
        EXPECT_EQ(messages.last(), QStringLiteral("当前商品没有附件！"));
        return 0;
    });
    click(w.get(), "btnView");
    OpenFile::setOpenerForTests(nullptr);
    EXPECT_EQ(stored2("GFilePath01"), a);
    EXPECT_EQ(stored2("GFileName01"), QStringLiteral("a.jpg"));
    EXPECT_EQ(stored2("GFilePath02"), QString());
    EXPECT_EQ(stored2("GFileName02"), QString());
}

// 自动 proposes a code nobody holds: the text maximum of G9 and G10 is G9,
// whose successor G10 is taken.
TEST(GoodsCodeTest, AutoProposesAFreeCode)
{
    // Each case lists the stored codes and the code freeCode must return. "B","B0001" shows that a
    // code which already ends in digits is incremented. {} gives the default "0001".
    const struct {
        QStringList codes;
        const char *expected;
    } cases[] = {
        {{"G9", "G10"}, "G11"},
        {{"G09", "G10", "G8"}, "G11"},
        {{"SP0009"}, "SP0010"},
        {{"A", "B"}, "B0001"},
        {{"B", "B0001"}, "B0002"},
        {{}, "0001"},
        {{"X1", "X2", "Y1"}, "X3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmGoodsEdit::freeCode(c.codes), QLatin1String(c.expected)) << c.codes.join(QLatin1Char(',')).toStdString();
}

TEST_P(GoodsTest, CopyStartsANewItemFromTheCurrentOneAfterItsCode)
{
    // The source row has category 0102 and a picture path, so the copy must carry both.
    addGoods("G0001", "角钢", "0102", QStringLiteral("Images/a.jpg"));
    exec(QStringLiteral("update TGoods set GoodsSpec='50×5', GoodsQDPrice=12.5 where GoodsCode='G0001'"));
    auto w = openList();
    w->cds()->first();
    ModalScript script;
    script.steps.push_back([&](QDialog *d) {
        d->show();
        // 复制 enters edit state as a new record titled 新建商品资料, with the code after G0001 and the
        // category name filled in.
        click(d, "btnCopy");
        EXPECT_TRUE(static_cast<TRecordDialog *>(d)->isEditState());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新建商品资料"));
        EXPECT_EQ(child<QLineEdit>(d, "edtGoodsCode")->text(), QStringLiteral("G0002"));
        EXPECT_EQ(child<QLineEdit>(d, "edtTypeName")->text(), QStringLiteral("电子"));
        click(d, "btnSave");
        click(d, "btnClose");
        return 0;
    });
    click(w.get(), "btnView");
    // The copy must save without any message.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods where GoodsName='角钢' and GoodsSpec='50×5' and GoodsQDPrice=12.5 "
                                   "and GoodsType='0102' and GImagePath01='Images/a.jpg'")),
              2);
    // Without its own code 复制 is refused.
    exec(QStringLiteral("delete from DicAuthoritys where AuthorityCode='S03B01B04'"));
    script.steps.push_back([&](QDialog *d) {
        d->show();
        click(d, "btnCopy");
        EXPECT_FALSE(static_cast<TRecordDialog *>(d)->isEditState());
        click(d, "btnClose");
        return 0;
    });
    click(w.get(), "btnView");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods")), 2);
}

TEST_P(GoodsTest, DeleteIsRefusedForGoodsOnAQuotationLine)
{
    addGoods("G1", "甲");
    addGoods("G2", "乙");
    exec(QStringLiteral("delete from TQuos"));
    auto w = openList();
    // Confirms the delete question in advance and deletes the current first row through its record
    // dialog.
    auto del = [&] {
        messages.answers.push_back(true);
        Modal::setRunner([&](QDialog *d) {
            d->show();
            click(d, "btnDel");
            click(d, "btnClose");
            return 0;
        });
        w->cds()->first();
        click(w.get(), "btnView");
    };
    del();
    // With nothing referencing it, G1 is deleted and only G2 is left.
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("G2"));
    // Creates TQuos with a BillGoodsCode column, so the row inserted next makes G2 referenced by a
    // quotation line.
    createTestTable(QStringLiteral("store business\ntable TQuos\n  QuosID identity\n  BillGoodsCode text 30\n"), QStringLiteral("TQuos"));
    exec(QStringLiteral("insert into TQuos (BillGoodsCode) values ('G2')"));
    messages.clear();
    del();
    EXPECT_EQ(messages.last(), QStringLiteral("该商品在报价项目或项目构件中已经被引用，不允许删除。"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods")), 1);
}

TEST_P(GoodsTest, PathPicturesFollowNavigationAndClearing)
{
    const QString red = picture("red.jpg", Qt::red), blue = picture("blue.jpg", Qt::blue);
    addGoods("G1", "红", "0101", QStringLiteral("Images/red.jpg"));
    addGoods("G2", "蓝", "0101", QString());
    // G3 points to a file that does not exist.
    addGoods("G3", "丢失", "0101", QStringLiteral("Images/none.jpg"));
    auto w = openList();
    w->cds()->first();
    ModalScript script;
    script.steps.push_back([&](QDialog *d) {
        d->show();
        // Page index 3 holds the picture boxes.
        child<QTabWidget>(d, "pgcGoods")->setCurrentIndex(3);
        EXPECT_EQ(child<QLabel>(d, "lblPicture01")->text(), QStringLiteral("本地图片1，通过“...”选择图片路径后方可预览！"));
        EXPECT_TRUE(reddish(shown(d, "imgGoods01")));
        click(d, "btnNext");
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());
        // Outside edit state the path buttons refuse.
        click(d, "btnPath01");
        click(d, "btnClearPath01");
        click(d, "btnEdit");
        // The step is queued just before btnPath01 opens its file dialog, so the dialog picks
        // blue.
        script.steps.push_back(pick(blue));
        click(d, "btnPath01");
        // In path mode the chosen file is stored relative to the program folder, as
        // "Images/blue.jpg".
        EXPECT_EQ(child<QLineEdit>(d, "edtGImagePath01")->text(), QStringLiteral("Images/blue.jpg"));
        EXPECT_TRUE(bluish(shown(d, "imgGoods01")));
        click(d, "btnSave");
        click(d, "btnNext");
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());  // a missing file shows nothing, without a message
        click(d, "btnFirst");
        EXPECT_TRUE(reddish(shown(d, "imgGoods01")));
        click(d, "btnEdit");
        // Clears G1's path; after saving, G1 stores an empty path.
        click(d, "btnClearPath01");
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());
        click(d, "btnSave");
        click(d, "btnNext");
        EXPECT_TRUE(bluish(shown(d, "imgGoods01")));
        click(d, "btnClose");
        return 0;
    });
    click(w.get(), "btnView");
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("进入编辑状态后方可添加图片路径！"), QStringLiteral("进入编辑状态后方可清空图片路径！")}));
    EXPECT_EQ(stored(QStringLiteral("select GImagePath01 from TGoods where GoodsCode='G2'")), QStringLiteral("Images/blue.jpg"));
    EXPECT_EQ(stored(QStringLiteral("select GImagePath01 from TGoods where GoodsCode='G1'")), QString());
    // With full paths the chosen path is stored whole.
    setConfig("G01QP003", true);
    script.steps.push_back([&](QDialog *d) {
        d->show();
        click(d, "btnEdit");
        script.steps.push_back(pick(red));
        click(d, "btnPath02");
        click(d, "btnSave");
        return 0;
    });
    w->cds()->first();
    click(w.get(), "btnView");
    EXPECT_EQ(stored(QStringLiteral("select GImagePath02 from TGoods where GoodsCode='G1'")), QDir::cleanPath(red));
}

TEST_P(GoodsTest, DatabasePicturesFollowNavigationAndClearing)
{
    // Turns on the database picture mode, in which pictures are stored in GImage01/GImage02
    // instead of as paths.
    setConfig("G01QP002", true);
    const QString red = picture("red.jpg", Qt::red), blue = picture("blue.jpg", Qt::blue);
    addGoods("G1", "红");
    addGoods("G2", "蓝");
    auto w = openList();
    w->cds()->first();
    ModalScript script;
    script.steps.push_back([&](QDialog *d) {
        d->show();
        child<QTabWidget>(d, "pgcGoods")->setCurrentIndex(3);
        // Queues a file-dialog step, then clicks the box; in this mode a click on the box opens
        // the picker.
        auto clickPicture = [&](const char *box, const QString &file) {
            script.steps.push_back(pick(file));
            QTest::mouseClick(child<QLabel>(d, box), Qt::LeftButton);
        };
        EXPECT_EQ(child<QLabel>(d, "lblPicture02")->text(), QStringLiteral("数据库图片2，单击添加，右键菜单进入清空！"));
        // The clear-path buttons are hidden in this mode; clearing is done through the box's
        // context-menu action.
        EXPECT_FALSE(button(d, "btnClearPath01")->isVisible());
        // Refused outside edit state; this is the first expected message.
        child<QAction>(d, "mniClearPicture01")->trigger();
        click(d, "btnEdit");
        clickPicture("imgGoods01", red);
        EXPECT_TRUE(reddish(shown(d, "imgGoods01")));
        click(d, "btnSave");
        click(d, "btnNext");
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());
        click(d, "btnEdit");
        clickPicture("imgGoods02", blue);
        click(d, "btnSave");
        click(d, "btnPrior");
        EXPECT_TRUE(reddish(shown(d, "imgGoods01")));
        EXPECT_FALSE(shown(d, "imgGoods02").isValid());
        click(d, "btnLast");
        EXPECT_TRUE(bluish(shown(d, "imgGoods02")));
        // Clearing, then saving, stores an empty picture.
        click(d, "btnFirst");
        click(d, "btnEdit");
        child<QAction>(d, "mniClearPicture01")->trigger();
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());
        click(d, "btnSave");
        click(d, "btnNext");
        // Moving away and back reloads the record, showing that the empty picture was stored.
        click(d, "btnPrior");
        EXPECT_FALSE(shown(d, "imgGoods01").isValid());
        // The path button warns that the box does not follow the path.
        click(d, "btnEdit");
        script.steps.push_back(pick(blue));
        // The path button still works here but warns that the box will not follow the path.
        // Cancelling then drops the change.
        click(d, "btnPath01");
        click(d, "btnCancel");
        return 0;
    });
    click(w.get(), "btnView");
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("进入编辑状态后方可清空图片！"),
                                             QStringLiteral("当前为数据库图片模式，修改本地图片路径下方方框不会更新显示。")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods where GoodsCode='G1' and (GImage01 is null or length(GImage01)=0)")), 1);
    // count returns the scalar, here the byte length of G2's stored picture, which must be
    // non-trivial.
    EXPECT_GT(count(QStringLiteral("select length(GImage02) from TGoods where GoodsCode='G2'")), 100);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TGoods where GoodsCode='G2' and (GImage01 is null or length(GImage01)=0)")), 1);
}

TEST_P(GoodsTest, PrintMenuListsTheKindsTemplatesAndTheCardPrintsThePicture)
{
    setConfig("G01QP002", true);
    const QString red = picture("red.jpg", Qt::red);
    addGoods("G1", "红");
    {
        QFile f(red);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QSqlQuery q(db().handle());
        ASSERT_TRUE(q.prepare(QStringLiteral("update TGoods set GImage01=? where GoodsCode='G1'")));
        q.addBindValue(f.readAll());
        ASSERT_TRUE(q.exec());
    }
    auto w = openList();
    // Without S03B01B06 the print button is disabled; a fresh window is opened after the grant.
    EXPECT_FALSE(button(w.get(), "btnPrint")->isEnabled());
    grant(QStringLiteral("S03B01B06"));
    w = openList();
    auto *print = button(w.get(), "btnPrint");
    ASSERT_TRUE(print->isEnabled());
    QStringList entries;
    for (QAction *a : print->menu()->actions())
        // the accelerator appended to a Chinese caption, "(&B)", is not part of the template's name
        entries << a->objectName() + QLatin1Char(' ') + a->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("mni1 商品明细表"), QStringLiteral("mni2 商品卡片")}));
    int pages = -1;
    bool picturePrinted = false;
    QStringList texts;
    // Reads the prepared report from the preview instead of showing it: the page count, every text
    // on page 0, and whether any image there has a red centre.
    Modal::setRunner([&](QDialog *d) {
        if (auto *p = qobject_cast<Reports::ReportPreview *>(d)) {
            pages = p->report()->pageCount();
            for (const Reports::PreparedItem &it : p->report()->page(0).items) {
                texts << it.text;
                picturePrinted |= !it.image.isNull() && reddish(it.image.pixelColor(it.image.width() / 2, it.image.height() / 2));
            }
        }
        return 0;
    });
    // Emitted as when the menu opens, before the 商品卡片 entry mni2 is triggered.
    emit print->menu()->aboutToShow();
    print->menu()->findChild<QAction *>(QStringLiteral("mni2"))->trigger();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(picturePrinted);
    EXPECT_TRUE(texts.contains(QStringLiteral("G1"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("五金"))) << texts.join(QLatin1Char('|')).toStdString();
}

TEST_P(GoodsTest, TreeFiltersAndAllShowsEveryGoodsItem)
{
    addGoods("G1", "甲", "0101");
    addGoods("G2", "乙", "0102");
    // G3 sits directly in group root "01", not in a sub-category.
    addGoods("G3", "丙", "01");
    auto w = openList();
    auto *tree = child<QTreeWidget>(w.get(), "tvType");
    auto clickNode = [tree](const char *text) {
        QTreeWidgetItem *n = TgsTV::findNode(tree, QString::fromUtf8(text));
        ASSERT_NE(n, nullptr) << text;
        tree->setCurrentItem(n);
        emit tree->itemClicked(n, 0);
    };
    clickNode("0102-电子");
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("G2"));
    EXPECT_EQ(child<QLabel>(w.get(), "lblRecordCount")->text(), QStringLiteral("记录总数：1 条"));
    // The root node "01-所有商品" lists every item, including G3.
    clickNode("01-所有商品");
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("G1,G2,G3"));
    clickNode("0101-五金");
    // 全部 after a sub-category filter again lists all three.
    click(w.get(), "btnAll");
    EXPECT_EQ(storedCodes(w.get()), QStringLiteral("G1,G2,G3"));
    // The pictures are not read with the list.
    EXPECT_EQ(w->cds()->fieldIndex(QStringLiteral("GImage01")), -1);
    EXPECT_EQ(w->grid()->caption(w->grid()->columnOf(QStringLiteral("GoodsQDPrice"))), QStringLiteral("默认报价"));
}

// Runs every GoodsTest case once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, GoodsTest, VOSSEL_ENGINES);

}  // namespace
