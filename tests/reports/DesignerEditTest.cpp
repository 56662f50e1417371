/*
 * Exercises the report designer through its menu actions, mouse, keyboard, inspector and modal
 * dialogs, then checks the edited template, the undo stack, the saved file and the preview. Each
 * test starts from the Designer fixture's window and triggers actions by object name. Designer
 * state carries from step to step, so later expectations depend on earlier ones, such as objects
 * created, groups formed or the zoom set. Saved or re-loaded templates confirm that each edited
 * property survives a round trip.
 */
#include "DesignerFixture.h"

#include "gridsreports/RPDesignerInspector.h"

#include <QColorDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QMimeData>
#include <QTabWidget>
#include <QVector>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Collects the item texts of a combo box found by object name anywhere under w, so a test can
// check which values the inspector offers. An absent combo yields an empty list, which makes a
// following contains() check fail rather than crash.
QStringList choices(QWidget *w, const char *name)
{
    QStringList out;
    if (auto *cb = w->findChild<QComboBox *>(QLatin1String(name)))
        for (int i = 0; i < cb->count(); ++i)
            out << cb->itemText(i);
    return out;
}

}  // namespace

TEST_F(Designer, GroupSelectsMovesAndResizesAsOneAndIsSaved)
{
    trigger("mniBandReportTitle");
    // Three text objects side by side. The later coordinates imply Memo1 at x 0, Memo2 at 100 and
    // Memo3 at 200, each 100 by 20.
    for (int i = 0; i < 3; ++i)
        trigger("mniInsertText");
    w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Memo2")});
    trigger("mniGroup");
    // Grouping gives both members the same non-zero index, and zero marks an ungrouped object.
    const int g = object(QStringLiteral("Memo1"))->groupIndex;
    EXPECT_NE(g, 0);
    EXPECT_EQ(object(QStringLiteral("Memo2"))->groupIndex, g);
    EXPECT_EQ(object(QStringLiteral("Memo3"))->groupIndex, 0);

    // One member clicked selects the group.
    w->selectNames({});
    // x 150 falls inside Memo2 (100 to 200). Selecting it must select Memo1 as well.
    const QPoint memo2 = at(QStringLiteral("ReportTitle1"), {150, 10});
    mouse(QEvent::MouseButtonPress, memo2, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, memo2, Qt::NoButton);
    EXPECT_EQ(w->selectedNames(), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Memo2")}));

    // Dragged by one member, the group moves; the object outside stays.
    drag(at(QStringLiteral("ReportTitle1"), {50, 10}), at(QStringLiteral("ReportTitle1"), {91, 11}));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 100, 20));
    EXPECT_EQ(object(QStringLiteral("Memo2"))->rect, QRectF(140, 0, 100, 20));
    EXPECT_EQ(object(QStringLiteral("Memo3"))->rect, QRectF(200, 0, 100, 20));

    // Resized at a member's handle, the group's box grows and its members scale with it.
    drag(at(QStringLiteral("ReportTitle1"), {240, 20}), at(QStringLiteral("ReportTitle1"), {281, 41}));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 120, 40));
    EXPECT_EQ(object(QStringLiteral("Memo2"))->rect, QRectF(160, 0, 120, 40));
    // The band grows to hold the taller members.
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->height, 40);
    EXPECT_EQ(object(QStringLiteral("Memo3"))->rect, QRectF(200, 0, 100, 20));
    // Shift+Down makes the whole group one grid step taller.
    w->view()->setFocus();
    QTest::keyClick(w->view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 120, 44));
    EXPECT_EQ(object(QStringLiteral("Memo2"))->rect, QRectF(160, 0, 120, 44));
    // The Shift+Down step is undone as one step for both members.
    trigger("mniUndo");
    EXPECT_EQ(object(QStringLiteral("Memo2"))->rect, QRectF(160, 0, 120, 40));

    // A pasted copy of a group is a group of its own.
    trigger("mniCopy");
    trigger("mniPaste");
    // Memo4 and Memo5 are the pasted copies of Memo1 and Memo2. They must share a new index
    // distinct from g.
    ASSERT_NE(object(QStringLiteral("Memo4")), nullptr);
    EXPECT_NE(object(QStringLiteral("Memo4"))->groupIndex, 0);
    EXPECT_NE(object(QStringLiteral("Memo4"))->groupIndex, g);
    EXPECT_EQ(object(QStringLiteral("Memo5"))->groupIndex, object(QStringLiteral("Memo4"))->groupIndex);
    // Removes the paste so that only Memo1 and Memo2 carry GroupIndex when saved.
    trigger("mniUndo");

    // The group is kept in the file as GroupIndex.
    QTemporaryDir dir;
    ASSERT_TRUE(w->saveFile(dir.filePath(QStringLiteral("g.fr3"))));
    QFile f(dir.filePath(QStringLiteral("g.fr3")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Exactly two attributes carry g: Memo1 and Memo2. Memo3 is ungrouped and the pasted copies
    // were undone.
    EXPECT_EQ(f.readAll().count(QByteArray("GroupIndex=\"") + QByteArray::number(g) + '"'), 2);
    ReportTemplate back;
    ASSERT_TRUE(back.loadFile(dir.filePath(QStringLiteral("g.fr3"))));
    // objects[1] of the first band is Memo2, read back with the same index.
    EXPECT_EQ(back.pages[0].bands[0].objects[1].groupIndex, g);

    // 取消组合 frees the members; objects of one band only are grouped.
    w->selectNames({QStringLiteral("Memo1")});
    // Ungrouping through one member clears the index of the whole group.
    trigger("mniUngroup");
    EXPECT_EQ(object(QStringLiteral("Memo1"))->groupIndex, 0);
    EXPECT_EQ(object(QStringLiteral("Memo2"))->groupIndex, 0);
    w->selectNames({QStringLiteral("Memo1")});
    // With the group gone, selecting Memo1 no longer pulls in Memo2.
    EXPECT_EQ(w->selectedNames(), QStringList{QStringLiteral("Memo1")});
    // Ungrouping an ungrouped object only reports a message.
    trigger("mniUngroup");
    EXPECT_EQ(messages.last(), QStringLiteral("选中的对象不在组合中。"));
    trigger("mniBandMasterData");
    trigger("mniInsertText");
    // Memo4 is the new text in MasterData1, so this selection spans two bands and grouping is
    // refused, leaving Memo1's index at zero.
    w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Memo4")});
    trigger("mniGroup");
    EXPECT_EQ(messages.last(), QStringLiteral("只能组合同一带区中的对象。"));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->groupIndex, 0);
}

