// Excel 97-2003 workbooks through libfreexl, which tells dates from numbers
// by their cell format and applies the workbook's 1904 flag itself.
//
// libfreexl 1.0.6 is not safe on crafted files (the fuzz target made its
// text conversion write outside a stack buffer within seconds), so the
// workbook is read in a child process that hands back every sheet's cells:
// a child that dies is a file that cannot be read, not a program that ends.
#include "WorkbookFormat.h"

#include <QDataStream>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <freexl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const QDate kDayZero(1899, 12, 30);

// Counts whole days from kDayZero and adds the time of day as a fraction, so 12:00 adds 0.5.
double daysOf(const QDate &d, const QTime &t)
{
    return double(kDayZero.daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

// Reads a workbook directly with libfreexl. It is used only inside the child process started by
// XlsFormat, and it owns the library handle until it is destroyed.
class FreexlBook : public WorkbookFormat {
public:
    ~FreexlBook() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    bool open(const QString &path, QString *error)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        // A handle left behind by a failed open is closed and set to null here, so the destructor
        // does not close it a second time.
        if (rc != FREEXL_OK) {
            if (handle_)
                freexl_close(handle_);
            handle_ = nullptr;
            if (error)
                *error = rc == FREEXL_FILE_NOT_FOUND ? S("无法打开文件。")
                         : rc == FREEXL_INSUFFICIENT_MEMORY
                             ? S("内存不足，无法读取工作簿。")
                             : S("文件已损坏或已加密，无法作为 Excel 97-2003 工作簿（.xls）读取。");
            return false;
        }
        unsigned int v = 0;
        // A workbook flagged as password-protected is refused with its own message; handle_ stays
        // set, and the destructor releases it.
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &v) == FREEXL_OK && v == FREEXL_BIFF_OBFUSCATED) {
            if (error)
                *error = S("工作簿设有密码，请先在 Excel 中取消密码再导入。");
            return false;
        }
        // If the date mode cannot be read, date1904_ keeps its default of false, the 1900 system.
        if (freexl_get_info(handle_, FREEXL_BIFF_DATEMODE, &v) == FREEXL_OK)
            date1904_ = v == FREEXL_BIFF_DATEMODE_1904;
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
            if (error)
                *error = S("工作簿中没有工作表。");
            return false;
        }
        // Sheet indices are passed as unsigned short, so at most 0xffff sheets are named. A sheet
        // whose name cannot be read gets a 1-based SheetN name.
        for (unsigned int i = 0; i < count && i < 0xffff; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(handle_, (unsigned short)i, &name) != FREEXL_OK)
                name = nullptr;
            names_ << (name ? QString::fromUtf8(name) : S("Sheet%1").arg(i + 1));
        }
        return true;
    }

    QStringList sheetNames() const override { return names_; }
    bool date1904() const override { return date1904_; }
    bool isXlsx() const override { return false; }

    bool readSheet(int index, WorkbookSheet &out, QString *error) override
    {
        out = WorkbookSheet();
        if (index < 0 || index >= names_.size()) {
            if (error)
                *error = S("工作簿中没有这张工作表。");
            return false;
        }
        out.name = names_[index];
        out.date1904 = date1904_;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle_, (unsigned short)index) != FREEXL_OK
            || freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
            if (error)
                *error = S("工作表“%1”已损坏，无法读取。").arg(out.name);
            return false;
        }
        // Every place in the rows-by-columns grid is read, and only cells that hold a value are
        // kept; finish later trims rows left empty at the end.
        out.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            auto &cells = out.rows[r];
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // One unreadable cell fails the whole sheet and leaves out with no rows.
                if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) {
                    if (error)
                        *error = S("工作表“%1”已损坏，无法读取。").arg(out.name);
                    out.rows.clear();
                    return false;
                }
                WorkbookCell cell;
                cell.column = c;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = WorkbookCell::Number;
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = WorkbookCell::Number;
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = WorkbookCell::Text;
                    cell.text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE: {
                    // libfreexl returns dates as text, so the text is parsed back into a day
                    // count. A string that does not parse leaves the cell Empty, and the cell is
                    // then skipped below.
                    const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
                    if (d.isValid()) {
                        cell.kind = WorkbookCell::Date;
                        cell.number = daysOf(d, QTime(0, 0));
                    }
                    break;
                }
                case FREEXL_CELL_DATETIME: {
                    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (dt.isValid()) {
                        cell.kind = WorkbookCell::DateTime;
                        cell.number = daysOf(dt.date(), dt.time());
                    }
                    break;
                }
                case FREEXL_CELL_TIME: {
                    const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
                    if (t.isValid()) {
                        cell.kind = WorkbookCell::Time;
                        // A time alone has no day part: 12:00:00 gives 43200000 / 86400000 = 0.5.
                        cell.number = t.msecsSinceStartOfDay() / 86400000.0;
                    }
                    break;
                }
                default: break;
                }
                if (cell.kind != WorkbookCell::Empty)
                    cells.push_back(std::move(cell));
            }
        }
        out.finish();
        return true;
    }

