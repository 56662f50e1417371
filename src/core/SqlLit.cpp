/*
 * Turns program values and typed input into SQL literal text, and numbers into display text. The
 * Sql functions quote text, check typed numbers while keeping their digits, write dates and
 * booleans for a dialect and build like patterns whose wildcards are escaped; integer() builds on
 * the text form of number(). RoundTo and FormatFloat both rest on roundedDigits, which rounds on
 * the 15-significant-digit decimal form of a value. FormatFloat cuts a format into sections,
 * parseSection reads each one into a Section, and formatSection renders the value with it.
 */
#include "SqlLit.h"
#include "Schema.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace Sql {

// Reserves room for the two enclosing quotes; the result is never empty, so an empty text gives a
// pair of quotes.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    // Each single quote is written twice and each NUL is skipped, so O'Brien becomes 'O''Brien';
    // every other character is copied unchanged.
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else if (c.unicode() != 0)
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

std::optional<QString> number(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    // Accepts an optional sign, then digits with an optional fraction or a fraction that starts at
    // the point, then an optional exponent of one to three digits. Thousands separators, hex, inf
    // and nan fail here.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d{1,3})?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // An exponent the pattern allows can still overflow: "1e999" is not finite and gives nullopt.
    // The parsed double is only a check; the text is what is returned.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Keep the digits as typed (no binary round trip), minus a leading '+'.
    QString n = t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    // Fills in the forms an engine may refuse: "+.5" gives "0.5", "-.5" gives "-0.5", and "5."
    // gives "5".
    if (n.startsWith(QLatin1Char('.')))
        n.prepend(QLatin1Char('0'));
    else if (n.startsWith(QLatin1String("-.")))
        n.insert(1, QLatin1Char('0'));
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    return n;
}