TEST_F(Designer, ZOrderAndZoom)
{
    trigger("mniBandReportTitle");
    trigger("mniInsertText");
    trigger("mniInsertRect");
    w->selectNames({QStringLiteral("Memo1")});
    // Counting undo steps shows whether a z-order action changed anything.
    const int steps = w->undoStack()->count();
    trigger("mniSendToBack");  // already at the back: nothing to undo
    EXPECT_EQ(w->undoStack()->count(), steps);
    trigger("mniBringToFront");
    // Reads the band's object list, whose order is the drawing order, with the last object on top.
    const auto order = [&] {
        QStringList names;
        for (const ReportObject &o : band(QStringLiteral("ReportTitle1"))->objects)
            names << o.name;
        return names;
    };
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Shape1"), QStringLiteral("Memo1")}));
    // The preview draws in the same order: the text over the rectangle.
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    ASSERT_EQ(w->previewReport()->pageCount(), 1);
    // The last prepared item is drawn last, so Memo1 is on top in the preview too.
    EXPECT_EQ(w->previewReport()->page(0).items.back().obj->name, QStringLiteral("Memo1"));
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(0);
    trigger("mniSendToBack");
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Memo1"), QStringLiteral("Shape1")}));

    // Zoomed, the page scales and the mouse still edits in template units.
    auto *zoom = w->findChild<QComboBox *>(QStringLiteral("cbbDesignZoom"));
    ASSERT_NE(zoom, nullptr);
    // Typed text replaces the whole entry, and Return applies it.
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("abc"));  // no zoom: it stays
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    // A non-numeric entry leaves the scale at 1 and restores the text to 100%.
    EXPECT_EQ(w->view()->transform().m11(), 1);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("100%"));
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("200"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->view()->transform().m11(), 2);
    // Zoom in goes from 200% to 300%, and zoom out comes back to 200%.
    trigger("mniZoomIn");
    EXPECT_EQ(w->view()->transform().m11(), 3);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("300%"));
    trigger("mniZoomOut");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("200%"));
    w->selectNames({QStringLiteral("Memo1")});
    // The same drag as in the group test gives the same snapped rect at 200%, so positions are
    // still counted in template units.
    drag(at(QStringLiteral("ReportTitle1"), {50, 10}), at(QStringLiteral("ReportTitle1"), {91, 11}));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 100, 20));
}

