#pragma once
// Writers of an ExportTable to the export file formats.
#include "ExportTable.h"

#include <QString>
#include <functional>

enum class ExportFormat { Xls = 1, Csv = 2, Html = 3, Rtf = 4, Txt = 5, Xlsx = 6 };

// Called as rows are written: (rows done, rows in all); false stops the writer,
// which then returns false with an empty error.
using ExportProgress = std::function<bool(int done, int total)>;

// What a writer had to change: cells whose text was longer than the format
// holds are cut to its limit.
struct ExportNotes {
    int cutCells = 0;
    int firstRow = -1;     // row of the first cut cell (-1: a caption)
    int firstColumn = -1;
    int limit = 0;         // characters a cell holds
    void noteCut(int row, int column, int max);
};
// A cell's text cut to at most max characters (never inside a surrogate
// pair), noted when cut.
QString FitCellText(const QString &s, int max, ExportNotes *notes, int row, int column);

// Excel 97-2003 workbook (BIFF8 in a compound file). A sheet holds at most
// 65,535 rows under its caption row; longer tables continue on further sheets.
// A cell holds 32,767 characters (long texts run on in CONTINUE records).
bool WriteXls(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {},
              ExportNotes *notes = nullptr);
// Excel 2007 workbook through libxlsxwriter; a cell holds 32,767 characters.
bool WriteXlsx(const ExportTable &t, const QString &path, QString *error = nullptr, const ExportProgress &progress = {},
               ExportNotes *notes = nullptr);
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
                     QString *error = nullptr, const ExportProgress &progress = {}, ExportNotes *notes = nullptr);

