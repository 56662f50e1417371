#pragma once
// Reading export files back for the tests: workbooks through libfreexl and
// libzip, the text formats by small parsers.
#include <QMap>
#include <QPair>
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
// The texts of the first worksheet of one of our .xls files by row and column,
// read from the shared strings as the format has them (libfreexl takes at most
// one CONTINUE record per string). Our writer keeps the stream contiguous
// from the first sector.
QMap<QPair<int, int>, QString> readXlsTexts(const QString &path, QString *error = nullptr);
ReadSheet readXlsx(const QString &path);           // the first worksheet
ReadSheet readSeparated(const QByteArray &text, QChar sep);
ReadSheet readHtml(const QByteArray &text);
ReadSheet readRtf(const QByteArray &text);
QByteArray fileBytes(const QString &path);
