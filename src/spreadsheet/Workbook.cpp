/*
 * Opens a workbook from a path or from memory, picks the reader by the file's leading bytes, and
 * keeps the chosen WorkbookFormat along with a copy of its sheet names. Zip data goes to
 * OpenXlsxWorkbook as bytes and compound files go to OpenXlsWorkbook by path, so openData writes
 * .xls bytes to a temporary file and reuses open. Every open first calls close, so a failed open
 * leaves no workbook behind, and readSheet fails until an open has succeeded.
 */
#include "Workbook.h"

#include "WorkbookFormat.h"

#include <QFile>
#include <QTemporaryFile>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

// An .xlsx is a zip, so any zip goes to the xlsx reader, which reports what it cannot use.
bool isZip(const QByteArray &head) { return head.startsWith("PK\x03\x04"); }
// The signature at the start of an OLE2 compound file, the container of an .xls workbook.
bool isCompoundFile(const QByteArray &head) { return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// Stores the message only when the caller asked for one and returns false, so callers can write
// return fail(...).
bool fail(QString *error, const QString &m)
{
    if (error)
        *error = m;
    return false;
}
QString notAWorkbook() { return S("文件不是 Excel 工作簿（.xls 或 .xlsx）。"); }
QString tooLarge() { return S("工作簿过大，超出了导入所能处理的范围。请把数据分成几个较小的文件。"); }
}  // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

void Workbook::close()
{
    format_.reset();
    names_.clear();
}

bool Workbook::open(const QString &path, QString *error)
{
    close();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, S("无法打开文件：%1").arg(f.errorString()));
    // The file's raw size is checked against the limit before anything is read, so an oversized
    // file is refused without loading it.
    if (f.size() > limit_)
        return fail(error, tooLarge());
    // peek leaves the read position at the start, so readAll below still returns the whole file.
    const QByteArray head = f.peek(8);
    QString e;
    if (isZip(head)) {
        format_ = OpenXlsxWorkbook(f.readAll(), limit_, &e);
    } else if (isCompoundFile(head)) {
        // The xls reader opens the path itself, so this handle is released first.
        f.close();
        format_ = OpenXlsWorkbook(path, &e);
    } else {
        return fail(error, notAWorkbook());
    }
    if (!format_)
        return fail(error, e);
    names_ = format_->sheetNames();
    return true;
}

bool Workbook::openData(const QByteArray &bytes, QString *error)
{
    close();
    if (bytes.size() > limit_)
        return fail(error, tooLarge());
    if (isZip(bytes)) {
        QString e;
        format_ = OpenXlsxWorkbook(bytes, limit_, &e);
        if (!format_)
            return fail(error, e);
        names_ = format_->sheetNames();
        return true;
    }
    if (!isCompoundFile(bytes))
        return fail(error, notAWorkbook());
    // libfreexl reads files only; it has the whole file in memory once open.
    QTemporaryFile tmp;
    if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush())
        return fail(error, S("无法写入临时文件：%1").arg(tmp.errorString()));
    tmp.close();
    // The temporary file still exists during this call because tmp is destroyed only after open
    // returns, and by then the xls reader has read every sheet.
    return open(tmp.fileName(), error);
}

bool Workbook::date1904() const { return format_ && format_->date1904(); }
bool Workbook::isXlsx() const { return format_ && format_->isXlsx(); }

bool Workbook::readSheet(int index, WorkbookSheet &out, QString *error)
{
    out = WorkbookSheet();
    if (!format_)
        return fail(error, S("工作簿没有打开。"));
    return format_->readSheet(index, out, error);
}
