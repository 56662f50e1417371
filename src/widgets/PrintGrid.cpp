/*
 * Turns a grid into a plain text table and lays it out on paged devices for preview, printing and
 * PDF export. Both gridPrintTable overloads take a snapshot of captions, widths and display texts.
 * PaintGridPages sizes the columns, splits the rows into pages, and draws the title, header row,
 * body rows and page footer on each page. preview connects PaintGridPages to the preview dialog's
 * paint request and adds an export action that passes the same snapshot to PrintGridToPdf, so the
 * preview and the PDF print the same data.
 */
#include "PrintGrid.h"

#include "DataGrid.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QToolBar>

GridPrintTable gridPrintTable(QTableView *view, const QString &title)
{
    GridPrintTable t;
    t.title = title;
    QAbstractItemModel *m = view ? view->model() : nullptr;
    if (!m)
        return t;
    // Visual order of the header, so columns the user has moved print where they are shown; hidden
    // columns are skipped.
    QVector<int> cols;
    QHeaderView *h = view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (c >= 0 && !view->isColumnHidden(c))
            cols << c;
    }
    for (int c : cols) {
        t.captions << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Widths below 20 pixels are raised to 20, so a squeezed column still gets a cell.
        t.widths << qMax(20, view->columnWidth(c));
    }
    // Rows hidden in the view are left out.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (view->isRowHidden(r))
            continue;
        QStringList row;
        for (int c : cols)
            row << m->index(r, c).data(Qt::DisplayRole).toString();
        t.rows << row;
    }
    return t;
}

GridPrintTable gridPrintTable(DataGrid *grid, const QString &title)
{
    GridPrintTable t;
    t.title = title;
    if (!grid || !grid->model())
        return t;
    // Here the grid decides which columns print, and every model row is printed, with no
    // hidden-row check.
    const QVector<int> cols = grid->exportColumns();
    for (int c : cols) {
        t.captions << grid->caption(c);
        t.widths << qMax(20, grid->view()->columnWidth(c));
    }
    const int n = grid->model()->rowCount();
    for (int r = 0; r < n; ++r) {
        QStringList row;
        for (int c : cols)
            row << grid->displayText(r, c);
        t.rows << row;
    }
    return t;
}

