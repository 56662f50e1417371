/*
 * Writes workbook files for tests. writeXlsx maps each cell's QVariant type to a libxlsxwriter
 * call. writeXls turns rows into an ExportTable for the program's own WriteXls. package builds the
 * XML parts of a minimal one-sheet .xlsx, and writeZip stores such parts as a zip, so tests can
 * craft files that neither writer produces.
 */
#include "TestWorkbooks.h"

#include "spreadsheet/TableWriters.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace TestWorkbooks {

bool writeXlsx(const QString &path, const QVector<Sheet> &sheets)
{
    // encodeName gives the path in the local 8-bit encoding the C library expects. workbook_new
    // returns null when the workbook cannot be made.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    // The three formats are made once per workbook and shared by the cells of every sheet.
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (const Sheet &s : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                const auto type = v.typeId();
                // Null cells are skipped, leaving the cell empty in the file.
                if (v.isNull()) {
                    continue;
                } else if (type == QMetaType::Bool) {
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
                    // A QDate becomes that day at midnight, so both date kinds go through one
                    // lxw_datetime; milliseconds are dropped because only whole seconds are
                    // passed.
                    const QDateTime dt = type == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                    lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                                      double(dt.time().second())};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &x, type == QMetaType::QDate ? date : dateTime);
                } else if (type == QMetaType::QStringList) {
                    const QStringList runs = v.toStringList();
                    // The UTF-8 bytes are kept in texts because the tuples only point into them,
                    // and they must stay alive until the rich string is written.
                    std::vector<QByteArray> texts;
                    // Sized up front so the pointers collected in list never move through
                    // reallocation.
                    std::vector<lxw_rich_string_tuple> tuples(size_t(runs.size()));
                    std::vector<lxw_rich_string_tuple *> list;
                    for (int i = 0; i < runs.size(); ++i)
                        texts.push_back(runs[i].toUtf8());
                    for (int i = 0; i < runs.size(); ++i) {
                        // Even-indexed runs are bold: {"a","b","c"} writes a bold, b plain and c
                        // bold.
                        tuples[size_t(i)] = {i % 2 == 0 ? bold : nullptr, const_cast<char *>(texts[size_t(i)].constData())};
                        list.push_back(&tuples[size_t(i)]);
                    }
                    // libxlsxwriter reads the run list up to this null entry.
                    list.push_back(nullptr);
                    worksheet_write_rich_string(ws, lxw_row_t(r), lxw_col_t(c), list.data(), nullptr);
                } else if (type == QMetaType::QString) {
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
                } else {
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                }
            }
        }
    }
    // The file is written only by workbook_close, which also frees the workbook; its result is the
    // only report of a write failure.
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeXls(const QString &path, const QVector<Row> &rows)
{
    ExportTable t;
    // With no rows there is no caption row, so nothing is written.
    if (rows.isEmpty())
        return false;
    for (const QVariant &c : rows[0])
        t.columns.push_back({c.toString(), QString(), 90});
    for (int r = 1; r < rows.size(); ++r) {
        QVector<QVariant> row;
        for (const QVariant &v : rows[r])
            row << (ExportTable::isNumber(v) ? v : v.isNull() ? QVariant() : QVariant(v.toString()));
        // Short rows are padded with nulls and long rows cut: with three captions, a data row {1}
        // becomes {1, null, null}.
        row.resize(t.columnCount());  // the writer takes every column of every row
        t.rows.push_back(row);
    }
    return WriteXls(t, path);
}

bool writeZip(const QString &path, const QVector<QPair<QString, QByteArray>> &parts)
{
    int err = 0;
    // ZIP_TRUNCATE replaces an existing file. Nothing reaches disk until zip_close.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto &p : parts) {
        // A freep of 0 makes libzip read the caller's bytes without copying, so parts must stay
        // alive until zip_close below.
        zip_source_t *src = zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        if (!src || zip_file_add(z, p.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // A source not taken by zip_file_add still belongs to the caller and is freed here.
            // zip_discard then drops the archive without writing it.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// The parts chain from _rels/.rels to xl/workbook.xml, whose rels give the sheet as rId1 and, when
// given, shared strings as rId2 and styles as rId3. The workbook lists one sheet bound to rId1.
QVector<QPair<QString, QByteArray>> package(const QByteArray &sheetXml, const QByteArray &sharedXml, const QByteArray &stylesXml,
                                            const QByteArray &workbookPr, const QString &sheetName)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray relNs = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
    const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QVector<QPair<QString, QByteArray>> parts;
    parts.append({QStringLiteral("_rels/.rels"), "<?xml version=\"1.0\"?><Relationships " + relNs + "><Relationship Id=\"rId1\" Type=\"" + relType
                                                     + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships " + relNs + "><Relationship Id=\"rId1\" Type=\"" + relType
                      + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The rels entry and the part itself are both added only for non-empty XML, so a package never
    // refers to a part it lacks.
    if (!sharedXml.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    // This target is absolute from the package root, while the shared-strings target is relative
    // to xl/; both name parts under xl/.
    if (!stylesXml.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"" + relType + "styles\" Target=\"/xl/styles.xml\"/>";
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"});
    // workbookPr is put just before <sheets>, exactly as given.
    parts.append({QStringLiteral("xl/workbook.xml"), "<?xml version=\"1.0\"?><workbook " + ns + ">" + workbookPr + "<sheets><sheet name=\""
                                                         + sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetXml + "</sheetData></worksheet>"});
    if (!sharedXml.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedXml + "</sst>"});
    if (!stylesXml.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + stylesXml + "</styleSheet>"});
    return parts;
}

}  // namespace TestWorkbooks
