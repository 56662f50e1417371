// Excel 2007 workbooks: a zip of XML parts found through their relations
// (_rels/.rels names the workbook, the workbook's relations name its sheets,
// shared strings and styles). Written by many programs, so names are matched
// without their namespace prefix and parts without regard to case.
#include "WorkbookFormat.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <zip.h>

namespace {

// Turns a UTF-8 literal into a QString. Every message this code hands back through an error
// pointer is built with it.
QString S(const char *s) { return QString::fromUtf8(s); }

// These bounds are shared by parseReference, parseSheet and readCell. A row or column index at or
// past them makes a sheet fail as out of range.
constexpr int kMaxRows = 1048576;  // Excel's own sheet size
constexpr int kMaxColumns = 16384;

// Holds a copy of the workbook's bytes and a read-only libzip handle over them. Parts are found by
// name, trying an exact match before a case-insensitive one.
class ZipArchive {
public:
    ~ZipArchive()
    {
        if (zip_)
            zip_discard(zip_);
    }
    bool open(const QByteArray &bytes, QString *error)
    {
        // The buffer source is created with freep 0, so it does not own the data. bytes_ keeps
        // that memory alive for as long as the archive is open.
        bytes_ = bytes;
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t *src = zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &ze);
        if (src)
            zip_ = zip_open_from_source(src, ZIP_RDONLY, &ze);
        if (!zip_) {
            if (src)
                zip_source_free(src);
            zip_error_fini(&ze);
            if (error)
                *error = S("文件已损坏，无法作为 Excel 工作簿（.xlsx）打开。");
            return false;
        }
        zip_error_fini(&ze);
        return true;
    }
    bool has(const QString &name) const { return locate(name) >= 0; }
    // The part's bytes, at most max of them. False with a message when the
    // part is missing, broken or larger.
    bool read(const QString &name, qint64 max, QByteArray &out, QString *error) const
    {
        out.clear();
        const zip_int64_t index = locate(name);
        if (index < 0)
            return fail(error, S("工作簿缺少“%1”部分。").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        // A part whose header already states more than max is refused before anything is
        // decompressed. If the stat fails or gives no size, the counting loop below still enforces
        // the limit.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(max))
            return tooLarge(error);
        zip_file_t *f = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!f)
            return fail(error, S("工作簿的“%1”部分无法读取（文件已损坏或已加密）。").arg(name));
        // The stated size may lie: count what really comes out.
        char buf[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                ok = fail(error, S("工作簿的“%1”部分已损坏。").arg(name));
                break;
            }
            if (n == 0)
                break;
            // Exactly max bytes is allowed. With max 100, 80 already read and a chunk of 30, the
            // total of 110 is over, so the read stops as too large.
            if (out.size() + n > max) {
                ok = tooLarge(error);
                break;
            }
            out.append(buf, qsizetype(n));
        }
        zip_fclose(f);
        // Callers never see part of a part: on any failure out ends up empty.
        if (!ok)
            out.clear();
        return ok;
    }

private:
    zip_int64_t locate(const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t i = zip_name_locate(zip_, n.constData(), 0);
        // The exact name wins, so a part differing only in case is used only when no exact match
        // exists.
        return i >= 0 ? i : zip_name_locate(zip_, n.constData(), ZIP_FL_NOCASE);
    }
    static bool fail(QString *error, const QString &m)
    {
        if (error)
            *error = m;
        return false;
    }
    static bool tooLarge(QString *error)
    {
        return fail(error, S("工作簿解压后过大，超出了导入所能处理的范围。请把数据分成几个较小的文件。"));
    }
    QByteArray bytes_;
    zip_t *zip_ = nullptr;
};

// The element or attribute name without its namespace prefix.
QStringView local(QStringView qualified)
{
    // The last colon decides, so "a:b:c" gives "c". A name with no colon comes back whole.
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// The first attribute whose local name matches wins. When none matches, a null view is returned:
// toInt on it fails, and it compares unequal to any non-empty text.
QStringView attr(const QXmlStreamAttributes &as, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : as)
        if (local(a.qualifiedName()) == name)
            return a.value();
    return {};
}

