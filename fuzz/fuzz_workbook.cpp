// Workbook files: any bytes open as a workbook or are refused with a reason,
// and every sheet of one that opened reads or is refused the same way.
#include "spreadsheet/Workbook.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook wb;
    wb.setExpansionLimit(8 * 1024 * 1024);
    QString error;
    if (!wb.openData(bytes, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    for (int i = 0; i < wb.sheetNames().size(); ++i) {
        WorkbookSheet s;
        error.clear();
        if (!wb.readSheet(i, s, &error)) {
            if (error.isEmpty() || s.rowCount() != 0)
                std::abort();
            continue;
        }
        for (int r = 0; r < s.rowCount(); ++r)
            for (const WorkbookCell &c : s.rows[size_t(r)]) {
                if (c.column < 0 || c.column >= s.columnCount || c.kind == WorkbookCell::Empty)
                    std::abort();
                if (s.cell(r, c.column) == nullptr)
                    std::abort();
                (void)c.displayText();
            }
    }
    return 0;
}
