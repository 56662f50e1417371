/*
 * Runs the 导入 from Excel: ImportFromExcel looks up the target table of an import number, opens a
 * workbook and shows TfrmImport. The dialog lists the importable fields from the shared DicGrids
 * layout, lets the operator pick a sheet heading for each in XLSField, and on 导入 first stores that
 * mapping, then builds an ImportRequest and calls ImportSheet with a progress callback. While
 * importing, most controls are disabled and closing only sets cancelRequested_, which the callback
 * passes back; stored_ adds up the rows of each successful import and becomes ImportFromExcel's
 * result.
 */
#include "ImportFrm.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A field the import can fill: a column of the target table that the
// engine does not number itself.
bool importableField(const QString &table, const QString &field)
{
    // A table or column unknown to the built-in schema makes the field not importable.
    const TableDef *t = Schema::builtin().table(table);
    const ColumnDef *c = t ? t->column(field) : nullptr;
    return c && c->type != ColumnDef::Identity && c->type != ColumnDef::Blob;
}

}  // namespace

QString ImportFailureText(const QString &reason)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = S("导入操作失败，请尝试遵循一下步骤解决问题：") + crlf + crlf + S("1、确保“名称”、“编号”等字段的非空性、唯一性；") + crlf
                   + S("2、确保各个字段的数据类型匹配，避免文本及数字混淆；") + crlf + S("3、确保字段映射的设置是合法的；") + crlf
                   + S("4、联系软件供应商，我们会提供必要的帮助。");
    // Without a reason only the four steps are returned; with one it follows under 失败原因, with the
    // note that nothing was imported.
    if (!reason.isEmpty())
        text += crlf + crlf + S("失败原因：") + reason + crlf + S("没有导入任何数据。");
    return text;
}

// buildRequest copies these pairs into the request's fixedValues; every other import number gets
// none.
QVector<QPair<QString, QVariant>> TfrmImport::fixedValuesOf(int importNumber)
{
    // Clients and suppliers share TClient; without its kind a row shows in neither list.
    if (importNumber == 9)
        return {{QStringLiteral("ClientFlag"), S("客户")}};
    if (importNumber == 10)
        return {{QStringLiteral("ClientFlag"), S("供应商")}};
    return {};
}

