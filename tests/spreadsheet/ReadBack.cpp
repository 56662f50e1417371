/*
 * Reads exported files back into tables so tests can compare them with what was written. Binary
 * .xls goes through libfreexl in readXls, or through a record scan in readXlsTexts that decodes
 * the shared-string table itself. For .xlsx, libzip pulls out two entries and QXmlStreamReader
 * parses them. Delimited text, HTML and RTF each get a small character-level or regex parser. The
 * ReadSheet readers report trouble in its error field, and some keep filling rows after setting
 * it, so callers check error as well as rows; readXlsTexts instead returns an empty map and writes
 * its optional error string.
 */
#include "ReadBack.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cctype>
#include <freexl.h>
#include <zip.h>

// Returns an empty array both when the file cannot be opened and when it is empty, so callers
// cannot tell the two apart.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns one ReadSheet per worksheet libfreexl reports, in order. If the file will not open, the
// result is a single sheet carrying only an error, so a size of one does not by itself mean
// success.
QVector<ReadSheet> readXls(const QString &path)
{
    QVector<ReadSheet> out;
    const void *h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        out.push_back({{}, QStringLiteral("freexl_open failed")});
        return out;
    }
    unsigned int sheets = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short s = 0; s < sheets; ++s) {
        ReadSheet sh;
        unsigned int rows = 0;
        unsigned short cols = 0;
        // A sheet that cannot be selected or measured still gets an entry, carrying only its
        // error, so the output keeps one entry per sheet index.
        if (freexl_select_active_worksheet(h, s) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
            sh.error = QStringLiteral("sheet %1 unreadable").arg(s);
            out.push_back(sh);
            continue;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            QVector<QVariant> row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                // A failed cell keeps its column as a null QVariant and reading goes on; only the
                // last such failure stays in error.
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                    sh.error = QStringLiteral("cell %1,%2 unreadable").arg(r).arg(c);
                    row << QVariant();
                    continue;
                }
                switch (v.type) {
                // Integers become doubles, like floating-point cells, so tests compare all
                // workbook numbers as one type.
                case FREEXL_CELL_INT: row << double(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: row << v.value.double_value; break;
                // An empty cell is an empty QString, unlike a failed read above, which leaves a
                // null QVariant.
                case FREEXL_CELL_NULL: row << QString(); break;
                // Every other cell type is taken from text_value as UTF-8.
                default: row << QString::fromUtf8(v.value.text_value); break;
                }
            }
            sh.rows << row;
        }
        out.push_back(sh);
    }
    freexl_close(h);
    return out;
}