TEST_F(Designer, DataTreeListsTheCallersDataSetsAndFields)
{
    // One source is given as a record set and the other only as a field list. The designer must
    // show fields for both kinds.
    TfrmRPDesigner::DataSources sources;
    sources.insert(QStringLiteral("客户明细表"), rs.get());
    sources.insert(QStringLiteral("合同列表"), QStringList{QStringLiteral("PactNo"), QStringLiteral("PactMoney")});
    // Replaces the fixture's window with one built on these sources.
    w = std::make_unique<TfrmRPDesigner>(sources);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvData"));
    QStringList sets;
    // The data sets are the children of the tree's first top-level item.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        sets << tree->topLevelItem(0)->child(i)->text(0);
    EXPECT_TRUE(sets.contains(QStringLiteral("客户明细表")));
    EXPECT_TRUE(sets.contains(QStringLiteral("合同列表")));
    ASSERT_NE(treeItem(QStringLiteral("PactMoney")), nullptr);
    EXPECT_EQ(treeItem(QStringLiteral("PactMoney"))->parent()->text(0), QStringLiteral("合同列表"));
    ASSERT_NE(treeItem(QStringLiteral("QuoACode")), nullptr);
    EXPECT_EQ(treeItem(QStringLiteral("QuoACode"))->parent()->text(0), QStringLiteral("客户明细表"));

    // A data band offers the sets; a field of a set known by its fields only
    // is inserted as any other.
    trigger("mniBandMasterData");
    EXPECT_TRUE(choices(w.get(), "cbbProp_dataSet").contains(QStringLiteral("合同列表")));
    EXPECT_TRUE(choices(w.get(), "cbbProp_dataSet").contains(QStringLiteral("客户明细表")));
    // Double-clicking a field in a new data band inserts a memo with a quoted field expression. It
    // also binds the band to that field's set.
    doubleClick(treeItem(QStringLiteral("PactNo")));
    ASSERT_NE(object(QStringLiteral("Memo1")), nullptr);
    EXPECT_EQ(object(QStringLiteral("Memo1"))->text, QStringLiteral("[合同列表.\"PactNo\"]"));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->dataSet, QStringLiteral("合同列表"));
}