// XML cannot hold every character: OOXML writes them as _xHHHH_ (and a
// literal "_x" as _x005F_x).
QString unescapeOoxml(const QString &s)
{
    // Text without "_x" needs no work and is returned as it is.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is seven characters: '_', 'x', four hex digits and '_'. For example "_x0041_"
        // becomes 'A', and "_x005F_x" becomes '_' followed by a plain 'x'.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            // Non-hex digits make ok false, so text such as "_xabzz_" is copied unchanged.
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Adding 6 here plus the loop's ++i steps past all seven characters of the escape.
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "xl/workbook.xml" gives "xl". A name with no slash gives an empty folder.
QString dirOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A root-level "a.xml" gives
// "_rels/a.xml.rels".
QString relsOf(const QString &part)
{
    const QString dir = dirOf(part);
    const QString name = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

// A relation's target as a part name: relative to the source part's folder
// unless it starts at the root.
QString resolve(const QString &baseDir, QString target)
{
    // Percent escapes are decoded first and backslashes turned into slashes, so both forms resolve
    // to the same part name.
    target = QUrl::fromPercentEncoding(target.toUtf8());
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // With base "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml"
    // becomes "xl/styles.xml", and "../docProps/app.xml" becomes "docProps/app.xml". A ".." at the
    // root is dropped, so a result never climbs above the archive.
    if (!target.startsWith(QLatin1Char('/')))
        parts = baseDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &seg : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else {
            parts << seg;
        }
    }
    return parts.join(QLatin1Char('/'));
}

struct Relation {
    QString type, target;
};

// Maps each relation Id to its type and resolved target. External targets are skipped because they
// are not inside the zip. A repeated Id keeps the later entry, and a parse error just ends the map
// early.
QHash<QString, Relation> parseRelations(const QByteArray &xml, const QString &baseDir)
{
    QHash<QString, Relation> out;
    QXmlStreamReader x(xml);
    x.setNamespaceProcessing(false);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || local(x.qualifiedName()) != QLatin1String("Relationship"))
            continue;
        const auto as = x.attributes();
        if (attr(as, QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        out.insert(attr(as, QLatin1String("Id")).toString(),
                   {attr(as, QLatin1String("Type")).toString(), resolve(baseDir, attr(as, QLatin1String("Target")).toString())});
    }
    return out;
}

// Matching only the end of Type lets any namespace URI in front of, say, "/styles" match.
QString targetOfType(const QHash<QString, Relation> &rels, QLatin1String typeEnd)
{
    for (const Relation &r : rels)
        if (r.type.endsWith(typeEnd, Qt::CaseInsensitive))
            return r.target;
    return QString();
}

// What a number format makes of a number: dates, times, or a number.
WorkbookCell::Kind kindOfFormatCode(const QString &code)
{
    // Works out the kind from which kinds of letters appear in the first section, ignoring quoted
    // text, escaped characters and bracketed tags.
    bool date = false, time = false, month = false, digits = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            // Inside quotes every character is literal text until the closing quote.
            quoted = c != QLatin1Char('"');
            continue;
        }
        switch (c.unicode()) {
        case '"': quoted = true; continue;
        // Setting i past the end stops the scan, so only the first section is looked at.
        case ';': i = code.size(); continue;  // the first section decides
        case '\\':
        case '_':
        // Each of these takes the following character as literal or fill, so "\d" or "*y" never
        // counts as a date letter.
        case '*': ++i; continue;
        case '[': {
            // Text in brackets is lowercased and counts as time only when it is one repeated h, m
            // or s, as in "[hh]". A bracket with no closing partner ends the scan.
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // [h]:mm elapsed time; [Red], [$-804], [DBNum1] say nothing.
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size())
                && (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                time = true;
            i = end < 0 ? code.size() : end;
            continue;
        }
        case 'y': case 'Y': case 'd': case 'D': date = true; break;
        case 'h': case 'H': case 's': case 'S': time = true; break;
        case 'm': case 'M': month = true; break;
        case '0': case '#': case '?': digits = true; break;
        default: break;
        }
    }
    // For example, "yyyy-mm-dd hh:mm" gives DateTime, and "yyyy-mm-dd" gives Date. "h:mm" gives
    // Time, because m beside a time letter reads as minutes. "mmm" alone gives Date, while "0 m"
    // stays Number because it has digits.
    if (date && time)
        return WorkbookCell::DateTime;
    if (date || (month && !time && !digits))
        return WorkbookCell::Date;
    if (time)
        return WorkbookCell::Time;
    return WorkbookCell::Number;
}