TfrmImport::TfrmImport(int importNumber, const QString &tableName, Workbook *workbook, QWidget *parent)
    : QDialog(parent), number_(importNumber), table_(tableName), workbook_(workbook)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(S("设置字段映射"));
    resize(520, 560);

    // The mapping grid edits DicGrids rows directly: Caption is read-only, XLSField is editable
    // with a pick list of the sheet's headings.
    cdsDicGrids_ = new RecordSet(this, QStringLiteral("cdsDicGrids"));
    cdsDicGrids_->setTable(QStringLiteral("DicGrids"));
    dbgrdhImport_ = new DataGrid(this, QStringLiteral("dbgrdhImport"));
    GridOptions o = dbgrdhImport_->options();
    o.searchPanel = false;
    o.autoSort = false;
    o.columnMove = false;
    o.editing = true;
    o.rowSelect = false;
    dbgrdhImport_->setOptions(o);
    ApplyGridStyle(dbgrdhImport_, -1);
    dbgrdhImport_->setRecordSet(cdsDicGrids_);
    GridColumn field;
    field.field = QStringLiteral("Caption");
    field.caption = S("程序字段");
    field.width = 200;
    field.readOnly = true;
    GridColumn heading;
    heading.field = QStringLiteral("XLSField");
    heading.caption = S("Excel字段");
    heading.width = 220;
    dbgrdhImport_->setColumns({field, heading});
    dbgrdhImport_->setReadOnly(false);

    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));
    // The import shows its progress and can be cancelled, unlike the
    // automation the hint once excused.
    lblHint_ = new QLabel(S("导入时显示进度，可随时取消；取消或出错时不会存入任何数据。"), this);
    lblHint_->setObjectName(QStringLiteral("lblHint"));
    lblDuplicate_ = new QLabel(this);
    lblDuplicate_->setObjectName(QStringLiteral("lblDuplicate"));
    lblDuplicate_->setWordWrap(true);
    lblDuplicate_->setStyleSheet(QStringLiteral("color:#b00000"));
    lblDuplicate_->hide();

    cbbSheet_ = new QComboBox(this);
    cbbSheet_->setObjectName(QStringLiteral("cbbSheet"));
    cbbSheet_->addItems(workbook_->sheetNames());
    auto *lblSheet = new QLabel(S("表名："), this);
    lblSheet->setBuddy(cbbSheet_);

    pbImport_ = new QProgressBar(this);
    pbImport_->setObjectName(QStringLiteral("pbImport"));
    pbImport_->hide();
    btnCancelImport_ = new QPushButton(S("取消"), this);
    btnCancelImport_->setObjectName(QStringLiteral("btnCancelImport"));
    btnCancelImport_->setAutoDefault(false);
    btnCancelImport_->hide();
    btnImport_ = new QPushButton(S("导入 (&I)"), this);
    btnImport_->setObjectName(QStringLiteral("btnImport"));
    btnQuit_ = new QPushButton(S("退出 (&Q)"), this);
    btnQuit_->setObjectName(QStringLiteral("btnQuit"));
    btnHelp_ = new QPushButton(S("帮助文件 (&H)"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *b : {btnImport_, btnQuit_, btnHelp_})
        b->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(lblCount_);
    lay->addWidget(lblHint_);
    lay->addWidget(dbgrdhImport_, 1);
    lay->addWidget(lblDuplicate_);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(lblSheet);
    sheetRow->addWidget(cbbSheet_, 1);
    lay->addLayout(sheetRow);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(pbImport_, 1);
    progressRow->addWidget(btnCancelImport_);
    lay->addLayout(progressRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp_);
    buttons->addStretch();
    buttons->addWidget(btnImport_);
    buttons->addWidget(btnQuit_);
    lay->addLayout(buttons);

    connect(btnImport_, &QPushButton::clicked, this, &TfrmImport::btnImportClick);
    connect(btnQuit_, &QPushButton::clicked, this, &TfrmImport::btnQuitClick);
    connect(btnHelp_, &QPushButton::clicked, this, &TfrmImport::btnHelpClick);
    connect(btnCancelImport_, &QPushButton::clicked, this, &TfrmImport::btnCancelImportClick);

    // The sheet signal is connected only after this first load, so it happens once; with no
    // sheets, loadSheet(-1) leaves an empty sheet and only the blank choice.
    loadMapping();
    loadSheet(cbbSheet_->count() > 0 ? 0 : -1);
    connect(cbbSheet_, &QComboBox::currentIndexChanged, this, &TfrmImport::cbbSheetChange);
}

void TfrmImport::loadMapping()
{
    // The shared layout's rows (operators' own layouts keep no mapping).
    if (!cdsDicGrids_->open(QStringLiteral("select * from DicGrids where GridID=") + Sql::number(number_)
                            + QStringLiteral(" and GridUser=") + Sql::quoted(kGridUserDefault) + QStringLiteral(" order by ShowID"))) {
        Msg::dbError(cdsDicGrids_->lastError());
        return;
    }
    const int fieldCol = cdsDicGrids_->fieldIndex(QStringLiteral("FieldName"));
    const QString table = table_;
    RecordSet *rs = cdsDicGrids_;
    // The filter hides DicGrids rows whose FieldName the import cannot fill; the lambda holds
    // copies of the table name and column index.
    cdsDicGrids_->setRowFilter([rs, fieldCol, table](int raw) { return importableField(table, rs->rawValue(raw, fieldCol).toString()); });
    cdsDicGrids_->first();
}

void TfrmImport::cbbSheetChange() { loadSheet(cbbSheet_->currentIndex()); }

