/*
 * Splits SQL typed by a person into statements and sorts them into those that only read and those
 * that may change something. scan() walks a text once, cutting it into code runs and runs that are
 * not code (quoted strings and names, bracketed names, comments, dollar-quoted bodies). split()
 * and words() both drive scan() with a callback, so they agree on where literals end. isQuery()
 * and isTransactionControl() judge a statement only from the word list of words(). Nothing is kept
 * between calls.
 */
#include "SqlScript.h"

#include <QSet>

namespace SqlScript {

namespace {

// Calls piece(begin, end, code) for each run of the text; code runs are those
// outside literals and comments. split() and words() share it so that both
// read a text the same way.
template <class F>
void scan(const QString &s, F &&piece)
{
    // codeStart marks where the current code run began; flushCode reports it just before each run
    // that is not code.
    const int n = int(s.size());
    int i = 0, codeStart = 0;
    auto flushCode = [&](int end) {
        if (end > codeStart)
            piece(codeStart, end, true);
    };
    while (i < n) {
        const QChar c = s.at(i);
        int end = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Doubled closing quotes stand for the character itself.
            int j = i + 1;
            // Skips doubled quotes, so 'it''s' is one literal. A quote that is never closed runs
            // to the end of the text.
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            end = qMin(j + 1, n);
        } else if (c == QLatin1Char('[')) {
            // A bracketed name ends at the first ']'; no doubling is handled here.
            const int j = s.indexOf(QLatin1Char(']'), i + 1);
            end = j < 0 ? n : j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // A line comment stops before its newline, so the newline stays in the code that
            // follows.
            const int j = s.indexOf(QLatin1Char('\n'), i);
            end = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int j = s.indexOf(QStringLiteral("*/"), i + 2);
            end = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('$')) {
            // PostgreSQL's dollar quoting: $tag$ ... $tag$.
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            // Matches $$ or $tag$ but not a parameter such as $1. A missing closing tag runs to
            // the end. A '$' with no second '$' leaves end at -1 and stays code.
            if (j < n && s.at(j) == QLatin1Char('$') && !(j > i + 1 && s.at(i + 1).isDigit())) {
                const QString tag = s.mid(i, j - i + 1);
                const int k = s.indexOf(tag, j + 1);
                end = k < 0 ? n : k + int(tag.size());
            }
        }
        // An ordinary character stays in the running code piece.
        if (end < 0) {
            ++i;
            continue;
        }
        flushCode(i);
        piece(i, end, false);
        i = end;
        codeStart = end;
    }
    flushCode(n);
}

bool isComment(const QString &s, int begin)
{
    // Tells comments apart from literals among the runs that are not code.
    return s.mid(begin, 2) == QLatin1String("--") || s.mid(begin, 2) == QLatin1String("/*");
}

}  // namespace

QStringList split(const QString &text)
{
    QStringList out;
    QString current;
    bool hasContent = false;  // something other than blanks and comments
    auto finish = [&] {
        const QString t = current.trimmed();
        if (hasContent && !t.isEmpty())
            out << t;
        current.clear();
        hasContent = false;
    };
    scan(text, [&](int b, int e, bool code) {
        if (!code) {
            // Literals and comments are kept in the statement text. Only literals count as
            // content, so "select 1; -- done" yields just "select 1".
            current += QStringView(text).mid(b, e - b);
            if (!isComment(text, b))
                hasContent = true;
            return;
        }
        for (int i = b; i < e; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char(';')) {
                finish();
                continue;
            }
            if (!c.isSpace())
                hasContent = true;
            current += c;
        }
    });
    // The last statement needs no closing ';'.
    finish();
    return out;
}

QStringList words(const QString &statement)
{
    QStringList out;
    scan(statement, [&](int b, int e, bool code) {
        if (!code) {
            // A literal stands between words; comments vanish.
            if (!isComment(statement, b))
                out << QStringLiteral("'");
            return;
        }
        QString w;
        // The extra pass with a blank at i == e flushes a word that runs to the end of the piece.
        for (int i = b; i <= e; ++i) {
            const QChar c = i < e ? statement.at(i) : QChar(QLatin1Char(' '));
            if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
                w += c;
                continue;
            }
            if (!w.isEmpty())
                out << w.toUpper();
            w.clear();
            // Punctuation becomes one-character words: "a.b=1" gives A . B = 1.
            if (!c.isSpace() && i < e)
                out << QString(c);
        }
    });
    return out;
}

bool isQuery(const QString &statement)
{
    QStringList w = words(statement);
    // Strips leading parentheses so that "(select ...)" is judged by its select.
    while (!w.isEmpty() && w.first() == QLatin1String("("))
        w.removeFirst();
    if (w.isEmpty())
        return false;
    // Any of these words anywhere makes the statement changing. That catches "select ... into t",
    // "select nextval(...)" and a with clause holding a delete.
    static const QSet<QString> changing{
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),   QStringLiteral("DELETE"), QStringLiteral("MERGE"),
        QStringLiteral("INTO"),   QStringLiteral("CREATE"),   QStringLiteral("DROP"),   QStringLiteral("ALTER"),
        QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("REPLACE"),
        QStringLiteral("ATTACH"), QStringLiteral("DETACH"), QStringLiteral("ANALYZE"), QStringLiteral("SETVAL"),
        QStringLiteral("NEXTVAL"), QStringLiteral("LOCK")};
    const QString first = w.first();
    static const QSet<QString> reading{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
                                       QStringLiteral("TABLE"), QStringLiteral("SHOW"), QStringLiteral("EXPLAIN"),
                                       QStringLiteral("PRAGMA")};
    // Only a known reading word may open a query; anything else counts as changing.
    if (!reading.contains(first))
        return false;
    for (const QString &x : w)
        if (changing.contains(x))
            return false;
    // A pragma with a value sets it.
    if (first == QLatin1String("PRAGMA") && w.contains(QStringLiteral("=")))
        return false;
    return true;
}

bool isTransactionControl(const QString &statement)
{
    const QStringList w = words(statement);
    if (w.isEmpty())
        return false;
    static const QSet<QString> control{QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"),
                                       QStringLiteral("START"),    QStringLiteral("END"),     QStringLiteral("SAVEPOINT"),
                                       QStringLiteral("RELEASE"),  QStringLiteral("ABORT"),   QStringLiteral("VACUUM")};
    // Only the first word is looked at. VACUUM is listed because it cannot run inside a
    // transaction.
    return control.contains(w.first());
}

}  // namespace SqlScript