TEST_F(Designer, SeveralObjectsEditedAtOnceWithFontAndColourPickers)
{
    trigger("mniBandReportTitle");
    trigger("mniInsertText");
    trigger("mniInsertText");
    // Only the newest text, Memo2, is selected here, so the two objects now differ in font size.
    setProp("fontSize", QStringLiteral("12"));
    w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Memo2")});
    auto *t = w->findChild<QTableWidget *>(QStringLiteral("tblInspector"));
    QStringList keys;
    QString size;
    // Column 0 holds the property key as user data, and column 1 shows the value.
    for (int r = 0; r < t->rowCount(); ++r) {
        keys << t->item(r, 0)->data(Qt::UserRole).toString();
        if (keys.last() == QLatin1String("fontSize"))
            size = t->item(r, 1)->text();
    }
    // The name row is hidden for a multiple selection, since names must differ.
    EXPECT_FALSE(keys.contains(QStringLiteral("name")));
    EXPECT_TRUE(size.isEmpty()) << size.toStdString();  // the two differ
    int steps = w->undoStack()->count();
    setProp("fontSize", QStringLiteral("16"));
    setProp("hAlign", QStringLiteral("haCenter"));
    // Each property change is one undo step, however many objects it covers.
    EXPECT_EQ(w->undoStack()->count(), steps + 2);
    for (const char *n : {"Memo1", "Memo2"}) {
        EXPECT_EQ(object(QLatin1String(n))->fontSize, 16) << n;
        EXPECT_EQ(object(QLatin1String(n))->hAlign, Qt::AlignHCenter) << n;
    }
    EXPECT_EQ(w->selectedNames().size(), 2);

    // The steps answer the modal dialogs in the order they open: font dialog, colour dialog, then
    // the fill picker, which is cancelled.
    ModalScript script;
    QFont chosen;
    script.steps.push_back([&](QDialog *d) {
        auto *fd = qobject_cast<QFontDialog *>(d);
        EXPECT_NE(fd, nullptr);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        fd->setCurrentFont(f);
        // The expected font is read back from the dialog rather than from f, because the dialog
        // may settle on a different family or size.
        chosen = fd->currentFont();
        return int(QDialog::Accepted);
    });
    script.steps.push_back([&](QDialog *d) {
        auto *cd = qobject_cast<QColorDialog *>(d);
        EXPECT_NE(cd, nullptr);
        cd->setCurrentColor(QColor(200, 0, 0));
        return int(QDialog::Accepted);
    });
    script.steps.push_back([&](QDialog *) { return int(QDialog::Rejected); });
    steps = w->undoStack()->count();
    w->findChild<QToolButton *>(QStringLiteral("btnProp_fontName"))->click();
    w->findChild<QToolButton *>(QStringLiteral("btnProp_color"))->click();
    // Font and colour each add one undo step covering both objects.
    EXPECT_EQ(w->undoStack()->count(), steps + 2);
    for (const char *n : {"Memo1", "Memo2"}) {
        const ReportObject *o = object(QLatin1String(n));
        EXPECT_EQ(o->fontName, chosen.family()) << n;
        EXPECT_EQ(o->fontSize, chosen.pointSizeF()) << n;
        EXPECT_EQ(o->bold, chosen.bold()) << n;
        EXPECT_EQ(o->italic, chosen.italic()) << n;
        EXPECT_EQ(o->color, QColor(200, 0, 0)) << n;
    }
    // A picker cancelled changes nothing.
    w->findChild<QToolButton *>(QStringLiteral("btnProp_fill"))->click();
    // The rejected fill picker pushes no step, and fill stays invalid.
    EXPECT_EQ(w->undoStack()->count(), steps + 2);
    EXPECT_FALSE(object(QStringLiteral("Memo1"))->fill.isValid());
    // Undo reverts only the colour step, so Memo2 returns to black while the font stays.
    trigger("mniUndo");
    EXPECT_EQ(object(QStringLiteral("Memo2"))->color, QColor(Qt::black));
}

