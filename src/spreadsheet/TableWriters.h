#pragma once
// Writers of an ExportTable to the export file formats.
#include "ExportTable.h"

#include <QString>
#include <functional>

enum class ExportFormat { Xls = 1, Csv = 2, Html = 3, Rtf = 4, Txt = 5, Xlsx = 6 };

// Called as rows are written: (rows done, rows in all); false stops the writer,
// which then returns false with an empty error.
using ExportProgress = std::function<bool(int done, int total)>;

// Excel 97-2003 workbook (BIFF8 in a compound file). A sheet holds at most
// 65,535 rows under its caption row; longer tables continue on further sheets.
bool WriteXls(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {});
// Excel 2007 workbook through libxlsxwriter.
bool WriteXlsx(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {});
// UTF-8 with a byte-order mark, comma separated, CRLF line ends; a field is
// quoted when it holds a comma, a quote, a line break or outer blanks.
bool WriteCsv(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {});
// A UTF-8 HTML page with one table; title is the page title.
bool WriteHtml(const ExportTable &t, const QString &path, const QString &title, QString *error = nullptr,
               const ExportProgress &progress = {});
// An RTF table; characters beyond ASCII as \uN? escapes.
bool WriteRtf(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {});
// Tab separated UTF-8; a field holding a tab, a quote or a line break is quoted.
bool WriteTxt(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {});

bool WriteExportFile(ExportFormat format, const ExportTable &t, const QString &path, const QString &title,
                     QString *error = nullptr, const ExportProgress &progress = {});

