/*
 * Writes a prepared report out as PDF, page images, CSV, XLSX or RTF, and draws bar codes with the
 * zint library. Each export prepares the report first when needed. PDF goes through print(),
 * images through renderPage(), and the three tabular formats through the reading-order rows of
 * textRows() or itemRows(). Failures set error_ and return false. writeAll writes through
 * QSaveFile, so a failed write leaves an existing file as it was.
 */
#include "Report.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <xlsxwriter.h>
#include <zint.h>

namespace Reports {

namespace {

bool writeAll(const QString &fileName, const QByteArray &bytes, QString &error)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("无法写入文件 ") + fileName;
        return false;
    }
    return true;
}

QString csvField(const QString &s)
{
    // Quoted only when needed, with inner quotes doubled: a,b becomes "a,b", and say "hi" becomes
    // "say ""hi""".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
        QString t = s;
        t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    return s;
}

QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

int symbologyOf(const QString &barType)
{
    // The first match wins: "bcEAN13" and "bcEAN8" both give EANX, and any unknown type falls back
    // to Code 128.
    const QString t = barType.toLower();
    if (t.contains(QLatin1String("qr")))
        return BARCODE_QRCODE;
    if (t.contains(QLatin1String("pdf417")))
        return BARCODE_PDF417;
    if (t.contains(QLatin1String("datamatrix")))
        return BARCODE_DATAMATRIX;
    if (t.contains(QLatin1String("ean13")) || t.contains(QLatin1String("ean8")))
        return BARCODE_EANX;
    if (t.contains(QLatin1String("code39")))
        return BARCODE_CODE39;
    return BARCODE_CODE128;
}

}  // namespace

bool paintBarcode(QPainter &p, const QRectF &rect, const QString &barType, const QString &data, bool showText, QString *error)
{
    // Empty data or an empty rectangle returns false without setting an error message.
    if (data.isEmpty() || rect.isEmpty())
        return false;
    zint_symbol *sym = ZBarcode_Create();
    if (!sym)
        return false;
    sym->symbology = symbologyOf(barType);
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = showText ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // Warnings below ZINT_ERROR still draw; the error text is copied before the symbol is freed.
    if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
        if (error)
            *error = QString::fromUtf8(sym->errtxt);
        ZBarcode_Delete(sym);
        return false;
    }
    const zint_vector *v = sym->vector;
    p.save();
    p.translate(rect.topLeft());
    // Maps the symbol's own vector coordinates onto the rectangle: a symbol 100 wide drawn into
    // 200 units scales by 2.
    p.scale(rect.width() / v->width, rect.height() / v->height);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        QColor c = Qt::black;
        // Colour code 8 is painted white and every other colour black.
        if (r->colour == 8)
            c = Qt::white;
        p.fillRect(QRectF(r->x, r->y, r->width, r->height), c);
    }
    for (const zint_vector_hexagon *h = v->hexagons; h; h = h->next)
        p.drawEllipse(QPointF(h->x, h->y), h->diameter / 2, h->diameter / 2);
    for (const zint_vector_circle *c = v->circles; c; c = c->next) {
        p.setBrush(c->colour ? Qt::white : Qt::black);
        p.drawEllipse(QPointF(c->x, c->y), c->diameter / 2, c->diameter / 2);
    }
    p.setPen(Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(qMax(1, int(s->fsize)));
        p.setFont(f);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double w = s->width > 0 ? s->width : v->width;
        // The box is centred on s->x by default; halign 1 puts its left edge at x and 2 its right
        // edge. The text sits at the bottom of a box 1.2 font sizes tall.
        QRectF box(s->x - w / 2, s->y - s->fsize, w, s->fsize * 1.2);
        if (s->halign == 1)
            box.moveLeft(s->x);
        else if (s->halign == 2)
            box.moveRight(s->x);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    p.restore();
    ZBarcode_Delete(sym);
    return true;
}

bool Report::exportPdf(const QString &fileName)
{
    if (!prepared_)
        prepare();
    if (pages_.empty()) {
        error_ = QStringLiteral("报表没有页面");
        return false;
    }
    {
        // The writer lives in its own scope so the file is finished before its size is checked.
        QPdfWriter w(fileName);
        w.setResolution(300);
        w.setCreator(QStringLiteral("Vossel"));
        w.setTitle(tmpl_.name);
        if (!print(&w)) {
            error_ = QStringLiteral("无法写入文件 ") + fileName;
            return false;
        }
    }
    // A file that is missing or empty after writing counts as a failure.
    if (QFileInfo(fileName).size() <= 0) {
        error_ = QStringLiteral("无法写入文件 ") + fileName;
        return false;
    }
    return true;
}

