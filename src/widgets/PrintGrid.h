#pragma once
// Print preview of a grid: one title line, the visible columns with their
// captions, paged; printable from the preview and exportable to PDF.
#include <QString>
#include <QStringList>
#include <QVector>

class DataGrid;
class QPagedPaintDevice;
class QTableView;

// What is printed: captions, relative widths and the display texts.
struct GridPrintTable {
    QString title;
    QStringList captions;
    QVector<int> widths;
    QVector<QStringList> rows;
};

GridPrintTable gridPrintTable(QTableView *view, const QString &title);
GridPrintTable gridPrintTable(DataGrid *grid, const QString &title);

// Lays the table out onto the pages of a printer or PDF writer; returns the page count.
int PaintGridPages(QPagedPaintDevice *device, const GridPrintTable &table);
bool PrintGridToPdf(const GridPrintTable &table, const QString &fileName);

// The preview dialog, opened through Modal::exec.
void PrintGrid(QTableView *view, const QString &title);
void PrintGrid(DataGrid *grid, const QString &title);
