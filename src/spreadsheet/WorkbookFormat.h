#pragma once
// One workbook file format behind Workbook.
#include "WorkbookSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class WorkbookFormat {
public:
    virtual ~WorkbookFormat() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool date1904() const = 0;
    virtual bool isXlsx() const = 0;
    virtual bool readSheet(int index, WorkbookSheet &out, QString *error) = 0;
};

// The file's bytes read as a zip of XML parts; null with a message when they
// are not a readable workbook.
std::unique_ptr<WorkbookFormat> OpenXlsxWorkbook(const QByteArray &bytes, qint64 limit, QString *error);
// An Excel 97-2003 file (a compound document) at path.
std::unique_ptr<WorkbookFormat> OpenXlsWorkbook(const QString &path, QString *error);
