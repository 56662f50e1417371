/*
 * Drives the designer end to end: bands and objects are added through menu actions, then moved,
 * resized, edited, aligned, grouped, copied and deleted with mouse, keys and inspector, and
 * checked against the template, the undo stack and the prepared report. Dialogs never block: a
 * test installs a Modal runner that answers or inspects each dialog and returns its result code.
 * Saving and opening use temporary directories. The last tests reach the designer from the print
 * configuration window and from the main menu action.
 */
#include "DesignerFixture.h"

#include "gridsreports/Fr3MngFrm.h"
#include "gridsreports/ReportEntries.h"
#include "reports/ReportExpr.h"
#include "reports/ReportPreview.h"
#include "shell/Modules.h"

#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

TEST_F(Designer, BandAndBoundFieldMovedResizedUndoneSavedAndPrintedAsPreviewed)
{
    // The text a bound field inserts: the data set name, then the field name in double quotes,
    // inside brackets.
    const QString field = QStringLiteral("[报价列表.\"QuoACode\"]");
    trigger("mniBandMasterData");
    ASSERT_EQ(bandNames(), QStringList{QStringLiteral("MasterData1")});
    // A field double-clicked in the data tree lands on the data band, which
    // takes the field's data set.
    QTreeWidgetItem *code = treeItem(QStringLiteral("QuoACode"));
    ASSERT_NE(code, nullptr);
    doubleClick(code);
    // On failure the last message and the item's x position are printed.
    ASSERT_NE(object(QStringLiteral("Memo1")), nullptr) << messages.last().toStdString() << " "
                                                         << w->findChild<QTreeWidget *>(QStringLiteral("tvData"))->visualItemRect(code).x();
    EXPECT_EQ(object(QStringLiteral("Memo1"))->text, field);
    // A field lands at the band's origin at 100 x 20.
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(0, 0, 100, 20));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->dataSet, QStringLiteral("报价列表"));
    EXPECT_EQ(w->selectedNames(), QStringList{QStringLiteral("Memo1")});

    // Moved with the mouse: snapped to the grid.
    drag(at(QStringLiteral("MasterData1"), {50, 10}), at(QStringLiteral("MasterData1"), {91, 11}));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 100, 20));
    // Resized at its corner handle: the band grows with it.
    drag(at(QStringLiteral("MasterData1"), {140, 20}), at(QStringLiteral("MasterData1"), {201, 27}));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 160, 28));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->height, 28);
    // Arrow keys move, Shift+arrow keys resize by one grid step.
    w->view()->setFocus();
    // Right moves left 40 to 44; Shift+Left narrows width 160 to 156.
    QTest::keyClick(w->view(), Qt::Key_Right);
    QTest::keyClick(w->view(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(44, 0, 156, 28));

    // Each keystroke is its own undo step, so one undo restores only the width.
    trigger("mniUndo");
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(44, 0, 160, 28));
    // These two undo the arrow move and the resize; the band's growth belongs to the resize step,
    // so its height returns to 20 with it.
    trigger("mniUndo");
    trigger("mniUndo");
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(40, 0, 100, 20));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->height, 20);
    // Three redos replay all three steps and leave the selection as it was.
    trigger("mniRedo");
    trigger("mniRedo");
    trigger("mniRedo");
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(44, 0, 156, 28));
    EXPECT_EQ(w->selectedNames(), QStringList{QStringLiteral("Memo1")});

    // A double-click on the object edits its text.
    Modal::setRunner([&](QDialog *d) {
        auto *in = qobject_cast<QInputDialog *>(d);
        if (!in)
            return int(QDialog::Rejected);
        EXPECT_EQ(in->textValue(), field);
        in->setTextValue(QStringLiteral("号：") + field);
        return int(QDialog::Accepted);
    });
    // (60, 10) lies inside the object, which now spans 44..200.
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("MasterData1"), {60, 10}));
    // Cleared at once so later dialogs do not reach this runner.
    Modal::setRunner(nullptr);
    EXPECT_EQ(object(QStringLiteral("Memo1"))->text, QStringLiteral("号：") + field);
    // Editing the text leaves the geometry alone.
    EXPECT_EQ(object(QStringLiteral("Memo1"))->rect, QRectF(44, 0, 156, 28));
    // The inspector edits the text and the alignment.
    setProp("text", QStringLiteral("编号：") + field);
    // haRight is stored as Qt::AlignRight.
    setProp("hAlign", QStringLiteral("haRight"));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->text, QStringLiteral("编号：") + field);
    EXPECT_EQ(object(QStringLiteral("Memo1"))->hAlign, Qt::AlignRight);

    QTemporaryDir dir;
    QString suggested;
    // The file dialog answer records the suggested name and returns a path without an extension;
    // the file is then found with .fr3 added.
    Modal::setRunner(answerFiles([&](QFileDialog *f) {
        suggested = QFileInfo(f->selectedFiles().value(0)).fileName();
        return dir.filePath(QStringLiteral("列表"));
    }));
    EXPECT_TRUE(w->isModified());
    trigger("mniSave");
    EXPECT_EQ(suggested, QStringLiteral("报表.fr3"));
    const QString path = dir.filePath(QStringLiteral("列表.fr3"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(w->isModified());
    // Saving shows no message at all.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();

    // The engine prints the saved file ...
    Report printed;
    // A separate engine loads the file and gets the same record set under the name the template's
    // fields use.
    ASSERT_TRUE(printed.loadFromFile(path));
    printed.addDataSet(QStringLiteral("报价列表"), rs.get());
    ASSERT_TRUE(printed.prepare());
    // One text per record, in QuoID order.
    EXPECT_EQ(laidOutTexts(printed),
              (QStringList{QStringLiteral("编号：BJ00001"), QStringLiteral("编号：BJ00002"), QStringLiteral("编号：BJ00003")}));
    const PreparedItem &first = printed.page(0).items.front();
    // Left is the page margin plus the object's left: 10 mm in units, plus 44.
    EXPECT_NEAR(first.rect.left(), 10 * UnitsPerMm + 44, 0.01);
    EXPECT_EQ(first.rect.size(), QSizeF(156, 28));
    EXPECT_EQ(first.obj->hAlign, Qt::AlignRight);

    // ... exactly as the 报表预览 page shows it.
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    ASSERT_NE(w->preview(), nullptr);
    EXPECT_TRUE(w->preview()->isVisible());
    const Report &shown = *w->preview()->report();
    EXPECT_EQ(laidOutTexts(shown), laidOutTexts(printed));
    ASSERT_EQ(shown.pageCount(), printed.pageCount());
    // Page 0 rendered at 96 dpi by both reports must compare equal.
    EXPECT_EQ(shown.renderPage(0, 96), printed.renderPage(0, 96));
}

TEST_F(Designer, FieldDraggedFromTheDataTreeDropsWhereReleased)
{
    trigger("mniBandReportTitle");
    trigger("mniBandMasterData");
    auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvData"));
    QTreeWidgetItem *client = treeItem(QStringLiteral("ClientName"));
    ASSERT_NE(client, nullptr);
    // The payload is built by the tree's own model, as a real drag would carry it.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(client)}));
    ASSERT_NE(mime, nullptr);
    // (203, 1) snaps to (204, 0) on the 4-unit grid.
    const QPoint target = at(QStringLiteral("MasterData1"), {203, 1});
    QDragEnterEvent enter(target, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    // The enter must be accepted, as a real drag drops only where its enter was accepted.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(target, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &drop);
    const ReportBand *md = band(QStringLiteral("MasterData1"));
    ASSERT_EQ(md->objects.size(), 1);
    EXPECT_EQ(md->objects[0].text, QStringLiteral("[报价列表.\"ClientName\"]"));
    EXPECT_EQ(md->objects[0].rect.topLeft(), QPointF(204, 0));
    EXPECT_EQ(md->dataSet, QStringLiteral("报价列表"));
    // A band that is not a data band does not take a data set.
    const QPoint title = at(QStringLiteral("ReportTitle1"), {10, 4});
    QDragEnterEvent enterTitle(title, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enterTitle);
    QDropEvent onTitle(title, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &onTitle);
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 1);
    EXPECT_TRUE(band(QStringLiteral("ReportTitle1"))->dataSet.isEmpty());
}

TEST_F(Designer, BandsKeepPrintOrderAndResizeAtTheirLowerEdge)
{
    // Added out of print order; the band list still comes back in print order.
    trigger("mniBandPageFooter");
    trigger("mniBandMasterData");
    trigger("mniBandReportTitle");
    trigger("mniBandFooter");
    EXPECT_EQ(bandNames(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1"), QStringLiteral("Footer1"),
                                        QStringLiteral("PageFooter1")}));
    // Tops follow the design order, as the engine orders bands by them.
    for (int i = 1; i < page().bands.size(); ++i)
        EXPECT_LT(page().bands[i - 1].top, page().bands[i].top);
    // The band is 20 high, so its lower edge is at y 20; dragged by 21 it reaches 41, snapped to
    // 40.
    drag(at(QStringLiteral("MasterData1"), {300, 20}), at(QStringLiteral("MasterData1"), {300, 41}));
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->height, 40);
    // Band up and down act on the selected band: Footer1 swaps with MasterData1, then back.
    w->selectNames({QStringLiteral("Footer1")});
    trigger("mniBandUp");
    EXPECT_EQ(bandNames(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("Footer1"), QStringLiteral("MasterData1"),
                                        QStringLiteral("PageFooter1")}));
    trigger("mniBandDown");
    // Delete removes the selected band, still Footer1 after moving down.
    trigger("mniDelete");
    EXPECT_EQ(bandNames(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1"), QStringLiteral("PageFooter1")}));
    trigger("mniUndo");
    // Undo brings the deleted band back.
    EXPECT_EQ(band(QStringLiteral("Footer1")) != nullptr, true);
}

TEST_F(Designer, CopyCutPasteDeleteAndObjectKinds)
{
    trigger("mniBandReportTitle");
    struct Case {
        const char *action;
        ReportObject::Kind kind;
        const char *name;
    };
    const Case cases[] = {{"mniInsertText", ReportObject::Text, "Memo1"},      {"mniInsertLine", ReportObject::Line, "Line1"},
                          {"mniInsertRect", ReportObject::Rect, "Shape1"},     {"mniInsertPicture", ReportObject::Picture, "Picture1"},
                          {"mniInsertBarcode", ReportObject::Barcode, "BarCode1"}};
    for (const Case &c : cases) {
        // The title band is selected before each insert so every object goes into it.
        w->selectNames({QStringLiteral("ReportTitle1")});
        trigger(c.action);
        const ReportObject *o = object(QLatin1String(c.name));
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(o->kind, c.kind);
    }
    // Objects never overlap when placed at the default spot.
    QVector<QRectF> rects;
    // QRectF::intersects treats a rect of zero height as null and never overlapping, so each rect
    // gets half a unit more height to make lines count.
    for (const ReportObject &o : band(QStringLiteral("ReportTitle1"))->objects) {
        for (const QRectF &r : rects)
            EXPECT_FALSE(r.intersects(o.rect.adjusted(0, 0, 0, 0.5))) << o.name.toStdString();
        rects << o.rect;
    }

    w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Shape1")});
    trigger("mniCopy");
    trigger("mniPaste");
    // Copies get the next free number, sit 8 units right and down of their originals, and become
    // the selection.
    EXPECT_EQ(w->selectedNames(), (QStringList{QStringLiteral("Memo2"), QStringLiteral("Shape2")}));
    EXPECT_EQ(object(QStringLiteral("Memo2"))->rect.topLeft(), object(QStringLiteral("Memo1"))->rect.topLeft() + QPointF(8, 8));
    // Cut acts on the selection, the pasted pair.
    trigger("mniCut");
    EXPECT_EQ(object(QStringLiteral("Memo2")), nullptr);
    EXPECT_EQ(object(QStringLiteral("Shape2")), nullptr);
    w->selectNames({QStringLiteral("ReportTitle1")});
    // Pasting with the band selected brings the pair back, reusing the freed name Memo2.
    trigger("mniPaste");
    EXPECT_NE(object(QStringLiteral("Memo2")), nullptr);
    trigger("mniSelectAll");
    // Five inserted objects plus the two pasted copies.
    EXPECT_EQ(w->selectedNames().size(), 7);
    // The Delete key removes the whole selection as one step, so one undo restores all seven.
    QTest::keyClick(w->view(), Qt::Key_Delete);
    EXPECT_TRUE(band(QStringLiteral("ReportTitle1"))->objects.isEmpty());
    trigger("mniUndo");
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 7);
}