private:
    const void *handle_ = nullptr;
    QStringList names_;
    bool date1904_ = false;
};

// The parent treats a reply that does not begin with this value as broken.
constexpr quint32 kMagic = 0x564f5853;  // what a child that finished writes first

// Writes a row count, then for each row a cell count followed by each cell's kind, column, number
// and text; readSheetData reads them in the same order. The name and date1904 are not sent,
// because the parent sets them from the workbook header.
void writeSheet(QDataStream &ds, const WorkbookSheet &s)
{
    ds << quint32(s.rows.size());
    for (const auto &row : s.rows) {
        ds << quint32(row.size());
        for (const WorkbookCell &c : row)
            ds << quint8(c.kind) << qint32(c.column) << c.number << c.text;
    }
}

bool readSheetData(QDataStream &ds, WorkbookSheet &s)
{
    quint32 rows = 0;
    ds >> rows;
    // The counts are capped before resize, so a bad count cannot request an outsized allocation:
    // at most 1048576 rows and 65536 cells per row.
    if (ds.status() != QDataStream::Ok || rows > 1048576)
        return false;
    s.rows.resize(rows);
    for (auto &row : s.rows) {
        quint32 n = 0;
        ds >> n;
        if (ds.status() != QDataStream::Ok || n > 65536)
            return false;
        row.resize(n);
        for (WorkbookCell &c : row) {
            quint8 kind = 0;
            qint32 column = 0;
            ds >> kind >> column >> c.number >> c.text;
            // A kind beyond Time or a column outside 0..65535 marks the reply as damaged.
            if (kind > WorkbookCell::Time || column < 0 || column > 65535)
                return false;
            c.kind = WorkbookCell::Kind(kind);
            c.column = column;
        }
    }
    // finish sorts again and drops empty cells, so the sheet keeps WorkbookSheet's ordering
    // whatever order the data arrived in.
    s.finish();
    return ds.status() == QDataStream::Ok;
}