WorkbookCell::Kind kindOfBuiltinFormat(int id)
{
    // Used only for xf ids that no numFmt in the styles part defines. Any id outside these ranges
    // is a Number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return WorkbookCell::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
        return WorkbookCell::Time;
    if (id == 22)
        return WorkbookCell::DateTime;
    return WorkbookCell::Number;
}

// The kind each cell style (xf) gives its numbers.
std::vector<WorkbookCell::Kind> parseStyles(const QByteArray &xml)
{
    // Maps numFmtId to the custom code. An xf can only find a code whose numFmt appears before it
    // in the part.
    QHash<int, QString> codes;
    std::vector<WorkbookCell::Kind> kinds;
    QXmlStreamReader x(xml);
    x.setNamespaceProcessing(false);
    // Only xf elements inside cellXfs are counted, so the position of each entry in kinds equals
    // the style index a cell's s attribute uses.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        const QStringView n = local(x.qualifiedName());
        if (t == QXmlStreamReader::EndElement && n == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (n == QLatin1String("numFmt")) {
            codes.insert(attr(x.attributes(), QLatin1String("numFmtId")).toInt(), attr(x.attributes(), QLatin1String("formatCode")).toString());
        } else if (n == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && n == QLatin1String("xf")) {
            const int id = attr(x.attributes(), QLatin1String("numFmtId")).toInt();
            const auto code = codes.constFind(id);
            kinds.push_back(code != codes.cend() ? kindOfFormatCode(*code) : kindOfBuiltinFormat(id));
            // Skipping the rest of the xf keeps its child elements from being read as anything
            // else.
            x.skipCurrentElement();
        }
    }
    return kinds;
}

// The text of a string item (<si>, <is>): plain <t>, or the <t> of each
// rich-text run <r>; phonetic runs <rPh> are not part of the text.
QString readStringItem(QXmlStreamReader &x)
{
    QString s;
    // The caller has already consumed the item's own start element, so depth begins at 1 and the
    // matching end element stops the loop. readElementText and skipCurrentElement consume their
    // own end element, so neither changes depth.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
        } else if (t == QXmlStreamReader::StartElement) {
            const QStringView n = local(x.qualifiedName());
            if (n == QLatin1String("t"))
                s += x.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (n == QLatin1String("rPh") || n == QLatin1String("rPr") || n == QLatin1String("phoneticPr"))
                x.skipCurrentElement();
            else
                ++depth;
        }
    }
    // Unescaping runs once over the joined text, so an escape split across two runs is decoded
    // too.
    return unescapeOoxml(s);
}

QStringList parseSharedStrings(const QByteArray &xml, QString *error)
{
    QStringList out;
    QXmlStreamReader x(xml);
    x.setNamespaceProcessing(false);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = local(x.qualifiedName());
        if (n == QLatin1String("sst")) {
            // The stated count only sets a reservation, clamped to between 0 and 1 << 20, so a
            // huge or negative count cannot force a large allocation.
            const int count = attr(x.attributes(), QLatin1String("uniqueCount")).toInt();
            out.reserve(qBound(0, count, 1 << 20));
        } else if (n == QLatin1String("si")) {
            // The position of each si in this list is the index that cells of type "s" refer to.
            out << readStringItem(x);
        }
    }
    // On a parse error the strings are discarded and a message is set. open tells failure apart
    // from an empty list by that message.
    if (x.hasError()) {
        if (error)
            *error = S("工作簿的共享字符串已损坏（%1）。").arg(x.errorString());
        return {};
    }
    return out;
}

// "AB12" -> column 27, row 11 (0-based); -1 where a part is missing.
void parseReference(QStringView ref, int &column, int &row)
{
    // "$C$5" gives column 2 and row 4, with the '$' markers skipped. For "AB12", A gives 1 and B
    // gives 1*26+2 = 28, so the column is 27.
    column = -1;
    row = -1;
    qsizetype i = 0;
    if (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    qint64 c = 0;
    bool letters = false;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= 'a' && ch <= 'z')
            c = c * 26 + (ch - 'a' + 1);
        else if (ch >= 'A' && ch <= 'Z')
            c = c * 26 + (ch - 'A' + 1);
        else
            break;
        letters = true;
        // Letters stop counting once past the limit, and the column is clamped to kMaxColumns, one
        // past the last, which callers reject. The scan then stops on a letter, so the row fails
        // to parse and stays -1.
        if (c > kMaxColumns)
            break;
    }
    if (letters)
        column = int(qMin<qint64>(c, kMaxColumns + 1)) - 1;
    if (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    bool ok = false;
    // An empty or non-numeric rest leaves the row at -1. Row "0" also gives -1, and a huge number
    // is clamped to kMaxRows, which callers reject.
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (ok)
        row = int(qBound(qint64(0), r, qint64(kMaxRows + 1))) - 1;
}

