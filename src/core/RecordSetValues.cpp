// Values between the engine's form, kept in the rows, and the program's.
#include "RecordSet.h"

#include <QDateTime>

// ISO text as stored on SQLite: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (a 'T'
// is accepted too). Parsed by hand: this runs for every date a grid shows.
static QDateTime parseStoredDate(const QString &s)
{
    const int n = s.size();
    auto digits = [&](int from, int count, int &out) {
        if (from + count > n)
            return false;
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const ushort c = s.at(i).unicode();
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (n < 10 || !digits(0, 4, y) || s.at(4) != QLatin1Char('-') || !digits(5, 2, mo) || s.at(7) != QLatin1Char('-')
        || !digits(8, 2, d)) {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        return dt;
    }
    if (n >= 16 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))) {
        digits(11, 2, h);
        digits(14, 2, mi);
        if (n >= 19)
            digits(17, 2, se);
    }
    return QDateTime(QDate(y, mo, d), QTime(h, mi, se));
}

QVariant RecordSet::fromEngine(int f, const QVariant &v) const
{
    if (v.isNull())
        return QVariant();
    const Field &fd = fields_[size_t(f)];
    switch (fd.type) {
    case QMetaType::QDateTime:
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return parseStoredDate(v.toString());
    case QMetaType::Bool:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().toLower();
            return s == QLatin1String("true") || (s != QLatin1String("false") && s.toInt() != 0);
        }
        return v.toInt() != 0;
    case QMetaType::Int:
        return v.typeId() == QMetaType::Int ? v : QVariant(v.toInt());
    case QMetaType::Double:
        return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    default:
        return v;
    }
}

// A value as the program hands it in, turned into the form the rows keep:
// what the engine itself returns (ISO text for dates on SQLite, 0/1 for
// booleans), so that opening a query needs no conversion at all.
QVariant RecordSet::toStored(int f, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const Field &fd = fields_[size_t(f)];
    const bool blank = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
    switch (fd.type) {
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QString)
            dt = parseStoredDate(v.toString());
        else
            dt = v.toDateTime();
        if (!dt.isValid())
            return QVariant();
        // A date column holds the day alone, so that equal-date searches find it.
        if (fd.column && fd.column->type == ColumnDef::Date)
            dt.setTime(QTime(0, 0));
        if (!sqliteDates_)
            return dt;
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        if (blank)
            return QVariant();
        return (v.typeId() == QMetaType::QString ? fromEngine(f, v).toBool() : v.toBool()) ? 1 : 0;
    case QMetaType::Int:
        return blank ? QVariant() : QVariant(v.toInt());
    case QMetaType::Double:
        return blank ? QVariant() : QVariant(v.toDouble());
    default:
        return v;
    }
}