// Walks the BIFF records directly instead of using libfreexl. It gathers the shared-string table,
// then maps each string cell's row and column to its text. Any decoding problem discards
// everything found so far and returns an empty map, with the message in error when given.
QMap<QPair<int, int>, QString> readXlsTexts(const QString &path, QString *error)
{
    QMap<QPair<int, int>, QString> out;
    const QByteArray b = fileBytes(path);
    // Little-endian unsigned value of n bytes.
    auto le = [](const QByteArray &d, qsizetype at, int n) {
        // Bytes are taken from the highest address down, so d = {0x34, 0x12} with n = 2 gives
        // 0x1234. The caller must keep at + n within d.
        quint32 v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = (v << 8) | quint8(d[at + k]);
        return v;
    };
    // Empties the result and sets error only if the caller passed somewhere to put it.
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return QMap<QPair<int, int>, QString>();
    };
    QVector<QByteArray> sst;  // the SST record and its CONTINUE records
    QStringList strings;
    int eofs = 0;
    // Records start right after the first 512 bytes; each is a 2-byte id, a 2-byte length and that
    // many data bytes. The loop stops at the end of the bytes or once two records of the id
    // counted in eofs have appeared.
    for (qsizetype at = 512; at + 4 <= b.size() && eofs < 2;) {
        const quint32 id = le(b, at, 2), len = le(b, at + 2, 2);
        // mid() trims the data when a stated length runs past the end of the file, while at still
        // moves by the full length, which then ends the loop.
        const QByteArray data = b.mid(at + 4, len);
        at += 4 + len;
        if (id == 0x000A)
            ++eofs;
        else if (id == 0x00FC || (id == 0x003C && !sst.isEmpty() && strings.isEmpty()))
            sst << data;
        else if (id == 0x00FD) {
            // The table is decoded once, at the first string cell, after its pieces are gathered;
            // the strings.isEmpty() test on the collecting branch keeps later records of the
            // continuation id out of it.
            if (strings.isEmpty() && !sst.isEmpty()) {
                // Decode the table: a string's characters run on through the
                // next records, each of which restates the character width.
                int rec = 0, pos = 8;
                // The first piece starts with two 4-byte counts; the one at offset 4 is taken as
                // the number of entries, so the first string starts at byte 8.
                const quint32 count = le(sst[0], 4, 4);
                for (quint32 i = 0; i < count; ++i) {
                    // A string that begins exactly where a piece ends has its header at byte 0 of
                    // the next piece, with no width byte in front.
                    if (pos >= sst[rec].size()) {
                        ++rec;
                        pos = 0;
                    }
                    // Each string header takes 3 bytes, a 2-byte character count and a flags byte
                    // whose bit 0 selects 2-byte characters, and they must all lie in one piece; a
                    // header cut by a boundary fails.
                    if (rec >= sst.size() || pos + 3 > sst[rec].size())
                        return fail(QStringLiteral("string header split or missing"));
                    const QByteArray &r = sst[rec];
                    int left = int(le(r, pos, 2));
                    bool wide = quint8(r[pos + 2]) & 1;
                    pos += 3;
                    QString s;
                    while (left > 0) {
                        // When characters run past the piece, the next piece's first byte restates
                        // the width, so a string can switch between 1 and 2 bytes per character
                        // midway; reading resumes at byte 1.
                        if (pos >= sst[rec].size()) {
                            if (++rec >= sst.size())
                                return fail(QStringLiteral("string runs past the table"));
                            wide = quint8(sst[rec][0]) & 1;
                            pos = 1;
                        }
                        const QByteArray &c = sst[rec];
                        // Takes as many whole characters as remain in the piece, capped by what
                        // the string still needs: with 10 bytes left, a wide string with 8
                        // characters to go takes 5 and continues in the next piece.
                        const int n = qMin(left, int(c.size() - pos) / (wide ? 2 : 1));
                        for (int k = 0; k < n; ++k)
                            s += wide ? QChar(quint16(le(c, pos + 2 * k, 2))) : QChar(quint8(c[pos + k]));
                        pos += n * (wide ? 2 : 1);
                        left -= n;
                    }
                    strings << s;
                }
            }
            // The cell payload holds the row at byte 0, the column at byte 2 and the string index
            // at byte 6; an index the table does not have fails the whole read.
            const quint32 isst = le(data, 6, 4);
            if (isst >= quint32(strings.size()))
                return fail(QStringLiteral("string index out of range"));
            // A later cell at the same row and column replaces an earlier one.
            out.insert({int(le(data, 0, 2)), int(le(data, 2, 2))}, strings[int(isst)]);
        }
    }
    return out;
}