QString number(double value)
{
    // Infinity and NaN have no SQL literal, so they are written as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The shortest digits that read back as the same double, so 0.1 is written as "0.1" and not as
    // 17 digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString number(qlonglong value) { return QString::number(value); }

QString date(const QDate &d, Dialect dialect)
{
    // Unquoted null, so the literal can stand directly in a values list or an assignment.
    if (!d.isValid())
        return QStringLiteral("null");
    const QString s = d.toString(QStringLiteral("yyyy-MM-dd"));
    return dialect == Dialect::Access ? QLatin1Char('#') + s + QLatin1Char('#')
                                      : QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString dateTime(const QDateTime &dt, Dialect dialect)
{
    if (!dt.isValid())
        return QStringLiteral("null");
    const QTime t = dt.time();
    // Only hours, minutes and seconds are tested. A value at 00:00:00.500 is written as the bare
    // date, and the milliseconds are dropped in every case because the format below has no field
    // for them.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return date(dt.date(), dialect);
    const QString s = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dialect == Dialect::Access ? QLatin1Char('#') + s + QLatin1Char('#')
                                      : QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString boolean(bool b, Dialect dialect)
{
    if (dialect == Dialect::Access)
        return b ? QStringLiteral("true") : QStringLiteral("false");
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Puts '!' before %, _, ! and [, and every caller names '!' as the escape character. "50%" becomes
// "50!%"; escaping '[' keeps it from opening a character set on engines that read brackets that
// way.
static QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!')
            || c == QLatin1Char('['))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

QString likeContains(const QString &field, const QString &text, Engine engine)
{
    // Escaping is done before quoting, so the doubling of single quotes covers the whole pattern,
    // wildcards included.
    return field + (engine == Engine::PostgreSQL ? QStringLiteral(" ilike ") : QStringLiteral(" like "))
        + quoted(QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'))
        + QStringLiteral(" escape '!'");
}

QString likeContains(const QString &field, const QString &text)
{
    // Always plain like, whatever engine runs the statement.
    return field + QStringLiteral(" like ")
        + quoted(QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'))
        + QStringLiteral(" escape '!'");
}

QString likePrefix(const QString &field, const QString &text)
{
    // Only a trailing wildcard, so the field must start with the text.
    return field + QStringLiteral(" like ") + quoted(escapeLike(text) + QLatin1Char('%'))
        + QStringLiteral(" escape '!'");
}

QString badNumberMessage(const QString &text)
{
    // Shows the text trimmed, as number() judged it.
    return QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(text.trimmed());
}

std::optional<int> integer(const QString &text)
{
    const auto n = number(text);
    if (!n)
        return std::nullopt;
    // Converts the normalized text, so "1e3" gives 1000 and "2.0" gives 2.
    const double v = n->toDouble();
    // Refuses "2.5" and anything beyond the int range, such as "3000000000".
    if (v != std::floor(v) || v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(v);
}

QString badIntegerMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的整数，请重新输入！").arg(text.trimmed());
}

}  // namespace Sql

// Decimal digits of |value| rounded half away from zero to `decimals` places,
// taken from the 15-significant-digit form so that 1.005 rounds like a person
// expects. Returns integer part and fraction part as digit strings.
static void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart)
{
    // The 'e' form with 14 decimals carries 15 significant digits. 1.005 is stored as a little
    // under 1.005 but prints as 1.00500000000000e+00, so it rounds up to 1.01.
    QString s = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde±XX
    const int ePos = s.indexOf(QLatin1Char('e'));
    const int exp = s.mid(ePos + 1).toInt();
    QString digits = s.left(ePos).remove(QLatin1Char('.'));  // 15 digits
    // Position of the decimal point within digits.
    int point = exp + 1;
    // For values below 1, zeros go in front so the point lands inside the digits: 0.0042 has
    // exponent -3 and point -2, so two zeros are added and point becomes 0.
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    // Large values need zeros after the 15 digits: 1e20 has its point at 21.
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    const int keep = point + decimals;
    if (keep < digits.size()) {
        // Only the first dropped digit decides, which gives half away from zero on the decimal
        // digits.
        const bool up = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = digits.size() - 1;
            // Carries through trailing nines. For 9.996 at 2 decimals, "999" becomes "000", and
            // the branch below makes "1000" with the point moved to 2, which gives 10.00.
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    } else {
        // Pads with zeros so the fraction always has exactly `decimals` digits.
        digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point, decimals);
    // strip leading zeros of integer part
    int nz = 0;
    // Keeps at least one digit, so zero gives "0".
    while (nz < intPart.size() - 1 && intPart.at(nz) == QLatin1Char('0'))
        ++nz;
    intPart = intPart.mid(nz);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

double RoundTo(double value, int decimals)
{
    // Infinity and NaN come back unchanged.
    if (!std::isfinite(value))
        return value;
    QString ip, fp;
    roundedDigits(value, decimals, ip, fp);
    const double r = QLocale::c().toDouble(fp.isEmpty() ? ip : ip + QLatin1Char('.') + fp);
    // The rounding works on the magnitude and the sign is put back afterwards, so -2.5 at 0
    // decimals gives -3, which is half away from zero.
    return value < 0 ? -r : r;
}

namespace {
// One section of a display format. The prefix is the text before the digit placeholders and the
// suffix is the text after them. minInt counts the '0' placeholders before the point, maxFrac
// counts all placeholders after it, and minFrac is the position of the last '0' after it.
struct Section {
    QString prefix, suffix;
    int minInt = 0;
    int minFrac = 0, maxFrac = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// "$#,##0.0#" gives prefix "$", thousands, minInt 1, minFrac 1 and maxFrac 2; a '#' before the
// point only sets hasDigits.
Section parseSection(const QString &f)
{
    Section s;
    bool inDigits = false, afterPoint = false, doneDigits = false;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        // Quoted text up to the matching quote, or to the end when it is never closed, is taken
        // literally. It also ends the digit run, so placeholders that follow it are suffix text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int j = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, (j < 0 ? f.size() : j) - i - 1);
            (inDigits || doneDigits ? s.suffix : s.prefix) += lit;
            if (inDigits) { inDigits = false; doneDigits = true; }
            i = j < 0 ? f.size() : j;
            continue;
        }
        const bool digitChar = c == QLatin1Char('0') || c == QLatin1Char('#');
        // Only the first run of placeholders counts; after it, 0, #, ',' and '.' are plain suffix
        // characters.
        if (!doneDigits && (digitChar || c == QLatin1Char(',') || c == QLatin1Char('.'))) {
            inDigits = true;
            s.hasDigits = s.hasDigits || digitChar;
            if (c == QLatin1Char(','))
                s.thousands = true;
            else if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (afterPoint) {
                ++s.maxFrac;
                // A '0' raises minFrac to its own position, so "0.#0" needs both decimals.
                if (c == QLatin1Char('0'))
                    s.minFrac = s.maxFrac;
            } else if (c == QLatin1Char('0'))
                ++s.minInt;
            continue;
        }
        if (inDigits) {
            inDigits = false;
            doneDigits = true;
        }
        (doneDigits ? s.suffix : s.prefix) += c;
    }
    return s;
}

QString formatSection(const Section &s, double absValue)
{
    // A section with no placeholders, such as "-" for zero, shows only its text.
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    QString ip, fp;
    roundedDigits(absValue, s.maxFrac, ip, fp);
    // Drops optional trailing zeros: "0.0#" with 1.5 gives "1.50" from roundedDigits, then "1.5".
    while (fp.size() > s.minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // With no '0' before the point, a zero integer part vanishes: "#.##" with 0.5 gives ".5".
    if (ip == QLatin1String("0") && s.minInt == 0)
        ip.clear();
    while (ip.size() < s.minInt)
        ip.prepend(QLatin1Char('0'));
    if (s.thousands && ip.size() > 3) {
        // Inserts from the right, so "1234567" becomes "1,234,567".
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));
    }
    QString out = s.prefix + ip;
    if (!fp.isEmpty())
        out += QLatin1Char('.') + fp;
    return out + s.suffix;
}

// True when the value shows as zero at that many decimals; 0.004 at 2 decimals gives "0" and "00".
bool isZeroAt(double absValue, int decimals)
{
    QString ip, fp;
    roundedDigits(absValue, decimals, ip, fp);
    for (QChar c : ip + fp)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}
}  // namespace

QString FormatFloat(const QString &format, double value)
{
    if (!std::isfinite(value))
        return QString();
    // With no format, 15 significant digits are shown.
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    // Split at ';' outside quotes.
    QStringList parts;
    QString cur;
    QChar quote;
    // Quote characters are kept in the parts, so parseSection still sees the literals.
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur;
    const Section pos = parseSection(parts.at(0));
    const double a = std::fabs(value);
    // The zero section applies when the value rounds to zero at the positive section's decimals.
    // With "0.00;(0.00);-" the value 0.001 shows "-".
    if (parts.size() >= 3 && !parts.at(2).isEmpty() && isZeroAt(a, pos.maxFrac))
        return formatSection(parseSection(parts.at(2)), 0.0);
    // A negative section gets the magnitude and must carry its own sign: ",0;(,0)" with -1234
    // gives "(1,234)". Negatives that round to zero go to the positive section, so they never show
    // "-0.00".
    if (value < 0 && !isZeroAt(a, pos.maxFrac)) {
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            return formatSection(parseSection(parts.at(1)), a);
        return QLatin1Char('-') + formatSection(pos, a);
    }
    return formatSection(pos, a);
}
