/*
 * Writes an ExportTable as xlsx, CSV, tab-separated text, HTML or RTF, and WriteExportFile picks
 * the writer by format. The text formats build their output in a TextFile buffer that is flushed
 * about every megabyte; a write error is remembered and reported only by finish. WriteXlsx hands
 * cells to libxlsxwriter and spreads long tables over several sheets. Each writer calls the
 * progress callback every 1000 rows and once at the end, and returns false without error text when
 * it answers false; cut cell texts are recorded in ExportNotes.
 */
#include "TableWriters.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <xlsxwriter.h>

namespace {

// Buffered text output; write errors surface at finish().
class TextFile {
public:
    // Opening truncates an existing file. ok_ starts as the open result and turns false after a
    // short write.
    explicit TextFile(const QString &path) : file_(path) { ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    bool isOpen() const { return ok_; }
    QByteArray &buf() { return buf_; }
    void flushIfFull()
    {
        // 1 << 20 bytes, so at most about one megabyte is held before writing.
        if (buf_.size() >= (1 << 20))
            flush();
    }
    void flush()
    {
        // After one short write, later flushes discard the buffer without writing, and finish
        // reports the failure.
        if (ok_ && !buf_.isEmpty() && file_.write(buf_) != buf_.size())
            ok_ = false;
        buf_.clear();
    }
    bool finish(QString *error)
    {
        flush();
        file_.close();
        // Also checks the file's error after close, which covers failures raised while closing.
        if (!ok_ || file_.error() != QFileDevice::NoError) {
            if (error)
                *error = file_.errorString();
            return false;
        }
        return true;
    }
    QString errorString() const { return file_.errorString(); }

private:
    QFile file_;
    QByteArray buf_;
    bool ok_ = false;
};

bool openFailed(TextFile &f, QString *error)
{
    if (error)
        *error = f.errorString();
    return false;
}

constexpr int kProgressStep = 1000;

// True when there is no callback or r is not a multiple of 1000; otherwise it is the callback's
// answer. The callback therefore sees r = 0, 1000, 2000 and so on.
bool report(const ExportProgress &progress, int r, int rows)
{
    return !progress || r % kProgressStep != 0 || progress(r, rows);
}

// Separated values: the field is quoted when it holds the separator, a quote,
// a line break or (csv only) leading or trailing blanks.
void separatedField(QByteArray &out, const QString &s, QChar sep, bool quoteBlanks)
{
    bool quote = false;
    for (QChar c : s)
        if (c == sep || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    // Only CSV quotes for outer blanks; a tab-separated field " x" is written bare.
    if (!quote && quoteBlanks && !s.isEmpty() && (s.front().isSpace() || s.back().isSpace()))
        quote = true;
    if (!quote) {
        out += s.toUtf8();
        return;
    }
    // Quotes inside are doubled, so a"b is written as "a""b".
    out += '"';
    QString doubled = s;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += doubled.toUtf8();
    out += '"';
}

bool writeSeparated(const ExportTable &t, const QString &path, QChar sep, bool bom, const char *eol, bool quoteBlanks,
                    QString *error, const ExportProgress &progress)
{
    TextFile f(path);
    if (!f.isOpen())
        return openFailed(f, error);
    QByteArray &out = f.buf();
    if (bom)
        out += "\xEF\xBB\xBF";
    // Both separators are ASCII, so one byte each.
    const char sepc = char(sep.unicode());
    for (int c = 0; c < t.columnCount(); ++c) {
        if (c)
            out += sepc;
        separatedField(out, t.columns[c].caption, sep, quoteBlanks);
    }
    out += eol;
    const int rows = t.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (!report(progress, r, rows))
            return false;
        for (int c = 0; c < t.columnCount(); ++c) {
            if (c)
                out += sepc;
            separatedField(out, t.text(r, c), sep, quoteBlanks);
        }
        out += eol;
        f.flushIfFull();
    }
    if (progress && !progress(rows, rows))
        return false;
    return f.finish(error);
}

void htmlEscape(QByteArray &out, const QString &s)
{
    QString e;
    e.reserve(s.size() + 8);
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        switch (c.unicode()) {
        case '&': e += QLatin1String("&amp;"); break;
        case '<': e += QLatin1String("&lt;"); break;
        case '>': e += QLatin1String("&gt;"); break;
        case '"': e += QLatin1String("&quot;"); break;
        case '\'': e += QLatin1String("&#39;"); break;
        case '\r':
            // A CR directly before an LF is skipped, so "a\r\nb" gives a single <br>.
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                break;
            e += QLatin1String("<br>");
            break;
        case '\n': e += QLatin1String("<br>"); break;
        default: e += c;
        }
    }
    out += e.toUtf8();
}

void rtfEscape(QByteArray &out, const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u >= 0x80) {
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));  // RTF wants signed 16-bit
            out += '?';
            continue;
        }
        switch (u) {
        case '\\': out += "\\\\"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        case '\t': out += "\\tab "; break;
        case '\r':
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                break;
            out += "\\line ";
            break;
        case '\n': out += "\\line "; break;
        default:
            // Other control characters below 0x20 are dropped.
            if (u >= 0x20)
                out += char(u);
        }
    }
}

}  // namespace

