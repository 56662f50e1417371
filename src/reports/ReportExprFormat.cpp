// Values of expressions as numbers, dates and text, and their display formats.
#include "ReportExpr.h"

#include "core/SqlLit.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Reports {

namespace Expr {

bool toNumber(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Bool:
        out = v.toDouble();
        return true;
    default:
        break;
    }
    // Numeric types were handled above, so this catches null strings, null dates and invalid
    // variants, all of which become 0.
    if (v.isNull() || !v.isValid()) {
        out = 0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out = 0;
            return true;
        }
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    return false;
}

// A QDate becomes that day at midnight, and a QTime is placed on a fixed date so times compare
// with one another. Text is tried as ISO, then as "yyyy-MM-dd hh:mm:ss", then as an ISO date
// alone. Anything else gives an invalid QDateTime.
QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString toText(const QVariant &v)
{
    // Null and invalid values print as empty text, so missing fields show blank.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d) || std::isinf(d))
            return QString();
        // Whole numbers below 1e15 print without decimals, so 12.0 gives "12". Other numbers print
        // with 15 significant digits, so 0.1 + 0.2 gives "0.3".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight prints as a date only, matching how a plain QDate
        // prints.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    // Byte arrays print as empty text, not as raw bytes.
    case QMetaType::QByteArray: return QString();
    default: return v.toString();
    }
}

// Walks the format once. Text in single or double quotes is copied without the quotes, and an
// unclosed quote runs to the end. Each run of a letter, in any case, is one field. After an h run,
// the next m run of one or two letters means minutes, so "hh:mm" shows minutes while "dd/mm" shows
// the month.
QString formatDateTime(const QString &format, const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    QString out;
    const QString f = format;
    bool afterHour = false;
    int i = 0;
    // Counts the letters from position i that equal c, ignoring case.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = f.indexOf(c, i + 1);
            out += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        int n = 0;
        if (l == QLatin1Char('y')) {
            n = run(l);
            // One or two y give a two-digit year; three or more give the full year.
            out += n <= 2 ? QStringLiteral("%1").arg(dt.date().year() % 100, 2, 10, QLatin1Char('0'))
                          : QString::number(dt.date().year());
        } else if (l == QLatin1Char('m')) {
            n = run(l);
            // Only an m run clears afterHour; separators in between, as in "hh:mm", leave it set.
            // A month run is capped at two digits, so "mmm" prints the month with two digits.
            if (afterHour && n <= 2)
                out += QStringLiteral("%1").arg(dt.time().minute(), n, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(dt.date().month(), qMin(n, 2), 10, QLatin1Char('0'));
            afterHour = false;
        } else if (l == QLatin1Char('d')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.date().day(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('h')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().hour(), qMin(n, 2), 10, QLatin1Char('0'));
            afterHour = true;
        } else if (l == QLatin1Char('n')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().minute(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('s')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().second(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('z')) {
            n = run(l);
            // A run of z of any length prints three-digit milliseconds.
            out += QStringLiteral("%1").arg(dt.time().msec(), 3, 10, QLatin1Char('0'));
        } else {
            // Any other character is copied on its own, including separators.
            out += c;
            n = 1;
        }
        i += n;
    }
    return out;
}

// Reads a spec of the form "%[-][width][.prec]kind"; anything else goes to FormatFloat whole.
// "%8.2f" of 3.14159 gives "    3.14". "%-6d" of 2.5 gives "3" padded right to six characters,
// because llround rounds halves away from zero.
QString formatNumber(const QString &format, double value)
{
    static const QRegularExpression re(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([dDfFnNgGeEmM])$"));
    const QRegularExpressionMatch m = re.match(format.trimmed());
    if (!m.hasMatch())
        return FormatFloat(format, value);
    const QChar kind = m.captured(4).at(0).toLower();
    const int width = m.captured(2).toInt();
    const int prec = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    QString s;
    switch (kind.unicode()) {
    // d ignores any precision.
    case 'd': s = QString::number(qlonglong(std::llround(value))); break;
    case 'f': s = QString::number(RoundTo(value, prec < 0 ? 2 : prec), 'f', prec < 0 ? 2 : prec); break;
    case 'n': case 'm': {
        const int p = prec < 0 ? 2 : prec;
        // n and m build a grouped pattern for FormatFloat: the default gives "#,##0.00" and "%.0n"
        // gives "#,##0".
        s = FormatFloat(p > 0 ? QStringLiteral("#,##0.") + QString(p, QLatin1Char('0')) : QStringLiteral("#,##0"), value);
        break;
    }
    case 'e': s = QString::number(value, 'e', prec < 0 ? 6 : prec); break;
    default: s = QString::number(value, 'g', prec < 0 ? 15 : prec); break;
    }
    // Width only pads and never cuts a longer result. A '-' flag left-aligns.
    if (s.size() < width)
        s = m.captured(1).isEmpty() ? s.rightJustified(width) : s.leftJustified(width);
    return s;
}

}  // namespace Expr

}  // namespace Reports
