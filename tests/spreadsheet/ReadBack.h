#pragma once
// Reading export files back for the tests: workbooks through libfreexl and
// libzip, the text formats by small parsers.
#include <QString>
#include <QVariant>
#include <QVector>

// Rows of cells, the caption row first. Workbook numbers are doubles, all
// other cells QString ("" for an empty cell).
struct ReadSheet {
    QVector<QVector<QVariant>> rows;
    QString error;
};

QVector<ReadSheet> readXls(const QString &path);   // one per worksheet
ReadSheet readXlsx(const QString &path);           // the first worksheet
ReadSheet readSeparated(const QByteArray &text, QChar sep);
ReadSheet readHtml(const QByteArray &text);
ReadSheet readRtf(const QByteArray &text);
QByteArray fileBytes(const QString &path);
