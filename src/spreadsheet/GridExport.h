#pragma once
// 导出: writes a grid's rows to a file the operator chooses.
#include "TableWriters.h"

#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class QWidget;

struct ExportFileRequest {
    QWidget *parent = nullptr;
    QString title;        // 请选择保存数据的位置及文件格式...
    QString directory;    // the current folder
    QString defaultName;
    QStringList filters;  // ExportFileFilters()
};
struct ExportFileChoice {
    QString path;
    int filterIndex = 1;  // 1-based position in the filter list
};
// Asks for the file; false when cancelled. Tests replace the save dialog with one.
using ExportFileChooser = std::function<bool(const ExportFileRequest &request, ExportFileChoice &choice)>;
void SetExportFileChooser(ExportFileChooser chooser);  // null: the save dialog

// The save dialog's filters, in the order of ExportFormat.
QStringList ExportFileFilters();
// The file name with the format's extension appended unless the name already
// ends with it (compared without regard to case).
QString ExportFileName(const QString &chosen, ExportFormat format);
QString ExportExtension(ExportFormat format);

// Exports above this many rows show a progress dialog that can cancel.
constexpr int kExportProgressRows = 5000;

// All rows (allRows) or the selected ones, the visible columns with their
// captions. True when a file was written.
bool ExportGridToFile(DataGrid *grid, const QString &defaultName, bool allRows = true);
