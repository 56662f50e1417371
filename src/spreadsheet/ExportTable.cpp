/*
 * Builds an ExportTable from a DataGrid by reading its record set directly: one ExportColumn per
 * export column, then one row of QVariants per chosen record. Integer kinds are widened to
 * qlonglong and doubles are kept, so isNumber() needs only Double and LongLong; all other values
 * become the grid's display text. text() turns a stored cell back into what the grid shows, and
 * ExcelNumberFormat maps a display format to an Excel one for the writers.
 */
#include "ExportTable.h"

#include "core/SqlLit.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

bool ExportTable::isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

QString ExportTable::text(const QVariant &v, int column) const
{
    if (v.isNull())
        return QString();
    if (!isNumber(v))
        return v.toString();
    const QString &fmt = columns[column].format;
    if (!fmt.isEmpty())
        return FormatFloat(fmt, v.toDouble());
    // Without a format, doubles print with 15 significant digits ('g'), so 0.1 stays "0.1", and
    // long longs in plain decimal.
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

QString ExportTable::text(int row, int column) const { return text(rows[size_t(row)][column], column); }

ExportTable ExportTableFromGrid(DataGrid *grid, bool allRows)
{
    ExportTable t;
    if (!grid || !grid->model() || !grid->recordSet())
        return t;
    RecordSetModel *m = grid->model();
    RecordSet *rs = grid->recordSet();
    const QVector<int> cols = grid->exportColumns();
    QVector<int> fields;
    for (int c : cols) {
        ExportColumn ec;
        ec.caption = grid->caption(c);
        ec.format = m->displayFormat(c);
        ec.width = grid->view()->horizontalHeader()->sectionSize(c);
        t.columns << ec;
        fields << m->fieldOf(c);
    }

    std::vector<int> rowList;
    const int n = rs->rowCount();
    if (allRows) {
        rowList.resize(size_t(n));
        for (int r = 0; r < n; ++r)
            rowList[size_t(r)] = r;
    } else {
        if (QItemSelectionModel *sel = grid->view()->selectionModel()) {
            // selectedIndexes has one entry per selected cell, so a row appears once per column;
            // sort and unique leave each row once, in ascending order.
            const QModelIndexList picked = sel->selectedIndexes();
            for (const QModelIndex &i : picked)
                rowList.push_back(i.row());
            std::sort(rowList.begin(), rowList.end());
            rowList.erase(std::unique(rowList.begin(), rowList.end()), rowList.end());
        }
        // With nothing selected the current record is exported; a negative recNo gives a table
        // with no rows.
        if (rowList.empty() && rs->recNo() >= 0)
            rowList.push_back(rs->recNo());
    }

    t.rows.reserve(rowList.size());
    for (int r : rowList) {
        QVector<QVariant> row(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = fields[i] >= 0 ? rs->value(r, fields[i]) : QVariant();
            // A null value, or a column with no field (negative index), leaves the cell as a
            // default QVariant, which stays null.
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Double: row[i] = v; break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort: row[i] = v.toLongLong(); break;
            default: row[i] = m->displayValue(v, cols[i]); break;
            }
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

QString ExcelNumberFormat(const QString &f)
{
    // Only plain digit patterns translate faithfully; anything richer (sections,
    // literal text) is left to Excel's General.
    if (f.isEmpty())
        return QString();
    for (QChar c : f)
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return QString();
    const int dot = f.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? f : f.left(dot);
    const QString frac = dot < 0 ? QString() : f.mid(dot + 1);
    const int zeros = int(frac.count(QLatin1Char('0')));
    const int hashes = int(frac.count(QLatin1Char('#')));
    const bool thousands = intPart.contains(QLatin1Char(','));
    // Traces: "0.##" has zeros 0 and hashes 2, so General; "#,##0.00" has intPart "#,##0" and
    // zeros 2, giving "#,##0.00"; hashes always follow the zeros, so "0.#0" gives "0.0#".
    if (zeros == 0 && hashes > 0)
        return QString();  // "0.##" would show a bare trailing point in Excel
    QString out = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (zeros > 0)
        out += QLatin1Char('.') + QString(zeros, QLatin1Char('0')) + QString(hashes, QLatin1Char('#'));
    // A pattern with no '0' before the point, such as "#", would come out as plain "0" and is
    // dropped in favour of General; "0" itself stays "0".
    return out == QLatin1String("0") && !intPart.contains(QLatin1Char('0')) ? QString() : out;
}