bool WriteCsv(const ExportTable &t, const QString &path, QString *error, const ExportProgress &progress)
{
    return writeSeparated(t, path, QLatin1Char(','), true, "\r\n", true, error, progress);
}

bool WriteTxt(const ExportTable &t, const QString &path, QString *error, const ExportProgress &progress)
{
    return writeSeparated(t, path, QLatin1Char('\t'), false, "\n", false, error, progress);
}

bool WriteHtml(const ExportTable &t, const QString &path, const QString &title, QString *error,
               const ExportProgress &progress)
{
    TextFile f(path);
    if (!f.isOpen())
        return openFailed(f, error);
    QByteArray &out = f.buf();
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    htmlEscape(out, title);
    out += "</title>\n<style>\ntable { border-collapse: collapse; }\n"
           "th, td { border: 1px solid #808080; padding: 2px 4px; }\n"
           "th { background: #e8e8e8; }\ntd.n { text-align: right; }\n</style>\n</head>\n<body>\n<table>\n<tr>";
    for (int c = 0; c < t.columnCount(); ++c) {
        out += "<th>";
        htmlEscape(out, t.columns[c].caption);
        out += "</th>";
    }
    out += "</tr>\n";
    const int rows = t.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (!report(progress, r, rows))
            return false;
        out += "<tr>";
        for (int c = 0; c < t.columnCount(); ++c) {
            const QVariant &v = t.rows[size_t(r)][c];
            out += ExportTable::isNumber(v) ? "<td class=\"n\">" : "<td>";
            htmlEscape(out, t.text(v, c));
            out += "</td>";
        }
        out += "</tr>\n";
        f.flushIfFull();
    }
    out += "</table>\n</body>\n</html>\n";
    if (progress && !progress(rows, rows))
        return false;
    return f.finish(error);
}

bool WriteRtf(const ExportTable &t, const QString &path, QString *error, const ExportProgress &progress)
{
    TextFile f(path);
    if (!f.isOpen())
        return openFailed(f, error);
    QByteArray &out = f.buf();
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n";
    // One row definition for every row: bordered cells, widths in twips.
    QByteArray rowDef = "\\trowd\\trgaph60\\trleft0";
    int x = 0;
    for (const ExportColumn &col : t.columns) {
        // Cell edges add up from the column widths times 15, with each width at least 1. Widths 80
        // and 0 give edges 1200 and 1215.
        x += qMax(1, col.width) * 15;
        rowDef += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx";
        rowDef += QByteArray::number(x);
    }
    rowDef += '\n';
    out += rowDef;
    for (int c = 0; c < t.columnCount(); ++c) {
        out += "\\pard\\intbl\\plain\\f0\\fs20\\b ";
        rtfEscape(out, t.columns[c].caption);
        out += "\\cell\n";
    }
    out += "\\row\n";
    const int rows = t.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (!report(progress, r, rows))
            return false;
        out += rowDef;
        for (int c = 0; c < t.columnCount(); ++c) {
            const QVariant &v = t.rows[size_t(r)][c];
            // Number cells are right-aligned with \qr; other cells use the default alignment.
            out += ExportTable::isNumber(v) ? "\\pard\\intbl\\plain\\f0\\fs20\\qr " : "\\pard\\intbl\\plain\\f0\\fs20 ";
            rtfEscape(out, t.text(v, c));
            out += "\\cell\n";
        }
        out += "\\row\n";
        f.flushIfFull();
    }
    out += "\\pard\\par\n}\n";
    if (progress && !progress(rows, rows))
        return false;
    return f.finish(error);
}

void ExportNotes::noteCut(int row, int column, int max)
{
    // Only the first cut sets the position; limit follows the latest max.
    if (cutCells++ == 0) {
        firstRow = row;
        firstColumn = column;
    }
    limit = max;
}