void TfrmImport::loadSheet(int index)
{
    // Everything derived from the previous sheet is reset first, so no old headings remain after a
    // failed read; choices_ starts with an empty entry, which leaves a field unmapped.
    sheet_ = WorkbookSheet();
    headingColumns_.clear();
    choices_ = QStringList{QString()};
    QStringList duplicates;
    if (index >= 0) {
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = workbook_->readSheet(index, sheet_, &error);
        QApplication::restoreOverrideCursor();
        // A read failure is reported, but the dialog goes on with whatever readSheet left in
        // sheet_.
        if (!ok)
            Msg::info(S("无法读取工作表“%1”：%2").arg(cbbSheet_->itemText(index), error));
        QHash<QString, QStringList> seen;  // heading -> its columns' letters
        for (int c = 0; c < sheet_.columnCount; ++c) {
            const QString h = sheet_.text(0, c).trimmed();
            if (h.isEmpty())
                continue;
            // Only the first column with a given heading is mapped: a heading in columns 1 and 4
            // maps to 1 and is offered once, while seen collects the letters of both for the
            // warning below.
            if (!headingColumns_.contains(h)) {
                headingColumns_.insert(h, c);
                choices_ << h;
            }
            seen[h] << SheetColumnName(c);
        }
        for (const QString &h : std::as_const(choices_))
            if (seen.value(h).size() > 1)
                duplicates << S("标题“%1”在第一行出现了 %2 次（%3 列），导入时只用第一次出现的 %4 列。")
                                  .arg(h)
                                  .arg(seen.value(h).size())
                                  .arg(seen.value(h).join(S("、")), seen.value(h).first());
    }
    // Row 0 holds the headings, so a sheet of 11 rows reports 10; an empty sheet reports 0, not
    // -1.
    lblCount_->setText(S("Excel中共有 ") + QString::number(qMax(0, sheet_.rowCount() - 1)) + S(" 条数据。"));
    lblDuplicate_->setText(duplicates.join(QLatin1Char('\n')));
    lblDuplicate_->setVisible(!duplicates.isEmpty());
    dbgrdhImport_->setPickList(QStringLiteral("XLSField"), choices_, 12);
}

ImportRequest TfrmImport::buildRequest() const
{
    ImportRequest req;
    req.table = table_;
    req.fixedValues = fixedValuesOf(number_);
    for (int i = 0; i < cdsDicGrids_->rowCount(); ++i) {
        ImportColumn c;
        c.field = cdsDicGrids_->value(i, QStringLiteral("FieldName")).toString();
        c.caption = cdsDicGrids_->value(i, QStringLiteral("Caption")).toString();
        c.heading = cdsDicGrids_->value(i, QStringLiteral("XLSField")).toString().trimmed();
        // A heading not found in the first row leaves its field out.
        c.sheetColumn = c.heading.isEmpty() ? -1 : headingColumns_.value(c.heading, -1);
        req.columns << c;
    }
    return req;
}

bool TfrmImport::storeMapping()
{
    // A cell still being edited counts as typed.
    dbgrdhImport_->view()->setCurrentIndex(QModelIndex());
    if (!cdsDicGrids_->hasPending())
        return true;
    // Any nonzero apply() result counts as failure here; the first row error is shown if there is
    // one, otherwise the record set's last error, and the import does not start.
    const int rejected = cdsDicGrids_->apply();
    if (rejected == 0)
        return true;
    const auto &errors = cdsDicGrids_->applyErrors();
    Msg::dbError(errors.isEmpty() ? cdsDicGrids_->lastError() : errors.first().error);
    return false;
}