// Reads one archive entry whole, sized from its stat record. A missing entry, an open failure or a
// short read all give an empty array, the same as an entry that is truly empty.
static QByteArray zipEntry(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return QByteArray();
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return QByteArray();
    QByteArray b(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    // The entry is closed before the length check, so every path that opened it also closes it.
    return n == zip_int64_t(st.size) ? b : QByteArray();
}

// OOXML writes characters XML cannot hold as _xHHHH_.
static QString ooxmlUnescape(const QString &s)
{
    // Matches do not overlap, so in A_x000D_B_x005F_x0041_ the escape _x005F_ becomes an
    // underscore, and the remaining x0041_ no longer starts with one and stays literal: the result
    // is A, carriage return, B, _x0041_.
    static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    int last = 0;
    for (auto m = esc.globalMatch(s); m.hasNext();) {
        const auto hit = m.next();
        out += s.mid(last, hit.capturedStart() - last);
        // The four hex digits give one UTF-16 unit; text between matches is copied as it stands.
        out += QChar(char16_t(hit.captured(1).toUShort(nullptr, 16)));
        last = int(hit.capturedEnd());
    }
    return out + s.mid(last);
}

// Converts the leading letters of a cell reference to a zero-based column in base 26, with A as 1:
// AB12 gives 1 × 26 + 2 = 28, minus one is 27. Letters are counted from uppercase A.
static int columnOfRef(const QString &ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

// Skips the leading letters and reads the rest as a one-based row: AB12 gives 11, and a reference
// with no digits gives -1.
static int rowOfRef(const QString &ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return ref.mid(i).toInt() - 1;
}

// Reads only xl/worksheets/sheet1.xml into one rectangular table, resolving shared strings from
// xl/sharedStrings.xml.
ReadSheet readXlsx(const QString &path)
{
    ReadSheet sh;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) {
        sh.error = QStringLiteral("zip_open failed");
        return sh;
    }
    // Both entries are copied out before the archive is closed. A missing shared-strings entry
    // leaves the list below empty, so every s-typed cell then reads as an empty string.
    const QByteArray sharedXml = zipEntry(z, "xl/sharedStrings.xml");
    const QByteArray sheetXml = zipEntry(z, "xl/worksheets/sheet1.xml");
    zip_close(z);
    if (sheetXml.isEmpty()) {
        sh.error = QStringLiteral("no sheet1.xml");
        return sh;
    }
    QStringList shared;
    {
        // Each si element yields one entry that joins the text of every t inside it, so rich-text
        // runs come out as one string; the entry's position in the list is the index that s-typed
        // cells carry.
        QXmlStreamReader x(sharedXml);
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                inSi = true, cur.clear();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                inSi = false, shared << ooxmlUnescape(cur);
            else if (inSi && x.isStartElement() && x.name() == QLatin1String("t"))
                cur += x.readElementText();
        }
    }
    // ref and type persist from the most recent c element and are applied when its v or t child is
    // read.
    QXmlStreamReader x(sheetXml);
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            const QString text = x.readElementText();
            const int r = rowOfRef(ref), c = columnOfRef(ref);
            // Rows and cells up to the reference are created on demand, with skipped cells as
            // empty strings: a cell at C5 with nothing before it yields five rows, the last
            // holding three cells.
            while (sh.rows.size() <= r)
                sh.rows.push_back({});
            QVector<QVariant> &row = sh.rows[r];
            while (row.size() <= c)
                row << QString();
            // A shared-string index outside the list gives an empty string. Types other than the
            // three text ones, booleans included, are parsed as doubles, which gives 0 for text
            // that is not a number.
            if (type == QLatin1String("s"))
                row[c] = shared.value(text.toInt());
            else if (type == QLatin1String("inlineStr") || type == QLatin1String("str"))
                row[c] = ooxmlUnescape(text);
            else
                row[c] = text.toDouble();
        }
    }
    // Pads every row to the widest one so the result is rectangular.
    int width = 0;
    for (const auto &row : sh.rows)
        width = qMax(width, int(row.size()));
    for (auto &row : sh.rows)
        while (row.size() < width)
            row << QString();
    return sh;
}

// Splits delimited text into rows of string fields after dropping a leading byte-order mark. A
// quote opens a quoted field only as the field's first character, and inside it separators and
// line breaks are kept as text.
ReadSheet readSeparated(const QByteArray &bytes, QChar sep)
{
    ReadSheet sh;
    QString s = QString::fromUtf8(bytes);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    QVector<QVariant> row;
    QString field;
    // any records whether the current line has content of any kind, even a lone separator or an
    // empty quoted field. The final flush below uses it to tell a line still open at the end of
    // input from a trailing line break.
    bool quoted = false, any = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted field add one quote and skip the second; a
                // single quote closes the field, and later characters go on into the same field.
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"'))
                    field += c, ++i;
                else
                    quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == sep) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break, and a lone CR or LF also ends the row.
            if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
            row << field;
            field.clear();
            sh.rows << row;
            row.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Input ending without a line break still yields its last row, so a,b with or without a final
    // newline gives one row of two fields. A final line break adds no empty row, but a blank line
    // in the middle gives a row with one empty field.
    if (any || !field.isEmpty()) {
        row << field;
        sh.rows << row;
    }
    return sh;
}