// open reads the package relations, the workbook, its relations, shared strings and styles once,
// keeping sheet names, sheet parts, strings and style kinds. readSheet then parses one sheet at a
// time from that state. OpenXlsxWorkbook hands the object out only after open succeeds.
class XlsxFormat : public WorkbookFormat {
public:
    bool open(const QByteArray &bytes, qint64 limit, QString *error)
    {
        limit_ = limit;
        if (!zip_.open(bytes, error))
            return false;
        // This name is used when there are no package relations or they name no office document.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QByteArray xml;
        if (zip_.has(QStringLiteral("_rels/.rels"))) {
            if (!readBase(QStringLiteral("_rels/.rels"), xml, error))
                return false;
            // Package relations resolve from the archive root, hence the empty base folder.
            const QString office = targetOfType(parseRelations(xml, QString()), QLatin1String("/officeDocument"));
            if (!office.isEmpty())
                workbookPart = office;
        }
        if (!zip_.has(workbookPart)) {
            if (error)
                *error = S("文件不是 Excel 工作簿（找不到工作簿部分）。");
            return false;
        }
        const QString dir = dirOf(workbookPart);
        QHash<QString, Relation> rels;
        // Workbook relations are optional. Without them, sheets take their usual part names,
        // styles are not loaded, and shared strings are only found by their usual name.
        if (zip_.has(relsOf(workbookPart))) {
            if (!readBase(relsOf(workbookPart), xml, error))
                return false;
            rels = parseRelations(xml, dir);
        }
        if (!readBase(workbookPart, xml, error) || !parseWorkbook(xml, rels, dir, error))
            return false;

        QString part = targetOfType(rels, QLatin1String("/sharedStrings"));
        // Only shared strings fall back to a usual name in the workbook's folder. A missing
        // shared-strings part is not an error.
        if (part.isEmpty() && zip_.has(dir + QStringLiteral("/sharedStrings.xml")))
            part = dir + QStringLiteral("/sharedStrings.xml");
        if (!part.isEmpty() && zip_.has(part)) {
            if (!readBase(part, xml, error))
                return false;
            // A local message lets a parse failure be noticed even when the caller passed no error
            // pointer.
            QString e;
            shared_ = parseSharedStrings(xml, &e);
            if (!e.isEmpty()) {
                if (error)
                    *error = e;
                return false;
            }
        }
        part = targetOfType(rels, QLatin1String("/styles"));
        if (!part.isEmpty() && zip_.has(part)) {
            if (!readBase(part, xml, error))
                return false;
            // Style errors are not reported: whatever entries were read before an error are kept.
            styles_ = parseStyles(xml);
        }
        return true;
    }

    QStringList sheetNames() const override { return names_; }
    bool date1904() const override { return date1904_; }
    bool isXlsx() const override { return true; }

    bool readSheet(int index, WorkbookSheet &out, QString *error) override
    {
        // Resetting out first means a failed call leaves no data from an earlier sheet.
        out = WorkbookSheet();
        if (index < 0 || index >= names_.size()) {
            if (error)
                *error = S("工作簿中没有这张工作表。");
            return false;
        }
        out.name = names_[index];
        out.date1904 = date1904_;
        const QString part = parts_[index];
        if (part.isEmpty() || !zip_.has(part))
            return true;  // a sheet without cells (a chart sheet)
        QByteArray xml;
        // What a sheet reads is not added to used_, so every sheet gets the same remaining budget.
        if (!zip_.read(part, limit_ - used_, xml, error))
            return false;
        return parseSheet(xml, out, error);
    }

private:
    // The workbook's own parts count against the limit together; each sheet
    // then has what is left (sheets are read one at a time).
    bool readBase(const QString &part, QByteArray &out, QString *error)
    {
        // A part larger than what is left of limit_ fails the read. used_ grows by each part's
        // size, so later parts get less room.
        if (!zip_.read(part, limit_ - used_, out, error))
            return false;
        used_ += out.size();
        return true;
    }