// The child: reads the whole workbook and writes it to fd.
[[noreturn]] void readInChild(const QString &path, int fd)
{
    // The whole reply is built in memory before anything is written, so a child that crashes while
    // reading writes nothing, and its exit status tells the parent.
    QByteArray out;
    {
        QDataStream ds(&out, QIODevice::WriteOnly);
        FreexlBook book;
        QString error;
        if (!book.open(path, &error)) {
            // The reply holds the magic value and the opened flag, then either the error or the
            // names and date1904, followed by each sheet's ok flag, error and cells.
            // XlsFormat::open reads them back in this order.
            ds << kMagic << false << error;
        } else {
            ds << kMagic << true << book.sheetNames() << book.date1904();
            for (int i = 0; i < book.sheetNames().size(); ++i) {
                WorkbookSheet s;
                error.clear();
                const bool ok = book.readSheet(i, s, &error);
                // A sheet that failed is still sent, with its error and whatever cells out holds,
                // so later sheets keep their positions.
                ds << ok << error;
                writeSheet(ds, s);
            }
        }
    }
    // write may send only part of the buffer or be interrupted by a signal, so it loops until
    // every byte is out. Any other failure exits with status 1, which the parent reads as a broken
    // file.
    for (qsizetype at = 0; at < out.size();) {
        const ssize_t n = ::write(fd, out.constData() + at, size_t(out.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(1);
        at += n;
    }
    // _exit ends the forked child without running atexit handlers or static destructors, which
    // belong to the parent process.
    _exit(0);
}

// The workbook as the child read it.
class XlsFormat : public WorkbookFormat {
public:
    // Forks a child to read the workbook and caches every sheet's cells, so readSheet never calls
    // libfreexl in this process.
    bool open(const QString &path, QString *error)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return fail(error, S("无法读取工作簿：%1").arg(QString::fromLocal8Bit(strerror(errno))));
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return fail(error, S("无法读取工作簿：%1").arg(QString::fromLocal8Bit(strerror(errno))));
        }
        // pid 0 is the child. readInChild never returns, so the code below runs only in the
        // parent.
        if (pid == 0) {
            ::close(fds[0]);
            readInChild(path, fds[1]);
        }
        ::close(fds[1]);
        QByteArray data;
        char buf[65536];
        // The write end was closed above, so read returns 0 once the child exits. The pipe is
        // drained before waitpid, because a child blocked on a full pipe would never exit.
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data.append(buf, qsizetype(n));
        }
        ::close(fds[0]);
        int status = 0;
        // waitpid is retried when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal, such as a crash inside the library, or one that exited with
        // a nonzero status, makes the file unreadable instead of ending this program.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return fail(error, broken());
        QDataStream ds(data);
        quint32 magic = 0;
        bool opened = false;
        ds >> magic >> opened;
        if (magic != kMagic)
            return fail(error, broken());
        // A child that failed to open the workbook sent its message; an empty message falls back
        // to the generic one.
        if (!opened) {
            QString e;
            ds >> e;
            return fail(error, e.isEmpty() ? broken() : e);
        }
        ds >> names_ >> date1904_;
        // The loop stops early if the stream runs short, and the check after it then rejects a
        // reply with fewer sheets than names.
        for (int i = 0; i < names_.size() && ds.status() == QDataStream::Ok; ++i) {
            Sheet s;
            ds >> s.ok >> s.error;
            if (!readSheetData(ds, s.cells))
                return fail(error, broken());
            // The name and date system come from the workbook header, not from the serialized
            // cells.
            s.cells.name = names_[i];
            s.cells.date1904 = date1904_;
            sheets_.push_back(std::move(s));
        }
        if (ds.status() != QDataStream::Ok || sheets_.size() != size_t(names_.size()))
            return fail(error, broken());
        return true;
    }

    QStringList sheetNames() const override { return names_; }
    bool date1904() const override { return date1904_; }
    bool isXlsx() const override { return false; }
    bool readSheet(int index, WorkbookSheet &out, QString *error) override
    {
        out = WorkbookSheet();
        if (index < 0 || size_t(index) >= sheets_.size())
            return fail(error, S("工作簿中没有这张工作表。"));
        const Sheet &s = sheets_[size_t(index)];
        // A sheet that failed in the child fails here with the child's message every time it is
        // requested.
        if (!s.ok)
            return fail(error, s.error);
        // Returns a copy of the cached cells, so the cache stays intact for later calls.
        out = s.cells;
        return true;
    }

private:
    static bool fail(QString *error, const QString &m)
    {
        if (error)
            *error = m;
        return false;
    }
    static QString broken() { return S("文件已损坏，无法作为 Excel 97-2003 工作簿（.xls）读取。"); }
    struct Sheet {
        bool ok = false;
        QString error;
        WorkbookSheet cells;
    };
    QStringList names_;
    bool date1904_ = false;
    std::vector<Sheet> sheets_;
};

}  // namespace

std::unique_ptr<WorkbookFormat> OpenXlsWorkbook(const QString &path, QString *error)
{
    // XlsFormat::open fills in error itself, so on failure the object is simply discarded.
    auto f = std::make_unique<XlsFormat>();
    if (!f->open(path, error))
        return nullptr;
    return f;
}