// Turns line-break tags into newlines and undoes five entity escapes, &amp; last so that &amp;lt;
// becomes the text &lt; rather than <.
static QString htmlUnescape(QString s)
{
    s.replace(QRegularExpression(QStringLiteral("<br\\s*/?>")), QStringLiteral("\n"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Collects the unescaped text of every th or td inside each tr block as one row. A missing exact
// UTF-8 meta tag, or a cell holding mark-up other than <br>, sets error but reading goes on, and a
// later finding overwrites an earlier one.
ReadSheet readHtml(const QByteArray &bytes)
{
    ReadSheet sh;
    const QString s = QString::fromUtf8(bytes);
    if (!s.contains(QLatin1String("<meta charset=\"utf-8\">")))
        sh.error = QStringLiteral("no utf-8 meta");
    // Matches are lazy and may span lines; only bare <tr> opening tags count, while cell tags may
    // carry attributes.
    static const QRegularExpression tr(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression td(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto m = tr.globalMatch(s); m.hasNext();) {
        const QString rowText = m.next().captured(1);
        QVector<QVariant> row;
        for (auto c = td.globalMatch(rowText); c.hasNext();) {
            const QString cell = c.next().captured(1);
            if (cell.contains(QLatin1Char('<')) && !cell.contains(QLatin1String("<br>")))
                sh.error = QStringLiteral("unescaped mark-up: ") + cell;
            row << htmlUnescape(cell);
        }
        sh.rows << row;
    }
    return sh;
}

ReadSheet readRtf(const QByteArray &bytes)
{
    ReadSheet sh;
    for (char ch : bytes)
        if (uchar(ch) >= 0x80) {
            sh.error = QStringLiteral("raw byte above ASCII");
            return sh;
        }
    const int start = bytes.indexOf("\\trowd");
    QVector<QVariant> row;
    QString cell;
    int skip = 0;  // replacement characters still to drop after \uN
    // Without \trowd, i starts at the end, so the loop does not run and the sheet is empty with no
    // error.
    for (int i = start < 0 ? int(bytes.size()) : start; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '\\') {
            const char n = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            // An escaped backslash or brace is a literal character.
            if (n == '\\' || n == '{' || n == '}') {
                cell += QLatin1Char(n);
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < bytes.size() && std::isalpha(uchar(bytes[j])))
                ++j;
            const QByteArray word = bytes.mid(i + 1, j - i - 1);
            int k = j;
            if (k < bytes.size() && (bytes[k] == '-' || std::isdigit(uchar(bytes[k])))) {
                ++k;
                while (k < bytes.size() && std::isdigit(uchar(bytes[k])))
                    ++k;
            }
            // A word with no number gets param 0.
            const int param = bytes.mid(j, k - j).toInt();
            if (k < bytes.size() && bytes[k] == ' ')
                ++k;
            i = k;
            if (word == "u") {
                cell += QChar(char16_t(quint16(qint16(param))));
                skip = 1;
            } else if (word == "cell") {
                row << cell;
                cell.clear();
            } else if (word == "row") {
                sh.rows << row;
                row.clear();
            } else if (word == "line") {
                cell += QLatin1Char('\n');
            } else if (word == "tab") {
                cell += QLatin1Char('\t');
            } else if (word == "pard") {
                // \pard throws away text gathered for the current cell.
                cell.clear();
            }
            // Any other control word, \trowd included, is ignored.
            continue;
        }
        ++i;
        // Group braces and raw line breaks carry no text and do not use up skip.
        if (c == '{' || c == '}' || c == '\n' || c == '\r')
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        cell += QLatin1Char(c);
    }
    return sh;
}
