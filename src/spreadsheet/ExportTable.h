#pragma once
// A grid's rows as plain values for the file writers: the visible columns in
// their on-screen order with their captions, numbers kept as numbers and every
// other value as the text the grid shows.
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

class DataGrid;

struct ExportColumn {
    QString caption;
    QString format;  // the grid's display format for numbers ("0.00"), may be empty
    int width = 90;  // on-screen width in pixels
};

struct ExportTable {
    QVector<ExportColumn> columns;
    // One entry per column: double or qlonglong for numbers, QString for text
    // (dates, booleans and the rest in their display form), null when empty.
    std::vector<QVector<QVariant>> rows;

    int columnCount() const { return int(columns.size()); }
    int rowCount() const { return int(rows.size()); }
    static bool isNumber(const QVariant &v);
    // The cell as the grid shows it (numbers through the column's format).
    QString text(int row, int column) const;
    QString text(const QVariant &v, int column) const;
};

// The grid's visible columns and rows. allRows false: the selected rows only
// (the current row when none is selected).
ExportTable ExportTableFromGrid(DataGrid *grid, bool allRows = true);

// An Excel number format for a display format, empty when General fits best.
QString ExcelNumberFormat(const QString &displayFormat);
