#pragma once
// Workbooks written by the tests: .xlsx through libxlsxwriter, .xls through
// the program's own writer, and hand-made packages for what neither writes.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace TestWorkbooks {

// A cell: QString text, a number (double, int, qlonglong), bool, QDate
// (format yyyy-mm-dd), QDateTime (yyyy-mm-dd hh:mm:ss), QStringList (a rich
// text whose runs are bold and plain in turn), or null (nothing written).
using Row = QVector<QVariant>;
struct Sheet {
    QString name;
    QVector<Row> rows;
};

bool writeXlsx(const QString &path, const QVector<Sheet> &sheets);
// One sheet; the first row becomes the caption row.
bool writeXls(const QString &path, const QVector<Row> &rows);
// A zip holding the parts in order.
bool writeZip(const QString &path, const QVector<QPair<QString, QByteArray>> &parts);
// A minimal package: one sheet (name, sheet XML), with shared strings and
// styles parts when given; workbookPr is put into workbook.xml as given.
QVector<QPair<QString, QByteArray>> package(const QByteArray &sheetXml, const QByteArray &sharedXml = {},
                                            const QByteArray &stylesXml = {}, const QByteArray &workbookPr = {},
                                            const QString &sheetName = QStringLiteral("Sheet1"));

}  // namespace TestWorkbooks