TEST_F(Designer, InspectorRefusesBadValuesAndSetsThePage)
{
    trigger("mniBandReportTitle");
    trigger("mniInsertText");
    // Undo depth before the bad value, to show that a refused value pushes no command.
    const int steps = w->undoStack()->count();
    // A non-numeric size is refused with a message naming the property, and the size stays 10.
    setProp("fontSize", QStringLiteral("大"));
    EXPECT_EQ(messages.last(), QStringLiteral("属性值无效：字号"));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->fontSize, 10);
    EXPECT_EQ(w->undoStack()->count(), steps);
    setProp("fontSize", QStringLiteral("14"));
    setProp("bold", QStringLiteral("True"));
    setProp("frame", QStringLiteral("15"));
    setProp("fill", QStringLiteral("#ffff00"));
    setProp("wordWrap", QStringLiteral("False"));
    setProp("stretch", QStringLiteral("smActualHeight"));
    setProp("formatKind", QStringLiteral("fkNumeric"));
    setProp("formatStr", QStringLiteral("%2.2f"));
    const ReportObject *o = object(QStringLiteral("Memo1"));
    EXPECT_EQ(o->fontSize, 14);
    EXPECT_TRUE(o->bold);
    EXPECT_EQ(o->frameLines, 15);
    EXPECT_EQ(o->fill, QColor(255, 255, 0));
    EXPECT_FALSE(o->wordWrap);
    EXPECT_EQ(o->stretch, ReportObject::ActualHeight);
    EXPECT_EQ(o->formatStr, QStringLiteral("%2.2f"));
    // Names stay unique.
    trigger("mniInsertText");
    // Renaming the second text to an existing name is refused; it keeps Memo2.
    setProp("name", QStringLiteral("Memo1"));
    EXPECT_EQ(messages.last(), QStringLiteral("属性值无效：名称"));
    EXPECT_NE(object(QStringLiteral("Memo2")), nullptr);

    // Page settings clear the object selection, so the inspector shows the page's properties.
    trigger("mniPageSettings");
    EXPECT_TRUE(w->selectedNames().isEmpty());
    setProp("paper", QStringLiteral("A5"));
    // A5 sets the paper width in millimetres and its size code.
    EXPECT_EQ(page().paperWidth, 148);
    EXPECT_EQ(page().paperSize, 11);
    setProp("paper", QStringLiteral("A4"));
    setProp("landscape", QStringLiteral("True"));
    setProp("leftMargin", QStringLiteral("20"));
    EXPECT_TRUE(page().landscape);
    EXPECT_EQ(page().leftMargin, 20);
    // Landscape A4 lays out 297 mm wide in the preview.
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    ASSERT_EQ(w->previewReport()->pageCount(), 1);
    EXPECT_EQ(w->previewReport()->page(0).widthMm, 297);
}