void TfrmImport::btnImportClick()
{
    // processEvents in the progress callback can deliver events during ImportSheet; this flag
    // keeps a second import from starting inside the first.
    if (importing_)
        return;
    // The mapping is saved before the import runs, so it is kept even when the import is refused
    // or cancelled.
    if (!storeMapping())
        return;
    if (cbbSheet_->currentIndex() < 0 || cbbSheet_->currentText().isEmpty()) {
        Msg::info(S("请选择对应的数据表后再试"));
        return;
    }
    const ImportRequest req = buildRequest();
    setImporting(true);
    const int total = qMax(0, sheet_.rowCount() - 1);
    // A zero total would give the range 0..0, which QProgressBar shows as a busy indicator, so the
    // range is at least 0..1.
    pbImport_->setRange(0, qMax(1, total));
    pbImport_->setValue(0);
    // Returning false once cancelRequested_ is set asks ImportSheet to stop.
    const ImportOutcome out = ImportSheet(db(), sheet_, req, [this](int done, int) {
        pbImport_->setValue(done);
        QCoreApplication::processEvents();
        return !cancelRequested_;
    });
    // Runs before the message, so the dialog is usable again once the box closes; it also clears
    // cancelRequested_.
    setImporting(false);
    switch (out.status) {
    case ImportOutcome::Stored:
        // stored_ adds up over several imports made in one showing of the dialog.
        stored_ += out.stored;
        Msg::info(S("导入数据：") + QString::number(out.stored) + S("条"));
        break;
    case ImportOutcome::Cancelled: Msg::info(out.message); break;
    case ImportOutcome::Refused: Msg::info(ImportFailureText(out.message)); break;
    }
}

void TfrmImport::setImporting(bool on)
{
    importing_ = on;
    // Resetting on both start and end keeps a cancel from one import from carrying into the next.
    cancelRequested_ = false;
    pbImport_->setVisible(on);
    btnCancelImport_->setVisible(on);
    for (QWidget *w : std::initializer_list<QWidget *>{btnImport_, btnQuit_, btnHelp_, cbbSheet_, dbgrdhImport_})
        w->setEnabled(!on);
}

void TfrmImport::btnHelpClick()
{
    Msg::info(S("导入 Excel 数据：\r\n1、工作表的第一行是标题，其下每一行是一条数据；\r\n"
                "2、在“Excel字段”一列为每个程序字段选择工作表中对应的标题，不需要导入的字段留空；\r\n"
                "3、在“表名”中选择数据所在的工作表，然后按“导入”。\r\n"
                "全部数据在一个事务中存入：任何一行有误或中途取消时，不会存入任何数据，并指出出错的行和列。"));
}

void TfrmImport::reject()
{
    // Closing during an import cancels it; the dialog closes afterwards.
    if (importing_) {
        // Esc arrives here; during an import it only sets the flag read by the progress callback
        // and leaves the dialog open.
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

void TfrmImport::closeEvent(QCloseEvent *e)
{
    if (importing_) {
        // The window's close button is ignored in the same way while importing.
        cancelRequested_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

int ImportFromExcel(int importNumber, QWidget *parent)
{
    // The import number's row in DicGrid names the target table; a missing or blank name ends here
    // with 0.
    const QVariant table = db().scalar(QStringLiteral("select TableName from DicGrid where GridID =") + Sql::number(importNumber));
    if (!table.isValid() || table.toString().trimmed().isEmpty()) {
        Msg::info(S("没有找到第 %1 号导入的定义（网格风格中的表名），无法导入。").arg(importNumber));
        return 0;
    }
    QFileDialog dlg(parent, S("请选择要导入的 Excel 文件"), QDir::currentPath());
    dlg.setObjectName(QStringLiteral("dlgImportOpen"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setNameFilters({S("Microsoft Excel Workbook (*.xls *.xlsx)"), S("Microsoft Excel 97-2003 Workbook (*.xls)"),
                        S("Microsoft Excel 2007 Workbook (*.xlsx)")});
    // A typed name without a suffix gets .xls.
    dlg.setDefaultSuffix(QStringLiteral("xls"));
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty() || dlg.selectedFiles().first().isEmpty())
        return 0;
    const QString file = dlg.selectedFiles().first();

    Workbook wb;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = wb.open(file, &error);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        Msg::info(S("无法读取文件“%1”：\r\n%2").arg(QDir::toNativeSeparators(file), error));
        return 0;
    }
    // wb is declared before frm, so the dialog, which holds a pointer to it, is destroyed first.
    TfrmImport frm(importNumber, table.toString().trimmed(), &wb, parent);
    Modal::exec(&frm);
    // Rows stored over all imports made in the dialog, 0 when none succeeded.
    return frm.storedRows();
}
