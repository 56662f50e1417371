/*
 * Writes an amount in Chinese capital numerals. fenDigits turns the amount into the digits of its
 * whole fen, rounded half to even. MoneyToChineseCapitals walks those digits from the fen upwards,
 * prepending each digit and its unit and folding zero runs into one 零; it places 元 and 万 by
 * testing the unrounded amount. AmountToChineseCapitals picks by currency text between that
 * result, that result behind the currency name, or a whole part followed by 点 and decimal digits.
 */
#include "MoneyText.h"

#include <QStringList>

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace {
// Integer part of the amount divisible by m (m a power of ten).
bool divisible(long double whole, long double m) { return std::fmod(whole, m) == 0.0L; }

QString fenDigits(long double amount)
{
    // Extended precision, ties to the even integer (the default rounding mode).
    const int mode = std::fegetround();
    // Forcing the nearest mode sends a tie to the even fen: 0.125 is 12.5 fen and gives "12". The
    // caller's mode is put back right after.
    std::fesetround(FE_TONEAREST);
    const long double fen = std::nearbyint(amount * 100.0L);
    std::fesetround(mode);
    // Below 9e18 the fen count fits a qint64; a larger one is printed by snprintf with no
    // decimals.
    if (fen < 9.0e18L)
        return QString::number(static_cast<qint64>(fen));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0Lf", fen);
    return QString::fromLatin1(buf);
}
}  // namespace

QString MoneyToChineseCapitals(double value)
{
    if (!std::isfinite(value))
        return QString();
    QString prefix;
    long double amount = value;
    // -0.0 compares as >= 0, so negative zero gets no （负）.
    if (!(amount >= 0)) {
        prefix = QStringLiteral("（负）");
        amount = -amount;
    }
    QString digits = fenDigits(amount);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    // The yuan-unit tests look at the amount before rounding.
    const long double whole = std::floor(amount);
    const long double wan = std::floor(amount / 10000.0L);
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

    const int n = digits.size();
    // p counts from the fen digit: 0 分, 1 角, 2 元, 3 拾 to 6 万, 7 十万, 10 亿, 11 十亿. For 1005 the
    // digits are "100500", so digitAt(2) is 5 and digitAt(5) is 1.
    auto digitAt = [&](int p) { return digits.at(n - 1 - p).digitValue(); };
    QString r;
    // Starting as if a zero was just written keeps trailing zero 分 and 角 silent. In the loop, a
    // zero after a nonzero digit writes one 零, and the rest of that run writes nothing.
    bool zero = digitAt(0) == 0;
    for (int p = 0; p < n; ++p) {
        const int d = digitAt(p);
        if (d != 0) {
            switch (p) {
            case 0: r.prepend(QStringLiteral("分")); break;
            case 1: r.prepend(QStringLiteral("角")); break;
            case 2: r.prepend(QStringLiteral("元")); break;
            case 3: case 4: case 5: case 6: {
                static const long double mods[] = {10.0L, 100.0L, 1000.0L, 10000.0L};
                static const QString units[] = {QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("万")};
                // Position 2 writes 元 only for a nonzero units digit, so here the highest digit
                // takes 元 when all lower yuan digits are zero: 1000 gives 壹仟元, while 1005 gives
                // 壹仟零伍元.
                if (divisible(whole, mods[p - 3]))
                    r.prepend(QStringLiteral("元"));
                r.prepend(units[p - 3]);
                break;
            }
            case 7:
                // A zero 万 digit has written no 万, so this digit carries 拾万: 100000 gives 壹拾万元,
                // and 150000 gives 壹拾伍万元.
                if (digitAt(6) != 0) {
                    r.prepend(QStringLiteral("拾"));
                } else {
                    if (divisible(whole, 100000.0L))
                        r.prepend(QStringLiteral("元"));
                    r.prepend(QStringLiteral("拾万"));
                }
                break;
            case 8:
                if (digitAt(7) != 0 && digitAt(6) != 0) {
                    r.prepend(QStringLiteral("佰"));
                } else {
                    if (divisible(whole, 1000000.0L))
                        r.prepend(QStringLiteral("元"));
                    // 万 is written once, by the lowest nonzero digit of its group. wan divisible
                    // by 100 means the 十万 and 万 digits are both zero.
                    if (divisible(wan, 100.0L))
                        r.prepend(QStringLiteral("万"));
                    r.prepend(QStringLiteral("佰"));
                }
                break;
            case 9:
                if (digitAt(8) != 0 && digitAt(7) != 0 && digitAt(6) != 0) {
                    r.prepend(QStringLiteral("仟"));
                } else {
                    if (divisible(whole, 10000000.0L))
                        r.prepend(QStringLiteral("元"));
                    if (divisible(wan, 1000.0L))
                        r.prepend(QStringLiteral("万"));
                    r.prepend(QStringLiteral("仟"));
                }
                break;
            case 10:
                if (divisible(whole, 100000000.0L))
                    r.prepend(QStringLiteral("元"));
                r.prepend(QStringLiteral("亿"));
                break;
            case 11:
                if (digitAt(10) != 0) {
                    r.prepend(QStringLiteral("拾"));
                } else {
                    if (divisible(whole, 1000000000.0L))
                        r.prepend(QStringLiteral("元"));
                    r.prepend(QStringLiteral("拾亿"));
                }
                break;
            default: break;  // no unit from 百亿 upwards
            }
        }
        if (d == 0) {
            if (!zero)
                r.prepend(QStringLiteral("零"));
            zero = true;
        } else {
            r.prepend(numerals.at(d));
            zero = false;
        }
    }
    // 10.5 traces to 壹拾元零伍角, which contains 角 and so gets no 整.
    if (r.contains(QStringLiteral("角")) || r.contains(QStringLiteral("分")))
        return prefix + r;
    return prefix + r + QStringLiteral("整");
}

QString AmountToChineseCapitals(double value, const QString &currency)
{
    const QString coin = currency.trimmed();
    static const QStringList renminbi = {QStringLiteral("人民币"), QStringLiteral("RMB"), QStringLiteral("CNY"), QStringLiteral("元")};
    if (coin.isEmpty() || renminbi.contains(coin, Qt::CaseInsensitive))
        return MoneyToChineseCapitals(value);
    if (!std::isfinite(value))
        return QString();
    if (coin.endsWith(QStringLiteral("元")))
        return coin + MoneyToChineseCapitals(value);
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const QString sign = value < 0 ? QStringLiteral("（负）") : QString();
    // Padding to three digits leaves at least one whole digit: 0.05 gives "5", then "005", whole
    // "0" and cents "05".
    const QString fen = fenDigits(std::fabs(static_cast<long double>(value))).rightJustified(3, QLatin1Char('0'));
    const QString whole = fen.left(fen.size() - 2), cents = fen.right(2);
    // The whole part has no 角 or 分, so its capitals end in 元整, which is cut: 123 gives 壹佰贰拾叁.
    QString text = whole == QLatin1String("0") ? QStringLiteral("零") : MoneyToChineseCapitals(whole.toDouble());
    if (text.endsWith(QStringLiteral("元整")))
        text.chop(2);
    QString decimals;
    for (QChar c : cents)
        decimals += numerals.at(c.digitValue());
    // Trailing zero decimals are dropped: 0.40 gives 点肆, and with no decimals 点 is left out.
    while (decimals.endsWith(QStringLiteral("零")))
        decimals.chop(1);
    return coin + sign + text + (decimals.isEmpty() ? QString() : QStringLiteral("点") + decimals);
}
