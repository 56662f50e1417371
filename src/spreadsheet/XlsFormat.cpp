// Excel 97-2003 workbooks through libfreexl, which tells dates from numbers
// by their cell format and applies the workbook's 1904 flag itself.
#include "WorkbookFormat.h"

#include <QFile>
#include <freexl.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const QDate kDayZero(1899, 12, 30);

double daysOf(const QDate &d, const QTime &t)
{
    return double(kDayZero.daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

class XlsFormat : public WorkbookFormat {
public:
    ~XlsFormat() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    bool open(const QString &path, QString *error)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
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
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &v) == FREEXL_OK && v == FREEXL_BIFF_OBFUSCATED) {
            if (error)
                *error = S("工作簿设有密码，请先在 Excel 中取消密码再导入。");
            return false;
        }
        if (freexl_get_info(handle_, FREEXL_BIFF_DATEMODE, &v) == FREEXL_OK)
            date1904_ = v == FREEXL_BIFF_DATEMODE_1904;
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
            if (error)
                *error = S("工作簿中没有工作表。");
            return false;
        }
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
        out.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            auto &cells = out.rows[r];
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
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

}  // namespace

std::unique_ptr<WorkbookFormat> OpenXlsWorkbook(const QString &path, QString *error)
{
    auto f = std::make_unique<XlsFormat>();
    if (!f->open(path, error))
        return nullptr;
    return f;
}