TEST_F(Designer, DisplayFormatsChosenByKind)
{
    trigger("mniBandMasterData");
    doubleClick(treeItem(QStringLiteral("QuoAmount")));
    ASSERT_NE(object(QStringLiteral("Memo1")), nullptr);
    // Choosing a numeric kind fills the format list with numeric patterns.
    setProp("formatKind", QStringLiteral("fkNumeric"));
    const QStringList numeric = choices(w.get(), "cbbProp_formatStr");
    EXPECT_TRUE(numeric.contains(QStringLiteral("%2.2n")));
    EXPECT_TRUE(numeric.contains(QStringLiteral("#,##0.00")));
    setProp("formatStr", QStringLiteral("%2.2n"));
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    // The three QuoAmount rows show two decimals under %2.2n.
    EXPECT_EQ(laidOutTexts(*w->previewReport()), (QStringList{QStringLiteral("10.50"), QStringLiteral("21.00"), QStringLiteral("31.50")}));
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(0);

    // A date field: the kind follows a date format chosen alone.
    doubleClick(treeItem(QStringLiteral("QuoDate")));
    ASSERT_NE(object(QStringLiteral("Memo2")), nullptr);
    // A new date field offers an empty format before any kind is set.
    EXPECT_TRUE(choices(w.get(), "cbbProp_formatStr").contains(QString()));
    // Picking a date format alone switches the kind to fkDateTime. After that, the list offers the
    // date patterns.
    setProp("formatStr", QStringLiteral("yyyy年m月d日"));
    EXPECT_EQ(object(QStringLiteral("Memo2"))->formatKind, QStringLiteral("fkDateTime"));
    EXPECT_TRUE(choices(w.get(), "cbbProp_formatStr").contains(QStringLiteral("yyyy-mm-dd")));
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    EXPECT_TRUE(laidOutTexts(*w->previewReport()).contains(QStringLiteral("2014年10月2日")));
}

TEST_F(Designer, PictureEmbeddedFromAFileOrBoundToAField)
{
    QTemporaryDir dir;
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 255));
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(img.save(png));
    QFile txt(dir.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.write("not a picture");
    txt.close();

    trigger("mniBandReportTitle");
    trigger("mniInsertPicture");
    // The runner's lambda captures answer by reference, so reassigning answer changes what the
    // next file dialog returns.
    QString answer = txt.fileName();
    Modal::setRunner(answerFiles([&](QFileDialog *) { return answer; }));
    const int steps = w->undoStack()->count();
    w->findChild<QToolButton *>(QStringLiteral("btnProp_picture"))->click();
    // A file that does not load as an image is refused with a message naming the file, and no undo
    // step is added.
    EXPECT_EQ(messages.last(), QStringLiteral("不是可用的图片文件：x.txt"));
    EXPECT_EQ(w->undoStack()->count(), steps);
    answer = png;
    w->findChild<QToolButton *>(QStringLiteral("btnProp_picture"))->click();
    QCoreApplication::processEvents();  // the inspector shows the picture
    QFile pf(png);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pf.readAll();
    // The picture is stored as the file's raw bytes, not re-encoded.
    EXPECT_EQ(object(QStringLiteral("Picture1"))->pictureData, bytes);

    // Embedded, it travels in the template and prints.
    const QString path = dir.filePath(QStringLiteral("p.fr3"));
    ASSERT_TRUE(w->saveFile(path));
    Report printed;
    ASSERT_TRUE(printed.loadFromFile(path));
    EXPECT_EQ(printed.templ().pages[0].bands[0].objects[0].pictureData, bytes);
    ASSERT_TRUE(printed.prepare());
    ASSERT_EQ(printed.pageCount(), 1);
    // The prepared page's first item carries a decoded image, which proves the embedded bytes
    // print.
    EXPECT_FALSE(printed.page(0).items.front().image.isNull());
    // Emptied in the inspector, it is taken out.
    setProp("picture", QString());
    EXPECT_TRUE(object(QStringLiteral("Picture1"))->pictureData.isEmpty());

    // A field dropped on a picture binds it; no text object is made.
    trigger("mniBandMasterData");
    trigger("mniInsertPicture");
    ASSERT_NE(object(QStringLiteral("Picture2")), nullptr);
    auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvData"));
    // Builds the same mime data the tree would give for a drag of the ClientName field.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(treeItem(QStringLiteral("ClientName")))}));
    ASSERT_NE(mime, nullptr);
    const QPoint target = at(QStringLiteral("MasterData1"), {20, 10});
    // An enter event is sent before the drop, as in a real drag.
    QDragEnterEvent enter(target, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QDropEvent drop(target, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &drop);
    // The drop binds the picture instead of adding a memo, so the band still has one object.
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->objects.size(), 1);
    // The picture is bound to the fixture's default data set, which owns ClientName.
    EXPECT_EQ(object(QStringLiteral("Picture2"))->dataSet, QStringLiteral("报价列表"));
    EXPECT_EQ(object(QStringLiteral("Picture2"))->dataField, QStringLiteral("ClientName"));
    ReportTemplate back;
    ASSERT_TRUE(back.load(w->templ().save()));
    EXPECT_EQ(back.pages[0].bands[1].objects[0].dataField, QStringLiteral("ClientName"));
}

