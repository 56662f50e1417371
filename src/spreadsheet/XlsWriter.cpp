// Excel 97-2003 workbook: a BIFF8 Workbook stream inside an OLE2 compound
// file. Text goes to the shared string table, numbers to NUMBER records.
#include "TableWriters.h"

#include <QFile>
#include <QHash>
#include <cstring>

namespace {

// This is the most data a BIFF8 record may hold after its 4-byte header; longer content continues
// in CONTINUE records.
constexpr int kMaxRecord = 8224;        // BIFF8 record data limit
// With the caption in row 0, a sheet uses rows 0 to 65535, the range the 16-bit row field of the
// cell records can address.
constexpr int kRowsPerSheet = 65535;    // data rows under the caption row
constexpr int kMaxColumns = 256;

// A little-endian byte buffer used to build the workbook stream, the compound-file header, the
// directory and the FAT.
class Out {
public:
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        char c[2] = {char(v & 0xff), char(v >> 8)};
        b.append(c, 2);
    }
    void u32(quint32 v)
    {
        char c[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
        b.append(c, 4);
    }
    void f64(double d)
    {
        char c[8];
        std::memcpy(c, &d, 8);  // x86/ARM little-endian, as the format wants
        b.append(c, 8);
    }
    int size() const { return int(b.size()); }
    // patch32 and patch16 overwrite bytes already written, for lengths and offsets that are known
    // only later.
    void patch32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
    }
    void patch16(int at, quint16 v)
    {
        b[at] = char(v & 0xff);
        b[at + 1] = char(v >> 8);
    }
    // Record framing: begin() writes a header whose length end() fills in.
    int begin(quint16 id)
    {
        // Example: begin at size 100 writes the id and a zero length; after 10 data bytes the size
        // is 114, and end writes 114 - 100 - 4 = 10 at offset 102.
        const int at = size();
        u16(id);
        u16(0);
        return at;
    }
    void end(int at) { patch16(at + 2, quint16(size() - at - 4)); }
};