    bool parseWorkbook(const QByteArray &xml, const QHash<QString, Relation> &rels, const QString &dir, QString *error)
    {
        QXmlStreamReader x(xml);
        x.setNamespaceProcessing(false);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView n = local(x.qualifiedName());
            const auto as = x.attributes();
            if (n == QLatin1String("workbookPr")) {
                const QStringView v = attr(as, QLatin1String("date1904"));
                // Only "1", "true" or "on" switch the 1904 system on, and a later workbookPr
                // overrides an earlier one.
                date1904_ = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || v.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
            } else if (n == QLatin1String("sheet")) {
                names_ << attr(as, QLatin1String("name")).toString();
                // The sheet's relation id, written as r:id, is found by its local name "id".
                const auto rel = rels.constFind(attr(as, QLatin1String("id")).toString());
                QString part = rel != rels.cend() ? rel->target : QString();
                // Without its relation, the sheet's usual name.
                if (part.isEmpty())
                    part = dir + QStringLiteral("/worksheets/sheet%1.xml").arg(names_.size());
                // names_ and parts_ grow together, so the same index gives a sheet's name and its
                // part.
                parts_ << part;
            }
        }
        if (x.hasError()) {
            if (error)
                *error = S("工作簿已损坏（%1）。").arg(x.errorString());
            return false;
        }
        // A workbook that lists no sheet is refused.
        if (names_.isEmpty()) {
            if (error)
                *error = S("工作簿中没有工作表。");
            return false;
        }
        return true;
    }

    bool parseSheet(const QByteArray &xml, WorkbookSheet &out, QString *error)
    {
        QXmlStreamReader x(xml);
        x.setNamespaceProcessing(false);
        // row stays -1 until the first row element. column is reset per row so that cells without
        // a reference count from column 0.
        int row = -1, column = -1;
        bool inData = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement && local(x.qualifiedName()) == QLatin1String("sheetData"))
                inData = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringView n = local(x.qualifiedName());
            if (n == QLatin1String("sheetData")) {
                inData = true;
            } else if (inData && n == QLatin1String("row")) {
                bool ok = false;
                const int r = attr(x.attributes(), QLatin1String("r")).toInt(&ok);
                // A row without r follows the previous one, so a first row without r is 0. r="5"
                // gives 4.
                row = ok ? r - 1 : row + 1;
                column = -1;
                // r="0" gives -1 and anything past the sheet fails; either way the whole sheet is
                // rejected.
                if (row < 0 || row >= kMaxRows)
                    return badPlace(out, error);
            } else if (inData && n == QLatin1String("c")) {
                // A cell that comes before any row element goes into row 0.
                if (row < 0)
                    row = 0;
                WorkbookCell cell;
                // The cell goes under the current row; its own reference only checks its place and
                // supplies the column.
                if (!readCell(x, row, column, cell))
                    return badPlace(out, error);
                // Cells without a value are dropped, so rows only grows up to the last row that
                // holds a value.
                if (cell.kind == WorkbookCell::Empty)
                    continue;
                // A first value in row 9 grows rows to 10 entries, and rows 0 through 8 stay
                // empty.
                if (size_t(row) >= out.rows.size())
                    out.rows.resize(size_t(row) + 1);
                out.rows[size_t(row)].push_back(std::move(cell));
            }
        }
        if (x.hasError()) {
            if (error)
                *error = S("工作表“%1”已损坏（%2）。").arg(out.name, x.errorString());
            // A broken sheet returns no partial rows.
            out.rows.clear();
            return false;
        }
        out.finish();
        return true;
    }

    // Reports a cell or row outside the sheet's bounds and clears whatever rows were already
    // collected.
    static bool badPlace(WorkbookSheet &out, QString *error)
    {
        if (error)
            *error = S("工作表“%1”有单元格位于 Excel 工作表的范围之外，文件已损坏。").arg(out.name);
        out.rows.clear();
        return false;
    }

    // One <c> element, the reader on its start; advances column. False when
    // its place is outside a sheet.
    bool readCell(QXmlStreamReader &x, int &row, int &column, WorkbookCell &cell)
    {
        const auto as = x.attributes();
        const QStringView ref = attr(as, QLatin1String("r"));
        const QString type = attr(as, QLatin1String("t")).toString();
        bool styled = false;
        const int style = attr(as, QLatin1String("s")).toInt(&styled);
        // A reference sets the column outright, and a cell without one takes the next column.
        // References A1, none, D1, none give columns 0, 1, 3 and 4.
        if (!ref.isEmpty()) {
            int c = -1, r = -1;
            parseReference(ref, c, r);
            if (c < 0 || r < 0 || c >= kMaxColumns || r >= kMaxRows)
                return false;
            column = c;
        } else {
            ++column;
        }
        if (column >= kMaxColumns)
            return false;
        cell.column = column;

        QString value;
        bool hasValue = false, inline_ = false;
        // Same depth counting as readStringItem: the c start element has already been read.
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::StartElement) {
                const QStringView n = local(x.qualifiedName());
                if (n == QLatin1String("v")) {
                    value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (n == QLatin1String("is")) {
                    value = readStringItem(x);
                    hasValue = inline_ = true;
                } else {
                    // For a formula cell, the cached result in v is what gets imported.
                    x.skipCurrentElement();  // the formula and the rest
                }
            }
        }
        // A cell with only a style and no value returns true with its kind left as constructed.
        if (!hasValue)
            return true;
        if (type == QLatin1String("s")) {
            bool ok = false;
            // The value is an index into shared_. A non-numeric or out-of-range index leaves the
            // kind as constructed.
            const int i = value.trimmed().toInt(&ok);
            if (ok && i >= 0 && i < shared_.size()) {
                cell.kind = WorkbookCell::Text;
                cell.text = shared_[i];
            }
        } else if (inline_ || type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
            cell.kind = WorkbookCell::Text;
            // An is item was already unescaped by readStringItem. Only text taken from v is
            // unescaped here.
            cell.text = inline_ ? value : unescapeOoxml(value);
        } else if (type == QLatin1String("b")) {
            cell.kind = WorkbookCell::Boolean;
            const QString v = value.trimmed();
            // "1" or "true" gives 1, and anything else gives 0.
            cell.number = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        } else if (type == QLatin1String("e")) {
            cell.kind = WorkbookCell::Error;
            cell.text = value.trimmed();
        } else if (type == QLatin1String("d")) {
            QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            // A bare date that does not parse as a date-time is retried as a date at midnight.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
            if (dt.isValid()) {
                const QDate zero(1899, 12, 30);
                // The time of day adds a fraction of a day, so noon adds 43200000 / 86400000 =
                // 0.5.
                cell.number = double(zero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                // Midnight counts as a Date, and any other time as a DateTime.
                cell.kind = dt.time() == QTime(0, 0) ? WorkbookCell::Date : WorkbookCell::DateTime;
            } else {
                cell.kind = WorkbookCell::Text;
                cell.text = value;
            }
        } else {
            bool ok = false;
            const double d = QStringView(value).trimmed().toDouble(&ok);
            // Infinite or NaN results are rejected; that text, like any other non-numeric value,
            // is kept as Text.
            if (ok && std::isfinite(d)) {
                cell.kind = WorkbookCell::Number;
                cell.number = d;
                // Only a style whose kind is not Number changes the cell: with s="3" and
                // styles_[3] a Date, the cell becomes a Date. Its number is passed through
                // WorkbookSerialToDays with the workbook's date1904 flag.
                if (styled && style >= 0 && size_t(style) < styles_.size() && styles_[size_t(style)] != WorkbookCell::Number) {
                    cell.kind = styles_[size_t(style)];
                    cell.number = WorkbookSerialToDays(d, date1904_);
                }
            } else if (!value.isEmpty()) {
                cell.kind = WorkbookCell::Text;
                cell.text = value;
            }
        }
        return true;
    }

    ZipArchive zip_;
    // limit_ is the byte budget given to open. used_ is what the workbook's own parts have already
    // taken from it.
    qint64 limit_ = 0, used_ = 0;
    QStringList names_, parts_;
    // Indexed by the value of cells of type "s".
    QStringList shared_;
    // Indexed by a cell's s attribute and filled from cellXfs.
    std::vector<WorkbookCell::Kind> styles_;
    bool date1904_ = false;
};

}  // namespace

// Returns null, with the message in error, when the bytes cannot be opened as a workbook.
// Otherwise the caller owns the result.
std::unique_ptr<WorkbookFormat> OpenXlsxWorkbook(const QByteArray &bytes, qint64 limit, QString *error)
{
    auto f = std::make_unique<XlsxFormat>();
    if (!f->open(bytes, limit, error))
        return nullptr;
    return f;
}