int PaintGridPages(QPagedPaintDevice *device, const GridPrintTable &t)
{
    // Paint rectangle in device pixels at the device's logical resolution; every measurement below
    // is in those pixels.
    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    QPainter p(device);
    // If the painter cannot begin on the device (for example, a PDF file that cannot be written),
    // the result is 0 pages, which PrintGridToPdf reports as failure.
    if (!p.isActive())
        return 0;
    const int width = page.width(), height = page.height();
    QFont body(QStringLiteral("WenQuanYi Micro Hei"));
    body.setPointSizeF(9);
    QFont head = body;
    head.setBold(true);
    QFont titleFont = body;
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);

    // Columns as wide as the grid shows them, widened to their longest text,
    // and scaled down to the page when the whole is wider than it.
    const int dpi = device->logicalDpiX();
    p.setFont(body);
    const QFontMetrics bodyMetrics = p.fontMetrics();
    p.setFont(head);
    const QFontMetrics headMetrics = p.fontMetrics();
    // One twelfth of an inch of padding per side; at 300 dpi that is 25 pixels.
    const int cellPad = dpi / 12;
    QVector<double> w;
    double total = 0;
    for (int c = 0; c < t.widths.size(); ++c) {
        int need = c < t.captions.size() ? headMetrics.horizontalAdvance(t.captions[c]) : 0;
        for (const QStringList &row : t.rows)
            if (c < row.size())
                need = qMax(need, bodyMetrics.horizontalAdvance(row[c]));
        // Grid widths are screen pixels at 96 dpi: a 100-pixel column at 300 dpi becomes 312.5,
        // unless its longest text plus padding needs more.
        w << qMax(t.widths[c] * dpi / 96.0, double(need + 2 * cellPad));
        total += w.back();
    }
    // Proportional shrink: columns totalling 3000 on a 2000-wide page each get two thirds of their
    // width, and text that no longer fits is elided by drawRow.
    if (total > width)
        for (double &x : w)
            x = x * width / total;
    total = qMin(total, double(width));
    // A table narrower than the page is centred horizontally.
    const double left = (width - total) / 2;

    p.setFont(body);
    const int rowH = int(p.fontMetrics().height() * 1.6);
    const int pad = qMax(2, rowH / 6);
    p.setFont(titleFont);
    const int titleH = int(p.fontMetrics().height() * 1.8);
    p.setFont(body);
    const int footH = rowH;

    auto drawRow = [&](int y, const QStringList &cells, bool header) {
        p.setFont(header ? head : body);
        double x = left;
        for (int c = 0; c < w.size(); ++c) {
            const QRectF cell(x, y, w[c], rowH);
            if (header)
                p.fillRect(cell, QColor(235, 235, 235));
            p.drawRect(cell);
            const QString text = c < cells.size() ? cells[c] : QString();
            const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
            p.drawText(inner, Qt::AlignVCenter | (header ? Qt::AlignHCenter : Qt::AlignLeft),
                       p.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width())));
            x += w[c];
        }
    };

    // Rows per page after the title, header and footer, with a minimum of one. For example, height
    // 3000, titleH 90, rowH 80 and footH 80 give (3000-250)/80 = 34.
    const int perPage = qMax(1, (height - titleH - rowH - footH) / rowH);
    // Ceiling division; an empty table still yields one page with its title and header.
    const int pages = qMax(1, int((t.rows.size() + perPage - 1) / perPage));
    for (int pg = 0; pg < pages; ++pg) {
        // The painter starts on the first page, so newPage is called only between pages.
        if (pg > 0)
            device->newPage();
        int y = 0;
        p.setFont(titleFont);
        p.drawText(QRect(0, y, width, titleH), Qt::AlignCenter, t.title);
        y += titleH;
        // Line width grows with resolution: 2 pixels at 300 dpi, and never less than 1.
        p.setPen(QPen(Qt::black, qMax(1, dpi / 150)));
        drawRow(y, t.captions, true);
        y += rowH;
        const int end = qMin(int(t.rows.size()), (pg + 1) * perPage);
        for (int r = pg * perPage; r < end; ++r, y += rowH)
            drawRow(y, t.rows[r], false);
        p.setFont(body);
        p.drawText(QRect(0, height - footH, width, footH), Qt::AlignCenter,
                   QStringLiteral("第 %1 页，共 %2 页").arg(pg + 1).arg(pages));
    }
    return pages;
}

bool PrintGridToPdf(const GridPrintTable &table, const QString &fileName)
{
    QPdfWriter pdf(fileName);
    pdf.setTitle(table.title);
    // 300 dpi is the resolution at which the 96-dpi grid widths above are converted.
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    return PaintGridPages(&pdf, table) > 0;
}

static void preview(const GridPrintTable &table, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(table.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("dlgPrintGrid"));
    dlg.setWindowTitle(QStringLiteral("打印预览 - ") + table.title);
    // The table is captured by value, so every paint request redraws the same snapshot.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [table](QPrinter *pr) { PaintGridPages(pr, table); });
    // The export action is added only when the dialog has a toolbar child to hold it.
    if (QToolBar *bar = dlg.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [table, &dlg] {
            QFileDialog fd(&dlg, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF 文件 (*.pdf)"));
            fd.setAcceptMode(QFileDialog::AcceptSave);
            fd.setDefaultSuffix(QStringLiteral("pdf"));
            fd.selectFile(table.title + QStringLiteral(".pdf"));
            // A cancelled dialog or an empty selection returns without writing; a failed write is
            // reported with the path.
            if (Modal::exec(&fd) != QDialog::Accepted || fd.selectedFiles().isEmpty())
                return;
            if (!PrintGridToPdf(table, fd.selectedFiles().first()))
                Msg::info(QStringLiteral("无法写入文件：") + fd.selectedFiles().first());
        });
    }
    Modal::exec(&dlg);
}

// The preview opens over the view's top-level window, or with no parent when view is null; the
// table then holds only its title.
void PrintGrid(QTableView *view, const QString &title) { preview(gridPrintTable(view, title), view ? view->window() : nullptr); }

void PrintGrid(DataGrid *grid, const QString &title) { preview(gridPrintTable(grid, title), grid ? grid->window() : nullptr); }