// True when every UTF-16 unit fits in one byte, so the text can use BIFF8's compressed one-byte
// form.
bool compressible(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

constexpr int kMaxCellChars = 32767;  // Excel's own limit per cell

void putChars(Out &o, const QString &s, int from, int n, bool compressed)
{
    // from and n count UTF-16 units. Compressed output keeps each unit's low byte; otherwise each
    // unit is written low byte first.
    const char16_t *p = reinterpret_cast<const char16_t *>(s.utf16()) + from;
    if (compressed) {
        for (int i = 0; i < n; ++i)
            o.b.append(char(p[i]));
    } else {
        for (int i = 0; i < n; ++i) {
            char c[2] = {char(p[i] & 0xff), char(p[i] >> 8)};
            o.b.append(c, 2);
        }
    }
}

// Unicode string with an 8-bit length (sheet and font names).
void shortString(Out &o, const QString &s)
{
    const bool comp = compressible(s);
    // The length in characters comes first, then a flag byte: 0 for one byte per character, 1 for
    // two.
    o.u8(quint8(s.size()));
    o.u8(comp ? 0 : 1);
    putChars(o, s, 0, int(s.size()), comp);
}

// Unicode string with a 16-bit length (number formats).
void longString(Out &o, const QString &s)
{
    const bool comp = compressible(s);
    o.u16(quint16(s.size()));
    o.u8(comp ? 0 : 1);
    putChars(o, s, 0, int(s.size()), comp);
}

void bof(Out &o, quint16 type)
{
    // The BOF record starts a substream. WriteXls passes 0x0005 before the workbook globals and
    // 0x0010 before each sheet.
    const int r = o.begin(0x0809);
    o.u16(0x0600);  // BIFF8
    o.u16(type);
    o.u16(0x0DBB);  // build
    o.u16(0x07CC);  // year
    o.u32(0x000100C1);
    o.u32(0x00000406);
    o.end(r);
}

void eof(Out &o)
{
    // EOF carries no data, so its header is written directly with length 0.
    o.u16(0x000A);
    o.u16(0);
}

void font(Out &o, bool bold)
{
    const int r = o.begin(0x0031);
    o.u16(200);            // 10 pt
    o.u16(0);              // no italic, strike-out ...
    o.u16(0x7FFF);         // automatic colour
    o.u16(bold ? 700 : 400);
    o.u16(0);              // no super/subscript
    o.u8(0);               // no underline
    o.u8(0);               // family
    o.u8(134);             // GB2312 character set
    o.u8(0);
    shortString(o, QStringLiteral("宋体"));
    o.end(r);
}

// kind: 0 style, 1 cell
void xf(Out &o, quint16 fontIndex, quint16 formatIndex, bool style, quint8 used)
{
    const int r = o.begin(0x00E0);
    o.u16(fontIndex);
    o.u16(formatIndex);
    o.u16(style ? 0xFFF5 : 0x0001);  // locked; style XF has parent 0xFFF
    o.u8(0x20);                      // bottom aligned
    o.u8(0);
    o.u8(0);
    o.u8(used);
    o.u32(0);
    o.u32(0);
    o.u16(0x20C0);                   // pattern colours: automatic
    o.end(r);
}

// Deduplicates text for the SST. strings keeps each distinct text once, in the order first seen;
// index maps text to its position; refs counts every add, repeats included. Example: adding "a",
// "b", "a" returns 0, 1, 0, with refs 3 and two strings.
struct SstBuilder {
    QHash<QString, quint32> index;
    QVector<QString> strings;
    quint32 refs = 0;
    quint32 add(const QString &s)
    {
        ++refs;
        auto it = index.constFind(s);
        if (it != index.constEnd())
            return *it;
        const quint32 i = quint32(strings.size());
        index.insert(s, i);
        strings.push_back(s);
        return i;
    }
};

// SST with its CONTINUE records, then EXTSST. The stream offsets are the
// positions in o, which starts the Workbook stream.
void writeSst(Out &o, const SstBuilder &sst)
{
    const int n = int(sst.strings.size());
    // This is the number of strings per EXTSST bucket, at least 8: 100 strings give 8, and 2000
    // give (2000 + 127) / 128 = 16.
    const int dsst = qMax(8, (n + 127) / 128);
    struct Bucket { quint32 ib; quint16 cb; };
    QVector<Bucket> buckets;

    int rec = o.begin(0x00FC);
    o.u32(sst.refs);
    o.u32(quint32(n));
    // room is the number of data bytes still free in the current record: kMaxRecord minus what
    // follows its 4-byte header.
    auto room = [&] { return kMaxRecord - (o.size() - rec - 4); };
    // next closes the current record and opens a CONTINUE record, and rec then points at the new
    // record's header.
    auto next = [&] {
        o.end(rec);
        rec = o.begin(0x003C);
    };
    for (int i = 0; i < n; ++i) {
        const QString &s = sst.strings[i];
        const bool comp = compressible(s);
        const int cs = comp ? 1 : 2;
        const int len = int(s.size());
        // The string's header and its first character share a record; the
        // rest runs on through as many CONTINUE records as it needs. A text
        // that fits two records starts a fresh one when it would need a third
        // from here (some readers take one CONTINUE per string).
        const int twoRecords = (kMaxRecord - 3) / cs + (kMaxRecord - 1) / cs;
        // Example, a compressed text of 10000 characters: with 2000 bytes free it can still end in
        // the next record (1997 + 8223 = 10220), so it starts here; with 1000 free (997 + 8223 =
        // 9220), it moves to a new CONTINUE record first.
        if (room() < 3 + (len > 0 ? cs : 0) || (len <= twoRecords && len > (room() - 3) / cs + (kMaxRecord - 1) / cs))
            next();
        if (i % dsst == 0)
            buckets.push_back({quint32(o.size()), quint16(o.size() - rec)});
        o.u16(quint16(len));
        o.u8(comp ? 0 : 1);
        int done = 0;
        while (done < len) {
            // As many characters as the free bytes hold are written. After a split, the CONTINUE
            // record starts with the width byte, which leaves 8223 bytes.
            const int fit = qMin(len - done, room() / cs);
            putChars(o, s, done, fit, comp);
            done += fit;
            if (done < len) {
                next();
                o.u8(comp ? 0 : 1);  // a split string restates its width
            }
        }
    }
    o.end(rec);

    // EXTSST holds the bucket size, then one 8-byte entry per bucket collected above.
    const int r = o.begin(0x00FF);
    o.u16(quint16(dsst));
    for (const Bucket &b : buckets) {
        o.u32(b.ib);
        o.u16(b.cb);
        o.u16(0);
    }
    o.end(r);
}

// The compound file around one stream named "Workbook".
bool writeCompoundFile(const QString &path, QByteArray stream, QString *error)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
    constexpr quint32 kNoStream = 0xFFFFFFFF;
    // Streams under 4096 bytes would belong in the mini stream; padding after
    // the last EOF keeps the workbook in ordinary sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - int(stream.size()), '\0'));
    const quint32 streamBytes = quint32(stream.size());
    // Sectors are 512 bytes, so a 10000-byte stream takes (10000 + 511) / 512 = 20 sectors and is
    // padded to 10240 bytes.
    const quint32 nStream = (streamBytes + 511) / 512;
    stream.append(QByteArray(int(nStream * 512 - streamBytes), '\0'));

    quint32 nFat = 1, nDifat = 0;
    // FAT and DIFAT sectors are themselves sectors the FAT must map, so their counts are
    // recomputed until they stop changing. Each FAT sector maps 128 sectors; the header holds 109
    // FAT locations, and each DIFAT sector holds 127 more. Example: 127 stream sectors give 129
    // sectors in all, which need 2 FAT sectors; with those the total is 130, which still needs 2.
    for (;;) {
        const quint32 total = nStream + 1 + nFat + nDifat;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == nFat && needDifat == nDifat)
            break;
        nFat = needFat;
        nDifat = needDifat;
    }
    // After the header come the stream sectors from 0, then the one directory sector, the FAT
    // sectors and the DIFAT sectors; the file writes below follow this order.
    const quint32 dirSector = nStream;
    const quint32 fatStart = nStream + 1;
    const quint32 difatStart = fatStart + nFat;

    Out h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0);  // directory sectors (version 3: 0)
    h.u32(nFat);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(kEnd);  // no mini FAT
    h.u32(0);
    h.u32(nDifat ? difatStart : kEnd);
    h.u32(nDifat);
    // The first 109 FAT sector locations sit in the header, and unused slots are marked free.
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < nFat ? fatStart + i : kFree);

    Out dir;
    // Writes one 128-byte entry: the UTF-16 name padded to 64 bytes, its byte length with
    // terminator ("Workbook" gives 18), type, colour, siblings, child, zeroed class, state and
    // times, then start sector and size.
    auto entry = [&dir](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        const int at = dir.size();
        for (QChar c : name)
            dir.u16(c.unicode());
        dir.b.append(QByteArray(64 - (dir.size() - at), '\0'));
        dir.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        dir.u8(type);
        dir.u8(type ? 1 : 0);  // black
        dir.u32(kNoStream);
        dir.u32(kNoStream);
        dir.u32(child);
        dir.b.append(QByteArray(16 + 4 + 16, '\0'));  // class, state, times
        dir.u32(start);
        dir.u32(size);
        dir.u32(0);
    };
    // The root's only child is the Workbook stream (entry 1), and it has no mini stream. Two empty
    // entries fill out the 512-byte directory sector.
    entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(QStringLiteral("Workbook"), 2, kNoStream, 0, streamBytes);
    entry(QString(), 0, kNoStream, 0, 0);
    entry(QString(), 0, kNoStream, 0, 0);

    Out fat;
    std::vector<quint32> f(size_t(nFat) * 128, kFree);
    // The stream's sectors form one chain, 0 to 1 to the next, ending with kEnd.
    for (quint32 i = 0; i < nStream; ++i)
        f[i] = i + 1 < nStream ? i + 1 : kEnd;
    f[dirSector] = kEnd;
    for (quint32 i = 0; i < nFat; ++i)
        f[fatStart + i] = kFatSect;
    for (quint32 i = 0; i < nDifat; ++i)
        f[difatStart + i] = kDifSect;
    fat.b.reserve(int(f.size() * 4));
    for (quint32 v : f)
        fat.u32(v);

    Out difat;
    // Each DIFAT sector lists the next 127 FAT sector locations after the header's 109, then links
    // to the next DIFAT sector or to kEnd.
    for (quint32 k = 0; k < nDifat; ++k) {
        for (quint32 j = 0; j < 127; ++j) {
            const quint32 idx = 109 + k * 127 + j;
            difat.u32(idx < nFat ? fatStart + idx : kFree);
        }
        difat.u32(k + 1 < nDifat ? difatStart + k + 1 : kEnd);
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Every part must be written in full, and file.error() is checked after close, which flushes
    // the remaining data.
    bool ok = file.write(h.b) == h.b.size() && file.write(stream) == stream.size() && file.write(dir.b) == dir.b.size()
              && file.write(fat.b) == fat.b.size() && file.write(difat.b) == difat.b.size();
    file.close();
    if (!ok || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool WriteXls(const ExportTable &t, const QString &path, QString *error, const ExportProgress &progress, ExportNotes *notes)
{
    // Columns beyond 256 are dropped. Rows are split over as many sheets as needed, with at least
    // one sheet even for an empty table: 100000 rows give 2 sheets.
    const int cols = qMin(t.columnCount(), kMaxColumns);
    const int rows = t.rowCount();
    const int sheets = qMax(1, (rows + kRowsPerSheet - 1) / kRowsPerSheet);

    // Cell formats: 15 cell General, 16 captions (bold), then one per number format.
    QHash<QString, quint16> formatXf;
    QVector<QString> formats;
    // Every column starts with XF 15, the plain cell format. Columns with a number format get XF
    // 17 onward, one XF per distinct format string, shared by columns that use the same format.
    QVector<quint16> colXf(cols, 15);
    for (int c = 0; c < cols; ++c) {
        const QString f = ExcelNumberFormat(t.columns[c].format);
        if (f.isEmpty())
            continue;
        if (!formatXf.contains(f)) {
            formatXf.insert(f, quint16(17 + formats.size()));
            formats << f;
        }
        colXf[c] = formatXf.value(f);
    }

    // Strings first: the SST precedes the sheets in the stream.
    SstBuilder sst;
    for (int c = 0; c < cols; ++c)
        sst.add(FitCellText(t.columns[c].caption, kMaxCellChars, notes, -1, c));
    // cellString holds the SST index plus one for each cell, so 0 means there is no text to write:
    // a text at index 3 is stored as 4.
    std::vector<quint32> cellString(size_t(rows) * size_t(cols), 0);
    for (int r = 0; r < rows; ++r) {
        const QVector<QVariant> &row = t.rows[size_t(r)];
        for (int c = 0; c < cols; ++c) {
            const QVariant &v = row[c];
            // Nulls and numbers get no string, since numbers become NUMBER records later; empty
            // text is skipped as well.
            if (v.isNull() || ExportTable::isNumber(v))
                continue;
            const QString s = v.toString();
            if (!s.isEmpty())
                cellString[size_t(r) * cols + c] = sst.add(FitCellText(s, kMaxCellChars, notes, r, c)) + 1;
        }
        // The string pass reports the first quarter of progress, checked every 4096 rows. A false
        // return from progress cancels the export.
        if (progress && (r & 4095) == 0 && !progress(r / 4, rows))
            return false;
    }
    // Captions were added once but are written on every sheet, so 2 sheets of 3 columns add 3 more
    // references.
    sst.refs += quint32((sheets - 1) * cols);  // captions repeat on every sheet

    Out o;
    // Reserves about 16 bytes per cell plus 64 KiB, capped at 1 GiB.
    o.b.reserve(int(qMin<qint64>(qint64(rows) * cols * 16 + 65536, 1 << 30)));
    bof(o, 0x0005);
    {
        const int r = o.begin(0x0042);  // CODEPAGE: UTF-16
        // The value 1200 marks the workbook's strings as UTF-16.
        o.u16(1200);
        o.end(r);
    }
    {
        const int r = o.begin(0x003D);  // WINDOW1
        o.u16(0);
        o.u16(0);
        o.u16(0x4000);
        o.u16(0x2000);
        o.u16(0x0038);
        o.u16(0);
        o.u16(0);
        o.u16(1);
        o.u16(0x0258);
        o.end(r);
    }
    {
        const int r = o.begin(0x0022);  // DATEMODE: 1900
        o.u16(0);
        o.end(r);
    }
    for (int i = 0; i < 4; ++i)
        font(o, false);
    font(o, true);  // index 5 (index 4 does not exist)
    for (int i = 0; i < formats.size(); ++i) {
        const int r = o.begin(0x041E);
        // Custom number formats get ids from 164 upward, and the XFs below refer to those ids.
        o.u16(quint16(164 + i));
        longString(o, formats[i]);
        o.end(r);
    }
    // Fifteen style XFs fill indices 0 to 14, so the cell XFs follow at 15 (General), 16 (bold
    // captions) and 17 onward (number formats), matching colXf.
    for (int i = 0; i < 15; ++i)
        xf(o, 0, 0, true, i == 0 ? 0x00 : 0xF4);
    xf(o, 0, 0, false, 0x00);
    xf(o, 5, 0, false, 0x08);  // font used
    for (int i = 0; i < formats.size(); ++i)
        xf(o, 0, quint16(164 + i), false, 0x04);  // number format used
    {
        const int r = o.begin(0x0293);  // STYLE: built-in Normal
        o.u16(0x8000);
        o.u8(0);
        o.u8(0xFF);
        o.end(r);
    }
    QVector<int> boundPos;
    for (int s = 0; s < sheets; ++s) {
        // Each sheet gets a BOUNDSHEET record. Its BOF offset is unknown until the sheets are
        // written, so the position to patch is kept in boundPos.
        const int r = o.begin(0x0085);
        boundPos << o.size();
        o.u32(0);  // sheet BOF position, patched below
        o.u8(0);
        o.u8(0);
        shortString(o, QStringLiteral("Sheet%1").arg(s + 1));
        o.end(r);
    }
    // The SST must come before the sheets, which refer to its indices.
    writeSst(o, sst);
    eof(o);

    for (int s = 0; s < sheets; ++s) {
        // Points this sheet's BOUNDSHEET at its BOF, using the offset in o, which starts the
        // Workbook stream.
        o.patch32(boundPos[s], quint32(o.size()));
        const int first = s * kRowsPerSheet;
        const int last = qMin(rows, first + kRowsPerSheet);
        bof(o, 0x0010);
        for (int c = 0; c < cols; ++c) {
            const int r = o.begin(0x007D);  // COLINFO
            o.u16(quint16(c));
            o.u16(quint16(c));
            // Width is in 1/256 of a character and clamped to 1..255 characters, so width 70 gives
            // 70 * 256 / 7 = 2560. colXf gives the column's default format.
            o.u16(quint16(qBound(256, t.columns[c].width * 256 / 7, 255 * 256)));
            o.u16(colXf[c]);
            o.u16(0);
            o.u16(0);
            o.end(r);
        }
        {
            const int r = o.begin(0x0200);  // DIMENSIONS
            o.u32(0);
            o.u32(quint32(last - first + 1));
            o.u16(0);
            o.u16(quint16(cols));
            o.u16(0);
            o.end(r);
        }
        char cell[18];
        // Builds a LABELSST record in the fixed buffer: id, length 10, row, column, XF, then the
        // SST index.
        auto labelSst = [&](int row, int col, quint16 xfIndex, quint32 isst) {
            cell[0] = char(0xFD), cell[1] = 0, cell[2] = 10, cell[3] = 0;
            cell[4] = char(row & 0xff), cell[5] = char(row >> 8);
            cell[6] = char(col & 0xff), cell[7] = char(col >> 8);
            cell[8] = char(xfIndex & 0xff), cell[9] = char(xfIndex >> 8);
            std::memcpy(cell + 10, &isst, 4);
            o.b.append(cell, 14);
        };
        // Row 0 holds the captions, with the bold XF 16.
        for (int c = 0; c < cols; ++c)
            labelSst(0, c, 16, quint32(c));
        for (int r = first; r < last; ++r) {
            const int row = r - first + 1;
            const QVector<QVariant> &vals = t.rows[size_t(r)];
            for (int c = 0; c < cols; ++c) {
                const QVariant &v = vals[c];
                if (ExportTable::isNumber(v)) {
                    const double d = v.toDouble();
                    // Builds a NUMBER record: id, length 14, row, column, the column's XF and the
                    // 8-byte double.
                    cell[0] = 0x03, cell[1] = 0x02, cell[2] = 14, cell[3] = 0;
                    cell[4] = char(row & 0xff), cell[5] = char(row >> 8);
                    cell[6] = char(c & 0xff), cell[7] = char(c >> 8);
                    cell[8] = char(colXf[c] & 0xff), cell[9] = char(colXf[c] >> 8);
                    std::memcpy(cell + 10, &d, 8);
                    o.b.append(cell, 18);
                } else if (const quint32 k = cellString[size_t(r) * cols + c]) {
                    labelSst(row, c, 15, k - 1);
                }
            }
            // The sheet pass covers the remaining three quarters of progress.
            if (progress && (r & 4095) == 0 && !progress(rows / 4 + r * 3 / 4, rows))
                return false;
        }
        {
            const int r = o.begin(0x023E);  // WINDOW2
            // The first sheet's WINDOW2 option bits differ from those of the other sheets.
            o.u16(s == 0 ? 0x06B6 : 0x00B6);
            o.u16(0);
            o.u16(0);
            o.u16(64);
            o.u16(0);
            o.u16(0);
            o.u16(0);
            o.u32(0);
            o.end(r);
        }
        eof(o);
    }
    if (progress && !progress(rows, rows))
        return false;
    // The finished stream is moved into the compound-file writer.
    return writeCompoundFile(path, std::move(o.b), error);
}
