/*
 * Turns stored cell values into display text, turns day counts from kDayZero into QDate, QDateTime
 * and QTime, and looks cells up in a sheet. Readers fill WorkbookSheet::rows in any order and then
 * call finish, which sorts each row by column, keeps one cell per column, and drops empty cells
 * and trailing rows. cell relies on that order for its binary search.
 */
#include "WorkbookSheet.h"

#include <algorithm>
#include <cmath>

namespace {
const QDate kDayZero(1899, 12, 30);

// Whole seconds since day zero; dates far outside any calendar a business
// uses give nothing rather than an overflow.
bool secondsOf(double days, qint64 &secs)
{
    // Non-finite values and day counts outside this range fail, so date, dateTime and time return
    // invalid values instead of multiplying huge numbers.
    if (!std::isfinite(days) || days < -700000 || days > 3000000)
        return false;
    // Rounds to the nearest second: 0.5 days gives 43200, and 0.99999999 days gives 86400, which
    // lands on the next day.
    secs = qint64(std::llround(days * 86400.0));
    return true;
}
}  // namespace

QString WorkbookNumberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    // Whole numbers below 1e15 print in fixed notation with no decimals, so 13800138000 gives
    // "13800138000".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 0);
    if (v == std::floor(v) && std::fabs(v) < 1e21) {
        // Fifteen significant digits, then zeros, never an exponent.
        const QString e = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde+XX
        // Example: 1234567890123456789 formats as 1.23456789012346e+18, so exp is 18, the digits
        // become 123456789012346, and 18 - 14 = 4 zeros follow.
        const int exp = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
        QString digits = e.left(1) + e.mid(2, 14);
        digits += QString(exp - 14, QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + digits : digits;
    }
    // Fractions, and whole numbers from 1e21 up, fall through to 15 significant digits, where 'g'
    // may use an exponent.
    return QString::number(v, 'g', 15);
}

double WorkbookSerialToDays(double serial, bool date1904)
{
    // The 1904 system's serial 0 becomes day 1462 counted from kDayZero.
    if (date1904)
        return serial + 1462;
    // Serials before the fictitious 1900-02-29 are one day behind.
    return serial < 60 ? serial + 1 : serial;
}

QDate WorkbookCell::date() const
{
    qint64 s = 0;
    if (!secondsOf(number, s))
        return QDate();
    // The division rounds toward minus infinity, so a negative time still gives the day it falls
    // in: s = -1 gives day -1, and so does s = -86400.
    return kDayZero.addDays(s >= 0 ? s / 86400 : -((-s + 86399) / 86400));
}

QDateTime WorkbookCell::dateTime() const
{
    qint64 s = 0;
    if (!secondsOf(number, s))
        return QDateTime();
    const qint64 day = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    // The remainder always lies in 0..86399: s = -3600 gives day -1 and 82800 seconds, which is
    // 23:00 on the day before day zero.
    return QDateTime(kDayZero.addDays(day), QTime(0, 0).addSecs(int(s - day * 86400)));
}

QTime WorkbookCell::time() const
{
    qint64 s = 0;
    if (!secondsOf(number, s))
        return QTime();
    // C++ % keeps the sign of s, so a negative remainder is moved up by a day: -3600 becomes
    // 82800.
    s %= 86400;
    if (s < 0)
        s += 86400;
    return QTime(0, 0).addSecs(int(s));
}

QString WorkbookCell::displayText() const
{
    switch (kind) {
    case Empty: return QString();
    case Text:
    case Error: return text;
    case Number: return WorkbookNumberText(number);
    // Boolean cells keep 0 or 1 in number, and any nonzero value reads as TRUE.
    case Boolean: return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Date: return date().toString(QStringLiteral("yyyy-MM-dd"));
    case DateTime: return dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Time: return time().toString(QStringLiteral("HH:mm:ss"));
    }
    return QString();
}

const WorkbookCell *WorkbookSheet::cell(int row, int column) const
{
    if (row < 0 || row >= int(rows.size()))
        return nullptr;
    const auto &cells = rows[size_t(row)];
    // Most rows are dense: the cell sits at its column's place.
    if (column >= 0 && column < int(cells.size()) && cells[size_t(column)].column == column)
        return &cells[size_t(column)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const WorkbookCell &c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

QString WorkbookSheet::text(int row, int column) const
{
    const WorkbookCell *c = cell(row, column);
    return c ? c->displayText() : QString();
}

bool WorkbookSheet::rowIsEmpty(int row) const
{
    if (row < 0 || row >= int(rows.size()))
        return true;
    // Text made only of whitespace counts as empty here, even though finish keeps such cells.
    for (const WorkbookCell &c : rows[size_t(row)])
        if (!c.isEmpty())
            return false;
    return true;
}

void WorkbookSheet::finish()
{
    columnCount = 0;
    for (auto &cells : rows) {
        // stable_sort keeps the readers' order among cells of one column, so the loop below lets
        // the last one replace earlier ones: cells at columns 2, 0, 2 become column 0 and the
        // second cell at 2.
        std::stable_sort(cells.begin(), cells.end(), [](const WorkbookCell &a, const WorkbookCell &b) { return a.column < b.column; });
        std::vector<WorkbookCell> kept;
        kept.reserve(cells.size());
        for (auto &c : cells) {
            if (c.kind == WorkbookCell::Empty)
                continue;
            if (!kept.empty() && kept.back().column == c.column)
                kept.back() = std::move(c);
            else
                kept.push_back(std::move(c));
        }
        cells.swap(kept);
        if (!cells.empty())
            columnCount = std::max(columnCount, cells.back().column + 1);
    }
    // Rows left empty after Empty cells are dropped are removed only at the end; empty rows in the
    // middle stay, so row indices keep matching the sheet.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
}