TEST_F(Designer, FunctionsAndVariablesGoIntoTheSelectedText)
{
    // The user functions are listed in the data tree by name, and their category is listed too.
    for (const char *f : {"FloatToCnMoney", "DateToCnYear", "DateToCnMonth", "DateToCnDate"})
        EXPECT_NE(treeItem(QLatin1String(f)), nullptr) << f;
    ASSERT_NE(treeItem(QStringLiteral("Quelmar函数")), nullptr);
    trigger("mniBandReportTitle");
    trigger("mniInsertText");
    setProp("width", QStringLiteral("300"));
    // With a text selected, each double-click appends a bracketed expression to it instead of
    // adding an object; the function comes with Date as its argument.
    doubleClick(treeItem(QStringLiteral("DateToCnYear")));
    doubleClick(treeItem(QStringLiteral("Page#  页码")));
    EXPECT_EQ(object(QStringLiteral("Memo1"))->text, QStringLiteral("[DateToCnYear(Date)][Page#]"));
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 1);
    w->findChild<QTabWidget *>(QStringLiteral("pgcDesigner"))->setCurrentIndex(1);
    // The preview evaluates Date as today and Page# as 1 on its only page.
    const QDate today = QDate::currentDate();
    ASSERT_EQ(w->previewReport()->pageCount(), 1);
    EXPECT_EQ(w->previewReport()->page(0).items.front().text, DateToCnYear(today) + QStringLiteral("1"));
}