bool Report::exportImages(const QString &fileName, int dpi, QStringList *written)
{
    if (!prepared_)
        prepare();
    if (pages_.empty()) {
        error_ = QStringLiteral("报表没有页面");
        return false;
    }
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    for (int i = 0; i < pageCount(); ++i) {
        // "out.png" gives out.png, out_2.png, out_3.png; a name with no suffix is saved as png.
        const QString name = i == 0 ? base + QLatin1Char('.') + suffix : QStringLiteral("%1_%2.%3").arg(base).arg(i + 1).arg(suffix);
        // The image format follows the file suffix; 92 is the quality passed for lossy formats.
        if (!renderPage(i, dpi).save(name, nullptr, 92)) {
            error_ = QStringLiteral("无法写入文件 ") + name;
            return false;
        }
        if (written)
            *written << name;
    }
    return true;
}

bool Report::exportCsv(const QString &fileName)
{
    if (!prepared_)
        prepare();
    QString text;
    for (int i = 0; i < pageCount(); ++i)
        for (const QStringList &row : textRows(i)) {
            QStringList cells;
            for (const QString &c : row)
                cells << csvField(c);
            text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
    // Rows end in CRLF and the file starts with the same three marker bytes decode removes; a
    // report with no pages writes only those bytes and still succeeds.
    return writeAll(fileName, "\xEF\xBB\xBF" + text.toUtf8(), error_);
}

bool Report::exportXlsx(const QString &fileName)
{
    if (!prepared_)
        prepare();
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb) {
        error_ = QStringLiteral("无法写入文件 ") + fileName;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // Numbers stay numbers, shown as the report showed them (decimals,
    // thousands separators).
    QHash<QString, lxw_format *> formats;
    auto numberFormat = [&](const QString &shown) -> lxw_format * {
        // The Excel pattern comes from the shown text: decimals are counted after the last dot,
        // and a comma adds grouping. "1,234.50" gives "#,##0.00" and "12" gives "0"; each
        // pattern's format is created once.
        const QString digits = shown.section(QLatin1Char('%'), 0, 0);
        const int dot = int(digits.lastIndexOf(QLatin1Char('.')));
        int decimals = 0;
        for (int i = dot + 1; dot >= 0 && i < digits.size() && digits.at(i).isDigit(); ++i)
            ++decimals;
        QString pattern = digits.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        auto it = formats.find(pattern);
        if (it == formats.end()) {
            lxw_format *f = workbook_add_format(wb);
            format_set_num_format(f, pattern.toUtf8().constData());
            it = formats.insert(pattern, f);
        }
        return *it;
    };
    lxw_row_t r = 0;
    for (int i = 0; i < pageCount(); ++i)
        for (const auto &row : itemRows(i)) {
            lxw_col_t c = 0;
            for (const PreparedItem *it : row) {
                bool ok = false;
                const double d = it->value.toDouble(&ok);
                // Cells whose value is a number become numeric cells; texts holding '%' stay
                // strings, as do cells with no value.
                if (it->value.isValid() && ok && !it->text.contains(QLatin1Char('%')))
                    worksheet_write_number(ws, r, c, d, numberFormat(it->text));
                else
                    worksheet_write_string(ws, r, c, it->text.toUtf8().constData(), nullptr);
                // Every row of every page becomes one sheet row, with the pages placed one after
                // another on a single sheet.
                ++c;
            }
            ++r;
        }
    // The file is actually written when the workbook is closed, so a write failure shows up only
    // here.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        error_ = QStringLiteral("无法写入文件 ") + fileName;
        return false;
    }
    return true;
}

bool Report::exportRtf(const QString &fileName)
{
    if (!prepared_)
        prepare();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs20\n";
    for (int i = 0; i < pageCount(); ++i) {
        // Pages are separated by page breaks, cells by tabs and rows by paragraph marks.
        if (i > 0)
            out += "\\page\n";
        for (const QStringList &row : textRows(i)) {
            QByteArray line;
            for (int k = 0; k < row.size(); ++k) {
                if (k)
                    line += "\\tab ";
                line += rtfText(row[k]);
            }
            out += line + "\\par\n";
        }
    }
    out += "}\n";
    return writeAll(fileName, out, error_);
}

}  // namespace Reports
