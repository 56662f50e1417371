/*
 * Runs the 导出 command: checks that the grid has an open record set, asks for a path and format
 * through a replaceable chooser (the save dialog by default), snapshots the rows with
 * ExportTableFromGrid and lets WriteExportFile write a temporary file in the target's folder. Only
 * a successful write is renamed onto the target, after its permissions are set; above
 * kExportProgressRows rows a cancellable progress dialog is shown, and truncated cells are
 * reported at the end.
 */
#include "GridExport.h"

#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
ExportFileChooser &chooser()
{
    // An empty std::function, so ExportGridToFile uses runSaveDialog until SetExportFileChooser
    // installs a chooser.
    static ExportFileChooser c;
    return c;
}

bool runSaveDialog(const ExportFileRequest &req, ExportFileChoice &choice)
{
    QFileDialog dlg(req.parent);
    dlg.setObjectName(QStringLiteral("dlgExportSave"));
    dlg.setWindowTitle(req.title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDirectory(req.directory);
    dlg.setNameFilters(req.filters);
    dlg.selectNameFilter(req.filters.value(0));
    dlg.selectFile(req.defaultName);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    choice.path = dlg.selectedFiles().first();
    // The filter list is 0-based and filterIndex 1-based: the first filter gives 1, and a filter
    // not found gives 0, which the caller turns into 1.
    choice.filterIndex = int(req.filters.indexOf(dlg.selectedNameFilter())) + 1;
    return !choice.path.isEmpty();
}
}  // namespace

void SetExportFileChooser(ExportFileChooser c) { chooser() = std::move(c); }

QStringList ExportFileFilters()
{
    return {QStringLiteral("Microsoft Excel Workbook (*.xls)"), QStringLiteral("Comma separated values (*.csv)"),
            QStringLiteral("HTML file (*.htm)"), QStringLiteral("Rich Text Format (*.rtf)"),
            QStringLiteral("Text files (*.txt)"), QStringLiteral("Microsoft Excel 2007 Workbook (*.xlsx)")};
}

QString ExportExtension(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Xls: return QStringLiteral("xls");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Txt: return QStringLiteral("txt");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    }
    return QString();
}

QString ExportFileName(const QString &chosen, ExportFormat format)
{
    const QString ext = ExportExtension(format);
    // Only the last ext.size() characters are compared: "a.XLS" with Xls stays as it is, while
    // "a.xls" with Xlsx becomes "a.xls.xlsx".
    if (chosen.right(ext.size()).compare(ext, Qt::CaseInsensitive) != 0)
        return chosen + QLatin1Char('.') + ext;
    return chosen;
}

bool ExportGridToFile(DataGrid *grid, const QString &defaultName, bool allRows)
{
    if (!grid || !grid->recordSet() || !grid->recordSet()->isOpen()) {
        Msg::error(QStringLiteral("请先查询资料！"), QStringLiteral("错误"));
        return false;
    }
    ExportFileRequest req;
    req.parent = grid->window();
    req.title = QStringLiteral("请选择保存数据的位置及文件格式...");
    req.directory = QDir::currentPath();
    req.defaultName = defaultName;
    req.filters = ExportFileFilters();
    ExportFileChoice choice;
    const bool chosen = chooser() ? chooser()(req, choice) : runSaveDialog(req, choice);
    if (!chosen || choice.path.isEmpty())
        return false;
    if (choice.filterIndex < 1 || choice.filterIndex > int(req.filters.size()))
        choice.filterIndex = 1;
    // The cast takes the 1-based filter position as the ExportFormat value, so the enum's values
    // must follow the order of ExportFileFilters().
    const auto format = ExportFormat(choice.filterIndex);
    const QString target = QFileInfo(ExportFileName(choice.path, format)).absoluteFilePath();

    const ExportTable table = ExportTableFromGrid(grid, allRows);

    // Written beside the target and renamed at the end, so that a cancelled
    // or failed export leaves no file (and an overwritten one untouched).
    QTemporaryFile tmp(QFileInfo(target).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    // Opening creates the uniquely named file on disk; it is closed at once so the writer can open
    // it by name, and QTemporaryFile's auto-remove deletes it on each early return.
    if (!tmp.open()) {
        Msg::error(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(target), tmp.errorString()));
        return false;
    }
    tmp.close();

    std::unique_ptr<QProgressDialog> dlg;
    ExportProgress progress;
    if (table.rowCount() > kExportProgressRows) {
        dlg = std::make_unique<QProgressDialog>(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0,
                                                table.rowCount(), grid->window());
        dlg->setObjectName(QStringLiteral("dlgExportProgress"));
        dlg->setWindowTitle(QStringLiteral("导出"));
        dlg->setWindowModality(Qt::WindowModal);
        dlg->setMinimumDuration(0);
        dlg->setAutoReset(false);
        dlg->setAutoClose(false);
        dlg->setValue(0);
        QProgressDialog *d = dlg.get();
        // The writer calls this with the rows done; processEvents lets the dialog repaint and
        // register a click on 取消, and returning false asks the writer to stop.
        progress = [d](int done, int) {
            d->setValue(done);
            QCoreApplication::processEvents();
            return !d->wasCanceled();
        };
    }

    QString error;
    const QString title = QFileInfo(target).completeBaseName();
    ExportNotes notes;
    const bool ok = WriteExportFile(format, table, tmp.fileName(), title, &error, progress, &notes);
    // The progress dialog is gone before any message box opens.
    dlg.reset();
    if (!ok) {
        // An empty error reports nothing.
        if (!error.isEmpty())
            Msg::error(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(target), error));
        return false;
    }
    // The new file takes the permissions of the file it replaces, or owner read-write plus read
    // for group and others when the target does not exist yet.
    const QFileDevice::Permissions perms = QFileInfo::exists(target)
                                               ? QFile::permissions(target)
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                     | QFileDevice::ReadOther;
    QFile::setPermissions(tmp.fileName(), perms);
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        Msg::error(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // Only now may the temporary name survive, since the file has become the target.
    tmp.setAutoRemove(false);
    grid->view()->clearSelection();
    if (notes.cutCells > 0) {
        // firstRow < 0 means the heading row; otherwise it is 0-based, so firstRow 0 is shown as 第
        // 1 行.
        const QString where = notes.firstRow < 0 ? QStringLiteral("标题行") : QStringLiteral("第 %1 行").arg(notes.firstRow + 1);
        Msg::info(QStringLiteral("导出完成。有 %1 个单元格的文字超过该文件格式允许的 %2 个字符，已被截断（首个在%3“%4”列）。")
                      .arg(notes.cutCells)
                      .arg(notes.limit)
                      .arg(where, table.columns.value(notes.firstColumn).caption));
    }
    return true;
}