TEST_F(Designer, FindReplaceOpenAndExit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The footer comes first in the file but has Top 90, so it is listed after the title at Top 0.
    f.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="P"><TfrxPageFooter Name="F" Top="90" Height="20">
<TfrxMemoView Name="B" Width="300" Height="20" Memo.UTF8W="第[Page#]页"/></TfrxPageFooter>
<TfrxReportTitle Name="T" Top="0" Height="20"><TfrxMemoView Name="A" Width="300" Height="20" Memo.UTF8W="合计 [Page#]"/></TfrxReportTitle>
</TfrxReportPage></TfrxReport>)");
    f.close();
    Modal::setRunner(answerFiles([&](QFileDialog *) { return path; }));
    trigger("mniOpen");
    EXPECT_EQ(bandNames(), (QStringList{QStringLiteral("T"), QStringLiteral("F")}));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("a.fr3")));

    // The runner hands out queued answers in order and rejects once they run out.
    QStringList answers{QStringLiteral("page#")};
    Modal::setRunner([&](QDialog *d) {
        auto *in = qobject_cast<QInputDialog *>(d);
        if (!in || answers.isEmpty())
            return int(QDialog::Rejected);
        in->setTextValue(answers.takeFirst());
        return int(QDialog::Accepted);
    });
    // Find matches page# regardless of case and selects every matching object, A then B.
    trigger("mniFind");
    EXPECT_EQ(w->selectedNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Replace asks twice, for the text to find and then its replacement, and changes every object
    // in one undo step.
    answers = QStringList{QStringLiteral("[Page#]"), QStringLiteral("[TotalPages#]")};
    trigger("mniReplace");
    EXPECT_EQ(object(QStringLiteral("A"))->text, QStringLiteral("合计 [TotalPages#]"));
    EXPECT_EQ(object(QStringLiteral("B"))->text, QStringLiteral("第[TotalPages#]页"));
    // One undo restores both texts; B is the one checked.
    trigger("mniUndo");
    EXPECT_EQ(object(QStringLiteral("B"))->text, QStringLiteral("第[Page#]页"));
    answers = QStringList{QStringLiteral("没有的")};
    // A text found nowhere is reported and nothing is selected by it.
    trigger("mniFind");
    EXPECT_EQ(messages.last(), QStringLiteral("没有找到“没有的”。"));

    // A broken file leaves the template as it was.
    QFile bad(dir.filePath(QStringLiteral("b.fr3")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Unfinished XML.
    bad.write("<TfrxReport><oops");
    bad.close();
    Modal::setRunner(answerFiles([&](QFileDialog *) { return bad.fileName(); }));
    trigger("mniOpen");
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("不是有效的报表文件：b.fr3")));
    // The two bands of the open template are still there.
    EXPECT_EQ(bandNames().size(), 2);

    // 退出 closes the window; unsaved changes are offered for saving first.
    trigger("mniRedo");
    // false answers the save question with no, so the window closes without saving.
    messages.answers.push_back(false);
    trigger("mniExit");
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("question"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Designer, DesignOfTheConfigurationWindowOpensTheCurrentTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("标签.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<TfrxReport><TfrxReportPage Name="P"><TfrxReportTitle Name="T" Height="20">
<TfrxMemoView Name="A" Width="300" Height="20" Memo.UTF8W="标签"/></TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    f.close();
    TfrmFr3Mng mng;
    Modal::setRunner(answerFiles([&](QFileDialog *) { return path; }));
    // The configuration window's print data set is positioned on PrintID 12 before a new entry is
    // made.
    ASSERT_TRUE(mng.cdsPrint()->locate(QStringLiteral("PrintID"), 12));
    // New entry, template file picked through the file dialog runner, then saved.
    mng.findChild<QToolButton *>(QStringLiteral("btnNew"))->click();
    mng.findChild<QPushButton *>(QStringLiteral("btnFr3File"))->click();
    mng.findChild<QToolButton *>(QStringLiteral("btnSave"))->click();
    QStringList texts;
    // The designer opens modally, so the runner reads its template while it is showing, then
    // accepts.
    Modal::setRunner([&](QDialog *d) {
        if (auto *des = qobject_cast<TfrmRPDesigner *>(d))
            for (const ReportBand &b : des->templ().pages.value(0).bands)
                for (const ReportObject &o : b.objects)
                    texts << o.text;
        return int(QDialog::Accepted);
    });
    mng.findChild<QToolButton *>(QStringLiteral("btnDesign"))->click();
    EXPECT_EQ(texts, QStringList{QStringLiteral("标签")});
}

TEST_F(Designer, MainMenuEntryOpensTheDesignerModallyWithTheCompanyAndOperatorSets)
{
    RecordSet company;
    ASSERT_TRUE(company.open(QStringLiteral("select 'Vossel 测试' as CoCnName")));
    GridsReports::registerReportEntries();
    // The lambda returns the local record set by address, so it is unregistered before company
    // leaves scope.
    registerGlobalDataSet(QStringLiteral("企业资料"), [&] { return &company; });
    QStringList opened, sets;
    Modal::setRunner([&](QDialog *d) {
        opened << d->objectName();
        auto *tree = d->findChild<QTreeWidget *>(QStringLiteral("tvData"));
        // The children of top-level item 0 are the data sets offered; a field's UserRole holds the
        // text it inserts.
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            sets << tree->topLevelItem(0)->child(i)->text(0);
        if (auto *field = tree->findItems(QStringLiteral("CoCnName"), Qt::MatchExactly | Qt::MatchRecursive).value(0))
            sets << field->data(0, Qt::UserRole).toString();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Modules::runAction(QStringLiteral("mniRPDesigner")));
    // Both global sets are removed, the operator set too although this test did not register it,
    // and the module registry is reset so later tests start clean.
    unregisterGlobalDataSet(QStringLiteral("企业资料"));
    unregisterGlobalDataSet(QStringLiteral("操作员资料"));
    Modules::resetForTests();
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmRPDesigner")});
    EXPECT_TRUE(sets.contains(QStringLiteral("企业资料")));
    EXPECT_TRUE(sets.contains(QStringLiteral("操作员资料")));
    EXPECT_TRUE(sets.contains(QStringLiteral("[企业资料.\"CoCnName\"]")));
}

TEST_F(Designer, AlignGroupAndTheStateOfUndo)
{
    auto *undo = w->findChild<QAction *>(QStringLiteral("mniUndo"));
    auto *redo = w->findChild<QAction *>(QStringLiteral("mniRedo"));
    // Nothing to undo or redo on a fresh designer.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    trigger("mniBandReportTitle");
    EXPECT_TRUE(undo->isEnabled());
    trigger("mniInsertText");
    trigger("mniInsertText");
    w->selectNames({QStringLiteral("Memo2")});
    // Memo2 ends up at (300, 8), 60 wide and still 20 high.
    setProp("top", QStringLiteral("8"));
    setProp("left", QStringLiteral("300"));
    setProp("width", QStringLiteral("60"));
    struct Case {
        const char *action;
        QPointF memo2;
    };
    // Memo1 (0, 0, 100 x 20) is the reference: it comes first.
    const Case cases[] = {{"actAlignLeft", {0, 8}}, {"actAlignRight", {40, 8}}, {"actAlignTop", {300, 0}}, {"actAlignBottom", {300, 0}}};
    // Right puts Memo2's right edge on Memo1's 100, so 100 - 60 = 40; Bottom puts its bottom on
    // 20, so 20 - 20 = 0, the same as Top.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Memo2")});
        trigger(c.action);
        EXPECT_EQ(object(QStringLiteral("Memo2"))->rect.topLeft(), c.memo2);
        EXPECT_EQ(object(QStringLiteral("Memo1"))->rect.topLeft(), QPointF(0, 0));
        // Each case is undone so the next starts from (300, 8) again, and redo becomes available.
        trigger("mniUndo");
        EXPECT_TRUE(redo->isEnabled());
    }
    // 组合 ties the objects together (one GroupIndex); 取消组合 frees them.
    w->selectNames({QStringLiteral("Memo1"), QStringLiteral("Memo2")});
    trigger("mniGroup");
    // A non-zero groupIndex marks a group; 0 means none.
    EXPECT_NE(object(QStringLiteral("Memo1"))->groupIndex, 0);
    EXPECT_EQ(object(QStringLiteral("Memo2"))->groupIndex, object(QStringLiteral("Memo1"))->groupIndex);
    EXPECT_TRUE(undo->isEnabled());
    trigger("mniUngroup");
    EXPECT_EQ(object(QStringLiteral("Memo1"))->groupIndex, 0);
    EXPECT_EQ(object(QStringLiteral("Memo2"))->groupIndex, 0);
    // Ungrouping removes no objects.
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 2);

    // Esc does not close the designer.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Designer, ObjectDraggedIntoAnotherBandMovesThere)
{
    trigger("mniBandReportTitle");
    trigger("mniInsertText");
    trigger("mniBandMasterData");
    w->selectNames({QStringLiteral("Memo1")});
    const QPoint from = at(QStringLiteral("ReportTitle1"), {50, 10});
    const QPoint to = at(QStringLiteral("MasterData1"), {130, 10});
    // The drag moves by 80 units: in its new band the object keeps left 0 + 80 = 80 and top 0.
    drag(from, to);
    EXPECT_TRUE(band(QStringLiteral("ReportTitle1"))->objects.isEmpty());
    ASSERT_EQ(band(QStringLiteral("MasterData1"))->objects.size(), 1);
    EXPECT_EQ(band(QStringLiteral("MasterData1"))->objects[0].rect, QRectF(80, 0, 100, 20));
    trigger("mniUndo");
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 1);
    // Dropped where no band is, it stays in its own band, at the foot.
    drag(from, at(QStringLiteral("ReportTitle1"), {50, 10}) + QPoint(0, 400));
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects.size(), 1);
    EXPECT_EQ(band(QStringLiteral("ReportTitle1"))->objects[0].rect.bottom(), band(QStringLiteral("ReportTitle1"))->height);
}
