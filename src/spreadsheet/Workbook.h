#pragma once
// Reading workbooks: Excel 97-2003 (.xls, through libfreexl) and Excel 2007
// and later (.xlsx, a zip of XML parts). The format is told by the file's
// first bytes, not by its name. Reading needs no widgets, so the import
// window and the fuzz target share it.
#include "WorkbookSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class WorkbookFormat;

class Workbook {
public:
    // What the parts of a workbook may expand to in memory, all parts
    // together; a file beyond it is refused (a zip bomb, or a sheet far
    // larger than an import can take).
    static constexpr qint64 kDefaultExpansionLimit = 256LL * 1024 * 1024;

    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    void setExpansionLimit(qint64 bytes) { limit_ = bytes; }
    qint64 expansionLimit() const { return limit_; }

    // False with a message for the person when the file cannot be read.
    bool open(const QString &path, QString *error = nullptr);
    bool openData(const QByteArray &bytes, QString *error = nullptr);
    bool isOpen() const { return bool(format_); }
    void close();

    // The sheets' names in workbook order.
    QStringList sheetNames() const { return names_; }
    int sheetIndex(const QString &name) const { return int(names_.indexOf(name)); }
    // Dates count from 1904-01-01 rather than 1900 (an old Mac workbook).
    bool date1904() const;
    bool isXlsx() const;

    // Every cell that holds a value; false with a message when the sheet's
    // part is broken or too large.
    bool readSheet(int index, WorkbookSheet &out, QString *error = nullptr);

private:
    std::unique_ptr<WorkbookFormat> format_;
    QStringList names_;
    qint64 limit_ = kDefaultExpansionLimit;
};