TEST_F(Designer, HighlightHideZerosBandRowsAndChildBandSetInTheInspector)
{
    trigger("mniBandMasterData");
    doubleClick(treeItem(QStringLiteral("QuoAmount")));
    ASSERT_NE(object(QStringLiteral("Memo1")), nullptr);
    setProp("highlightCondition", QStringLiteral("<报价列表.\"QuoAmount\"> > 20"));
    setProp("highlightColor", QStringLiteral("#ff0000"));
    // A non-numeric font style is refused with a message and leaves the value unset. The numeric 1
    // on the next line is accepted.
    setProp("highlightFontStyle", QStringLiteral("粗"));
    EXPECT_EQ(messages.last(), QStringLiteral("属性值无效：突出显示字形"));
    setProp("highlightFontStyle", QStringLiteral("1"));
    setProp("hideZeros", QStringLiteral("True"));
    const ReportObject *o = object(QStringLiteral("Memo1"));
    EXPECT_EQ(o->highlightCondition, QStringLiteral("<报价列表.\"QuoAmount\"> > 20"));
    EXPECT_EQ(o->highlightColor, QColor(255, 0, 0));
    EXPECT_EQ(o->highlightFontStyle, 1);
    EXPECT_TRUE(o->hideZeros);
    // The preview marks the rows whose amount is over 20.
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    QVector<bool> marked;
    for (const PreparedItem &it : w->previewReport()->page(0).items)
        marked << it.highlight;
    // Only the rows over 20 are marked: amounts 10.50, 21.00 and 31.50 give false, true, true.
    EXPECT_EQ(marked, (QVector<bool>{false, true, true}));
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(0);

    // Band properties: at least five rows; a child band tied to the selected band.
    w->selectNames({QStringLiteral("MasterData1")});
    // The selection switches to the band so that the inspector edits band properties.
    setProp("rowCount", QStringLiteral("5"));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->rowCount, 5);
    trigger("mniBandReportSummary");
    w->selectNames({QStringLiteral("MasterData1")});
    // The child band is placed right after the selected band, before the summary, and the band
    // records its name.
    trigger("mniBandChild");
    EXPECT_EQ(bandNames(), (QStringList{QStringLiteral("MasterData1"), QStringLiteral("Child1"), QStringLiteral("ReportSummary1")}));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->child, QStringLiteral("Child1"));

    ReportTemplate back;
    ASSERT_TRUE(back.load(w->templ().save()));
    // After reload, the first band is MasterData1 and its first object is Memo1.
    const ReportObject &b = back.pages[0].bands[0].objects[0];
    EXPECT_EQ(b.highlightCondition, o->highlightCondition);
    EXPECT_EQ(b.highlightColor, QColor(255, 0, 0));
    EXPECT_EQ(b.highlightFontStyle, 1);
    EXPECT_TRUE(b.hideZeros);
    EXPECT_EQ(back.pages[0].bands[0].rowCount, 5);
    EXPECT_EQ(back.pages[0].bands[0].child, QStringLiteral("Child1"));
}
