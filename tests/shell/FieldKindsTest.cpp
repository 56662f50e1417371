// The field kinds every window declares its fields with (pictures in both
// storage modes, radio groups, read-only text) and the one partner lookup.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "shell/EditWindows.h"
#include "shell/PartnerBox.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>

namespace {

// One table with both a blob column and a path column, so the picture field can be declared in
// either storage mode over the same rows.
const char *const kTables = R"(
store business
table TKindPic
  PicID      identity
  PicName    text 30
  PicImage   blob
  PicPath    text 255
  PicWay     text 10
  PicNote    text 30
)";

// A dictionary dialog over TKindPic with a required name, a two-button radio group, a read-only
// note and a picture field. paths chooses how the picture is kept: as a file name under folder in
// PicPath, or as the image bytes in PicImage. Both modes use the widget name imgPic.
class PictureDialog : public TDictDialog {
public:
    static Config config(bool paths, const QString &folder)
    {
        Config c;
        c.table = QStringLiteral("TKindPic");
        c.sql = QStringLiteral("select * from TKindPic order by PicID");
        using F = FieldDecl;
        c.fields = {F::text(QStringLiteral("PicName"), QStringLiteral("edtPicName"), QStringLiteral("名称")).isRequired(),
                    F::radio(QStringLiteral("PicWay"), QStringLiteral("grpPicWay"), {QStringLiteral("寄"), QStringLiteral("收")},
                             QStringLiteral("方向")),
                    F::readOnlyText(QStringLiteral("PicNote"), QStringLiteral("edtPicNote"), QStringLiteral("备注"))};
        if (paths)
            c.fields << F::picture(QStringLiteral("PicPath"), QStringLiteral("imgPic"), QStringLiteral("图片")).storedAsPath(folder);
        else
            c.fields << F::picture(QStringLiteral("PicImage"), QStringLiteral("imgPic"), QStringLiteral("图片"));
        return c;
    }
    // Delete-on-close is turned off because the tests create this dialog on the stack.
    PictureDialog(bool paths, const QString &folder) : TDictDialog(config(paths, folder)) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// Each test runs once for each engine given at the instantiation below.
class FieldKindsTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // For PostgreSQL, the default database is closed and replaced by a freshly made one;
        // without a server, the test is skipped.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        const QString name = QStringLiteral("TKindPic");
        // The existence check differs by engine. PostgreSQL is asked with the lower-cased name
        // because information_schema holds unquoted identifiers folded to lower case.
        const QString exists = GetParam() == Engine::SQLite
            ? QStringLiteral("select count(*) from sqlite_master where name=") + Sql::quoted(name)
            : QStringLiteral("select count(*) from information_schema.tables where lower(table_name)=") + Sql::quoted(name.toLower());
        if (db().scalar(exists).toInt() == 0)
            ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(name), GetParam()))) << db().lastError().toStdString();
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
    }
    void TearDown() override
    {
        // answer installs a runner that captures this fixture, so the runner is cleared before the
        // fixture goes away.
        Modal::setRunner(nullptr);
        ProgramFixture::TearDown();
    }
    // Writes a 16 by 8 PNG of one colour into the program directory and returns its full path.
    // This is the same folder the path-mode dialog is given.
    QString picture(const char *name, Qt::GlobalColor colour)
    {
        QImage img(16, 8, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = QDir(programDir()).filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    // Every file dialog picks the next file; asked counts them.
    void answer(const QString &file)
    {
        // Dialogs that are not file dialogs are rejected, but they are still counted.
        Modal::setRunner([this, file](QDialog *d) {
            ++asked;
            auto *f = qobject_cast<QFileDialog *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    static void doubleClick(QWidget *w)
    {
        // A synthetic double-click at (5,5), sent straight to the widget without real mouse input.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void click(QWidget *w, const char *name)
    {
        auto *b = child<QToolButton>(w, name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // Reads the column of the table's first row; the picture test clears the table first, so this
    // is the row it saved.
    static QVariant stored(const char *column)
    {
        return db().scalar(QStringLiteral("select %1 from TKindPic").arg(QLatin1String(column)));
    }
    // Samples the centre pixel. With no image it returns an invalid QColor, which is unequal to
    // the red the tests compare with.
    static QColor middle(PictureBox *box)
    {
        const QImage img = box->image();
        return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
    }
    int asked = 0;
};

TEST_P(FieldKindsTest, PictureFieldKeepsThePictureOrItsPathAndRefusesOtherFiles)
{
    const QString red = picture("red.png", Qt::red);
    // The file is named .png but holds text, so refusing it depends on its content, not its
    // extension.
    const QString note = QDir(programDir()).filePath(QStringLiteral("note.png"));
    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // Runs the same steps in bytes mode, then in path mode; asked is reset at the end of each
    // pass.
    for (const bool paths : {false, true}) {
        SCOPED_TRACE(paths ? "path" : "bytes");
        ASSERT_TRUE(db().exec(QStringLiteral("delete from TKindPic")));
        PictureDialog d(paths, programDir());
        d.show();
        auto *box = child<PictureBox>(&d, "imgPic");
        ASSERT_NE(box, nullptr);

        // Outside edit state the box offers nothing.
        answer(red);
        doubleClick(box);
        EXPECT_EQ(asked, 0);

        click(&d, "btnNew");
        // PicName is required, so it is set straight on the record set before saving.
        d.cds()->setValue(QStringLiteral("PicName"), QStringLiteral("甲"));
        doubleClick(box);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(middle(box), QColor(Qt::red));
        click(&d, "btnSave");
        ASSERT_FALSE(d.isEditState()) << messages.last().toStdString();
        if (paths) {
            // A file of the picture folder is kept by its name.
            EXPECT_EQ(stored("PicPath").toString(), QStringLiteral("red.png"));
            EXPECT_TRUE(stored("PicImage").isNull());
        } else {
            QImage back;
            EXPECT_TRUE(back.loadFromData(stored("PicImage").toByteArray()));
            EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::red));
            EXPECT_TRUE(stored("PicPath").toString().isEmpty());
        }

        // A file that is no picture changes nothing.
        click(&d, "btnEdit");
        answer(note);
        doubleClick(box);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("无法读取图片文件"))) << messages.last().toStdString();
        EXPECT_EQ(middle(box), QColor(Qt::red));

        // Cleared from its menu, the record keeps no picture.
        QAction *clear = box->findChild<QAction *>(QStringLiteral("imgPicClear"));
        ASSERT_NE(clear, nullptr);
        clear->trigger();
        EXPECT_FALSE(box->hasPicture());
        click(&d, "btnSave");
        ASSERT_FALSE(d.isEditState()) << messages.last().toStdString();
        // An emptied field reads back as empty text in either mode.
        EXPECT_TRUE(stored(paths ? "PicPath" : "PicImage").toString().isEmpty());
        asked = 0;
    }
}

TEST_P(FieldKindsTest, RadioGroupStoresItsValueAndReadOnlyTextStaysReadOnly)
{
    PictureDialog d(false, QString());
    d.show();
    // The group's buttons are named after the group with a 1-based index, in the order of the
    // value list. Outside edit state they are disabled.
    auto *first = child<QRadioButton>(&d, "grpPicWay1");
    auto *second = child<QRadioButton>(&d, "grpPicWay2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->text(), QStringLiteral("收"));
    EXPECT_FALSE(second->isEnabled());
    click(&d, "btnNew");
    EXPECT_FALSE(first->isChecked() || second->isChecked());
    // The read-only text field stays read-only even in edit state, and a new record has no radio
    // button checked.
    EXPECT_TRUE(child<QLineEdit>(&d, "edtPicNote")->isReadOnly());
    d.cds()->setValue(QStringLiteral("PicName"), QStringLiteral("乙"));
    second->click();
    click(&d, "btnSave");
    ASSERT_FALSE(d.isEditState()) << messages.last().toStdString();
    EXPECT_EQ(stored("PicWay").toString(), QStringLiteral("收"));
    EXPECT_TRUE(second->isChecked());
    // A value that is none of the buttons' checks none.
    ASSERT_TRUE(db().exec(QStringLiteral("update TKindPic set PicWay='别'")));
    // Closing the record set and calling FormShow reloads the row, which now holds the value set
    // by the update above.
    d.cds()->close();
    d.FormShow();
    EXPECT_FALSE(first->isChecked() || second->isChecked());
}

TEST_P(FieldKindsTest, PartnerLookupTakesTheOneMatchAndOffersSeveral)
{
    // Two customers and one supplier; the lookups below match names of both kinds.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TClient (ClientCode,ClientFlag,ClientName,ClientZh) values "
                                         "('C001','客户','上海甲贸易有限公司','6222'),('C002','客户','北京乙贸易有限公司',''),"
                                         "('S001','供应商','上海丙工厂','')")));
    QComboBox box;
    box.setEditable(true);
    QString taken;
    auto take = [&](const RecordSet &found) { taken = found.text(QStringLiteral("ClientCode")) + found.text(QStringLiteral("ClientZh")); };

    // One match: lookUp returns true, passes the found row to take and puts the partner's name
    // into the box. 甲贸 lies inside the name, so matching is not only by prefix.
    EXPECT_TRUE(PartnerBox::lookUp(&box, QStringLiteral("甲贸"), take));
    EXPECT_EQ(taken, QStringLiteral("C0016222"));
    EXPECT_EQ(box.currentText(), QStringLiteral("上海甲贸易有限公司"));

    taken.clear();
    box.lineEdit()->setText(QStringLiteral("上海"));
    box.lineEdit()->setCursorPosition(1);
    // Two matches: lookUp returns false, take is not called, and the matching names are put into
    // the box's list. They are sorted before comparing so that their order does not matter.
    EXPECT_FALSE(PartnerBox::lookUp(&box, QStringLiteral("上海"), take));
    EXPECT_TRUE(taken.isEmpty());
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    items.sort();
    EXPECT_EQ(items, (QStringList{QStringLiteral("上海丙工厂"), QStringLiteral("上海甲贸易有限公司")}));
    EXPECT_EQ(box.currentText(), QStringLiteral("上海"));  // the typed text and the cursor stay
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 1);

    // No match: nothing offered, the text kept.
    EXPECT_FALSE(PartnerBox::lookUp(&box, QStringLiteral("无此名'"), take));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("无此名'"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldKindsTest, VOSSEL_ENGINES);

}  // namespace