QString FitCellText(const QString &s, int max, ExportNotes *notes, int row, int column)
{
    if (s.size() <= max)
        return s;
    QString t = s.left(max);
    // If the cut ends on a high surrogate it is dropped, so the pair is not split and the text may
    // be max - 1 long.
    if (t.back().isHighSurrogate())
        t.chop(1);
    if (notes)
        notes->noteCut(row, column, max);
    return t;
}

bool WriteXlsx(const ExportTable &t, const QString &path, QString *error, const ExportProgress &progress, ExportNotes *notes)
{
    constexpr int kRowsPerSheet = 1048575;  // under the caption row
    constexpr int kMaxColumns = 16384;
    constexpr int kMaxCellChars = 32767;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options = {};
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create workbook");
        return false;
    }
    // Columns past 16384 are left out without any note.
    const int cols = qMin(t.columnCount(), kMaxColumns);
    const int rows = t.rowCount();
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    QVector<lxw_format *> colFormat(cols, nullptr);
    QHash<QString, lxw_format *> formats;
    // Columns with the same number format share one format object through the hash. Columns with
    // no format pass nullptr, which keeps the default.
    for (int c = 0; c < cols; ++c) {
        const QString nf = ExcelNumberFormat(t.columns[c].format);
        if (nf.isEmpty())
            continue;
        lxw_format *&fmt = formats[nf];
        if (!fmt) {
            fmt = workbook_add_format(wb);
            format_set_num_format(fmt, nf.toUtf8().constData());
        }
        colFormat[c] = fmt;
    }
    // The sheet count is rounded up, and an empty table still gets one sheet of captions. For
    // 2,000,000 rows the first sheet takes 1,048,575 rows and the second 951,425.
    const int sheets = qMax(1, (rows + kRowsPerSheet - 1) / kRowsPerSheet);
    for (int s = 0; s < sheets; ++s) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, QStringLiteral("Sheet%1").arg(s + 1).toUtf8().constData());
        for (int c = 0; c < cols; ++c) {
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMax(1, t.columns[c].width) / 7.0, nullptr);
            // Captions repeat on every sheet, but only the first sheet's cuts are noted, with row
            // -1.
            worksheet_write_string(ws, 0, lxw_col_t(c),
                                   FitCellText(t.columns[c].caption, kMaxCellChars, s == 0 ? notes : nullptr, -1, c).toUtf8().constData(),
                                   bold);
        }
        const int first = s * kRowsPerSheet;
        const int last = qMin(rows, first + kRowsPerSheet);
        for (int r = first; r < last; ++r) {
            if (!report(progress, r, rows)) {
                lxw_workbook_free(wb);
                return false;
            }
            // Row 0 of each sheet is the caption, so data starts at 1.
            const lxw_row_t row = lxw_row_t(r - first + 1);
            const QVector<QVariant> &vals = t.rows[size_t(r)];
            for (int c = 0; c < cols; ++c) {
                const QVariant &v = vals[c];
                // Null cells and empty texts leave the cell blank.
                if (v.isNull())
                    continue;
                if (ExportTable::isNumber(v)) {
                    worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), colFormat[c]);
                } else {
                    const QString text = v.toString();
                    if (!text.isEmpty())
                        worksheet_write_string(ws, row, lxw_col_t(c), FitCellText(text, kMaxCellChars, notes, r, c).toUtf8().constData(),
                                               nullptr);
                }
            }
        }
    }
    if (progress && !progress(rows, rows)) {
        lxw_workbook_free(wb);
        return false;
    }
    // workbook_close writes the file and frees the workbook, so it is not freed again on error.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}

bool WriteExportFile(ExportFormat format, const ExportTable &t, const QString &path, const QString &title,
                     QString *error, const ExportProgress &progress, ExportNotes *notes)
{
    switch (format) {
    case ExportFormat::Xls: return WriteXls(t, path, error, progress, notes);
    case ExportFormat::Xlsx: return WriteXlsx(t, path, error, progress, notes);
    case ExportFormat::Csv: return WriteCsv(t, path, error, progress);
    case ExportFormat::Html: return WriteHtml(t, path, title, error, progress);
    case ExportFormat::Rtf: return WriteRtf(t, path, error, progress);
    case ExportFormat::Txt: return WriteTxt(t, path, error, progress);
    }
    // Reached only for a value outside the enumerators.
    return false;
}
