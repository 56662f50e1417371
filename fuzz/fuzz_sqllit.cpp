// The literal helpers: whatever the text, a quoted literal is one literal
// that reads back as the text, and a typed number is either refused or a
// plain decimal.
#include "core/SqlLit.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The text a quoted literal stands for; false when it is not one literal.
bool unquote(const QString &lit, QString &out)
{
    if (lit.size() < 2 || lit.front() != QLatin1Char('\'') || lit.back() != QLatin1Char('\''))
        return false;
    out.clear();
    for (qsizetype i = 1; i < lit.size() - 1; ++i) {
        if (lit.at(i) == QLatin1Char('\'')) {
            if (i + 1 >= lit.size() - 1 || lit.at(i + 1) != QLatin1Char('\''))
                return false;
            ++i;
        }
        out += lit.at(i);
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString back, want = text;
    want.remove(QChar(0));
    check(unquote(Sql::quoted(text), back) && back == want);

    if (const auto n = Sql::number(text)) {
        bool ok = false;
        n->toDouble(&ok);
        check(ok && !n->contains(QLatin1Char('\'')) && !n->contains(QLatin1Char(';')));
    }
    if (const auto i = Sql::integer(text))
        check(Sql::number(qlonglong(*i)) == QString::number(*i));

    const QString like = Sql::likeContains(QStringLiteral("F"), text);
    const qsizetype open = like.indexOf(QLatin1Char('\''));
    const qsizetype close = like.lastIndexOf(QStringLiteral("' escape '!'"));
    check(open > 0 && close > open && unquote(like.mid(open, close - open + 1), back));
    Sql::likePrefix(QStringLiteral("F"), text);

    // Display formats typed into grid layouts.
    const qsizetype cut = text.indexOf(QChar(0x7c));
    if (cut >= 0) {
        bool ok = false;
        const double v = text.mid(cut + 1).toDouble(&ok);
        FormatFloat(text.left(cut), ok ? v : 1234.5);
    }
    return 0;
}
