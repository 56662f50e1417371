/*
 * Imports the data rows of a worksheet into a table of the built-in schema. ImportSheet checks the
 * request's fixed values and mapped fields against the schema and works out which key columns
 * every row must fill. It reads the keys already stored, then prepares one insert inside a
 * transaction and binds each row's cells after convert has turned them into the target column's
 * type. A refused cell, an empty or repeated key, a failed insert or commit, or a false from the
 * progress callback rolls everything back, so either all rows are committed or none.
 */
#include "TableImport.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlLit.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <optional>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// With 200 the callback sees done = 0, 200, 400 and so on, then (total, total) once more at the
// end.
constexpr int kProgressEvery = 200;  // rows between progress calls

// One column of the insert statement, held in bind order. It is read from sheetColumn, or it takes
// fixed when sheetColumn is -1; caption and heading only feed refusal messages.
struct Target {
    const ColumnDef *def = nullptr;
    int sheetColumn = -1;  // -1: a fixed value
    QString caption, heading;
    QVariant fixed;
};

// A converted value, or the reason it cannot be stored.
struct Converted {
    QVariant value;
    QString refusal;
};

// Callers test refusal for emptiness, so why must not be empty or the null value would be bound as
// a success.
Converted refuse(const QString &why) { return {QVariant(), why}; }

// Removes every U+0000 character from the text before it is bound.
QString noNul(QString s)
{
    s.remove(QChar(0));
    return s;
}

// The column's value for an empty cell: its default for numbers, "" for
// texts (searches compare with '' and like), null for dates.
QVariant emptyValue(const ColumnDef &c)
{
    switch (c.type) {
    case ColumnDef::Int:
    // A default that is not numeric parses to 0, so it behaves like no default; a default of "1"
    // gives 1.
    case ColumnDef::Bool: return c.defaultValue.isEmpty() ? QVariant(0) : QVariant(c.defaultValue.toLongLong());
    case ColumnDef::Double:
    case ColumnDef::Money: return c.defaultValue.isEmpty() ? QVariant(0.0) : QVariant(c.defaultValue.toDouble());
    case ColumnDef::Text:
    case ColumnDef::Memo: return QString(QLatin1String(""));
    default: return QVariant();
    }
}

// Trims the text and drops thousands separators before handing it to Sql::number. Empty text, a
// text Sql::number rejects, or a non-finite double gives nullopt; for example " 1,234.5 " becomes
// 1234.5.
std::optional<double> numberOfText(QString t)
{
    t = t.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    const auto n = Sql::number(t);
    if (!n)
        return std::nullopt;
    bool ok = false;
    const double d = n->toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// yyyy-M-d, yyyy/M/d, yyyy.M.d, yyyy年M月d日, yyyyMMdd, each with an
// optional time of day.
QDateTime dateTimeOfText(const QString &text)
{
    // Groups 2 and 3 hold month and day for the separated forms, and groups 4 and 5 for an
    // eight-digit run split 4+2+2. Groups 6 to 8 are the optional time, after a space or T, with
    // ASCII or full-width colons.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})(?:[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?|(\\d{2})(\\d{2}))(?:[ T]+(\\d{1,2})[:：](\\d{1,2})(?:[:：](\\d{1,2}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const int month = (m.captured(2).isEmpty() ? m.captured(4) : m.captured(2)).toInt();
    const int day = (m.captured(3).isEmpty() ? m.captured(5) : m.captured(3)).toInt();
    const QDate d(m.captured(1).toInt(), month, day);
    // When the seconds are missing, an empty capture converts to 0.
    const QTime t = m.captured(6).isEmpty() ? QTime(0, 0) : QTime(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt());
    // QDate rejects impossible dates such as month 13 or day 31 of a 30-day month, so such texts
    // count as unparsed.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

// Dates are stored as ISO text on the embedded engine (a bare date when
// there is no time of day); the servers take the same text for their types.
QString dateText(const QDateTime &dt, bool dateOnly)
{
    // A midnight time collapses to a bare date even for a DateTime column.
    if (dateOnly || dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Error cells are refused for every column type before any conversion. Date cells given to a
// numeric column leave d empty, so they are refused as not a number.
Converted convert(const WorkbookCell &cell, const ColumnDef &c, bool date1904)
{
    if (cell.kind == WorkbookCell::Error)
        return refuse(S("单元格是错误值 %1").arg(cell.text));
    switch (c.type) {
    case ColumnDef::Text:
    case ColumnDef::Memo: {
        QString s = noNul(cell.displayText());
        if (c.type == ColumnDef::Text)
            s = s.trimmed();
        // Counts code points, so a character outside the BMP uses up one unit of c.size and not
        // two. A size of 0 means no limit.
        const int chars = int(s.toUcs4().size());
        if (c.type == ColumnDef::Text && c.size > 0 && chars > c.size)
            return refuse(S("内容有 %1 个字符，超过了该字段允许的 %2 个字符").arg(chars).arg(c.size));
        return {s, QString()};
    }
    case ColumnDef::Int:
    case ColumnDef::Bool: {
        std::optional<double> d;
        if (cell.kind == WorkbookCell::Number || cell.kind == WorkbookCell::Boolean)
            d = cell.number;
        else if (cell.kind == WorkbookCell::Text && c.type == ColumnDef::Bool) {
            const QString t = cell.text.trimmed().toLower();
            static const QStringList yes = {S("是"), S("√"), QStringLiteral("true"), QStringLiteral("y"), QStringLiteral("yes")};
            static const QStringList no = {S("否"), S("×"), QStringLiteral("false"), QStringLiteral("n"), QStringLiteral("no")};
            // The text was lower-cased first, so "YES" and "True" match. Anything else falls back
            // to numeric text, so "1" and "0" also work.
            if (yes.contains(t))
                d = 1;
            else if (no.contains(t))
                d = 0;
            else
                d = numberOfText(t);
        } else if (cell.kind == WorkbookCell::Text)
            d = numberOfText(cell.text);
        if (c.type == ColumnDef::Bool) {
            // A Bool takes exactly 0 or 1; 2 or 0.5 is refused.
            if (!d || (*d != 0 && *d != 1))
                return refuse(S("“%1”不是“是”或“否”").arg(cell.displayText()));
            return {int(*d), QString()};
        }
        // An Int must be whole and within qint32. For example 3.0 is stored as 3, while 3.5 and
        // 3e9 are refused.
        if (!d || *d != std::floor(*d))
            return refuse(S("“%1”不是整数").arg(cell.displayText()));
        if (*d < std::numeric_limits<qint32>::min() || *d > std::numeric_limits<qint32>::max())
            return refuse(S("“%1”超出了整数的范围").arg(cell.displayText()));
        return {qlonglong(*d), QString()};
    }
    case ColumnDef::Double:
    case ColumnDef::Money: {
        std::optional<double> d;
        if (cell.kind == WorkbookCell::Number)
            d = cell.number;
        else if (cell.kind == WorkbookCell::Text)
            d = numberOfText(cell.text);
        if (!d)
            return refuse(S("“%1”不是数字").arg(cell.displayText()));
        // Magnitudes of 1e15 or more are refused, negative or positive.
        if (std::fabs(*d) >= 1e15)
            return refuse(S("“%1”超出了数字的范围").arg(cell.displayText()));
        return {*d, QString()};
    }
    case ColumnDef::Date:
    case ColumnDef::DateTime: {
        QDateTime dt;
        if (cell.kind == WorkbookCell::Date || cell.kind == WorkbookCell::DateTime)
            dt = cell.dateTime();
        else if (cell.kind == WorkbookCell::Number && cell.number >= 1 && cell.number < 2958466) {
            // A date the sheet shows as a plain number: its serial.
            WorkbookCell asDate = cell;
            asDate.number = WorkbookSerialToDays(cell.number, date1904);
            dt = asDate.dateTime();
        } else if (cell.kind == WorkbookCell::Text)
            dt = dateTimeOfText(cell.text);
        // Years outside 1753 to 9999 are refused, as are texts dateTimeOfText cannot parse.
        if (!dt.isValid() || dt.date().year() < 1753 || dt.date().year() > 9999)
            return refuse(S("“%1”不是日期").arg(cell.displayText()));
        return {dateText(dt, c.type == ColumnDef::Date), QString()};
    }
    default: return refuse(S("该字段不能从 Excel 导入"));
    }
}

// Identity and blob columns are never written by an import.
bool importable(const ColumnDef &c) { return c.type != ColumnDef::Identity && c.type != ColumnDef::Blob; }

}  // namespace

// Bijective base 26, with no zero digit. For 27: c = 28 gives 'B', then c = 1 gives 'A', so "AB";
// 0 gives "A".
QString SheetColumnName(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(char16_t('A' + (c - 1) % 26)));
    return s;
}

ImportOutcome ImportSheet(Database &db, const WorkbookSheet &sheet, const ImportRequest &request, const ImportProgress &progress)
{
    ImportOutcome out;
    // Zeroes stored and returns a copy of out. Every failure path ends here, except cancels, which
    // set Cancelled themselves.
    auto refused = [&out](const QString &m) {
        out.status = ImportOutcome::Refused;
        out.message = m;
        out.stored = 0;
        return out;
    };
    const TableDef *table = Schema::builtin().table(request.table);
    if (!table)
        return refused(S("导入的目标表“%1”不是本程序的数据表，请检查网格风格中该导入的表名。").arg(request.table));

    // Columns by the schema's spelling: nothing from the layout enters the
    // statement unchecked.
    QVector<Target> targets;
    QSet<QString> used;
    // Fixed values take the first bind positions and claim their columns. A layout field with the
    // same name, compared case-insensitively, is then skipped.
    for (const auto &f : request.fixedValues) {
        const ColumnDef *c = table->column(f.first);
        if (!c || !importable(*c))
            return refused(S("表“%1”没有可导入的字段“%2”。").arg(table->name, f.first));
        targets.push_back({c, -1, c->name, QString(), f.second});
        used.insert(c->name.toLower());
    }
    // The first importable layout field, mapped or not. It becomes the required field when the
    // table's only key is an identity.
    const ImportColumn *firstField = nullptr;
    for (const ImportColumn &ic : request.columns) {
        const ColumnDef *c = table->column(ic.field);
        if (!c)
            return refused(S("字段“%1”（%2）不是表“%3”的字段，请检查网格风格中该导入的字段名。").arg(ic.field, ic.caption, table->name));
        if (!importable(*c))
            continue;  // the engine gives identities; pictures are not in sheets
        if (!firstField)
            firstField = &ic;
        // Unmapped fields are dropped, and when two fields name one column the first mapping wins.
        if (ic.sheetColumn < 0 || used.contains(c->name.toLower()))
            continue;
        used.insert(c->name.toLower());
        targets.push_back({c, ic.sheetColumn, ic.caption, ic.heading, QVariant()});
    }
    // Fixed values alone are refused; at least one target must read the sheet.
    bool anyRead = false;
    for (const Target &t : targets)
        anyRead = anyRead || t.sheetColumn >= 0;
    if (!anyRead)
        return refused(S("没有一个字段对应到工作表第一行的标题，请先设置字段映射。"));

    // The fields a row cannot lack: the table's keys, or for a table keyed
    // by its identity the layout's first field.
    QStringList keyNames;
    // Identity keys are left out because the engine fills them.
    for (const QString &k : table->keyFields())
        if (table->column(k) && table->column(k)->type != ColumnDef::Identity)
            keyNames << k;
    if (keyNames.isEmpty() && firstField)
        keyNames << table->column(firstField->field)->name;
    QVector<int> keyTargets;
    for (const QString &k : keyNames) {
        int at = -1;
        // Target names are unique, so at most one matches. The caption in the refusal comes from
        // the layout field of that name, when there is one.
        for (int i = 0; i < targets.size(); ++i)
            if (targets[i].def->name.compare(k, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0) {
            QString caption = k;
            for (const ImportColumn &ic : request.columns)
                if (ic.field.compare(k, Qt::CaseInsensitive) == 0)
                    caption = ic.caption;
            return refused(S("“%1”没有对应的 Excel 列：每条数据都必须有%1。").arg(caption));
        }
        keyTargets << at;
    }

    QStringList cols, marks;
    for (const Target &t : targets) {
        cols << t.def->name;
        marks << QStringLiteral("?");
    }
    // Names come from the schema's spelling, and values go in only through placeholders.
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(table->name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    // Keys already stored, so that a repeated one is named before the engine refuses it.
    QSet<QString> keys;
    {
        QStringList keyCols;
        for (int k : keyTargets)
            keyCols << targets[k].def->name;
        // keyCols is never empty here. keyNames is empty only when firstField is null, and then no
        // target reads the sheet, so the request was refused above.
        auto q = db.select(QStringLiteral("select %1 from %2").arg(keyCols.join(QLatin1Char(',')), table->name));
        if (!q)
            return refused(S("无法读取表“%1”：%2").arg(table->name, db.lastError()));
        while (q->next()) {
            QStringList parts;
            for (int i = 0; i < keyCols.size(); ++i)
                parts << q->value(i).toString();
            // Parts are joined with U+001F, so the pairs ("a,b", "c") and ("a", "b,c") give
            // different keys.
            keys.insert(parts.join(QChar(0x1f)));
        }
    }
    QHash<QString, int> keyRows;  // key -> sheet row that brought it

    // The import is refused while the database is saving, as well as when no transaction starts.
    if (db.isSaving() || !db.transaction())
        return refused(S("无法开始数据库事务：%1").arg(db.lastError()));
    QSqlQuery q(db.handle());
    if (!q.prepare(insert)) {
        const QString e = q.lastError().text();
        db.rollback();
        return refused(S("无法准备插入语句：%1").arg(e));
    }
    // The prepared query is finished before the rollback.
    auto fail = [&](const QString &m) {
        q.finish();
        db.rollback();
        return refused(m);
    };

    // Row 0 holds the headings, so a sheet of one row or none gives 0.
    const int total = qMax(0, sheet.rowCount() - 1);
    const WorkbookCell emptyCell;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        if (progress && (r - 1) % kProgressEvery == 0 && !progress(r - 1, total)) {
            q.finish();
            db.rollback();
            out.status = ImportOutcome::Cancelled;
            out.stored = 0;
            out.message = S("导入已取消，没有存入任何数据。");
            return out;
        }
        // Only read columns count, so a row whose mapped cells are all empty is counted in
        // skippedEmpty and not stored, whatever the fixed values are.
        bool any = false;
        for (const Target &t : targets)
            if (t.sheetColumn >= 0) {
                const WorkbookCell *c = sheet.cell(r, t.sheetColumn);
                any = any || (c && !c->isEmpty());
            }
        if (!any) {
            ++out.skippedEmpty;
            continue;
        }
        // Sheet rows are numbered from 1, so r = 1 is reported as row 2.
        const QString where = S("第 %1 行").arg(r + 1);
        for (int i = 0; i < targets.size(); ++i) {
            const Target &t = targets[i];
            if (t.sheetColumn < 0) {
                q.bindValue(i, t.fixed);
                continue;
            }
            const WorkbookCell *c = sheet.cell(r, t.sheetColumn);
            if (!c || c->isEmpty()) {
                // An empty text key becomes "" and is refused below. An empty numeric key takes
                // its default (0 when there is none) and passes.
                q.bindValue(i, emptyValue(*t.def));
                continue;
            }
            const Converted v = convert(*c, *t.def, sheet.date1904);
            if (!v.refusal.isEmpty())
                return fail(S("%1 %2 列“%3”（%4）：%5。")
                                .arg(where, SheetColumnName(t.sheetColumn), t.heading, t.caption, v.refusal));
            q.bindValue(i, v.value);
        }
        QStringList keyParts;
        for (int k : keyTargets) {
            const Target &t = targets[k];
            // Key parts are read back from the bound, converted values, so they compare in the
            // same text form as the stored keys.
            const QString v = q.boundValue(k).toString();
            if (v.isEmpty())
                return fail(S("%1 %2 列“%3”（%4）为空：每条数据都必须有%4。")
                                .arg(where, SheetColumnName(t.sheetColumn), t.heading, t.caption));
            keyParts << v;
        }
        const QString key = keyParts.join(QChar(0x1f));
        const QString keyText = keyParts.join(QLatin1Char(','));
        const QString keyCaption = targets[keyTargets[0]].caption;
        // A repeat inside the sheet names the earlier row, again numbered from 1.
        if (keyRows.contains(key))
            return fail(S("%1的%2“%3”与第 %4 行重复。").arg(where, keyCaption, keyText).arg(keyRows.value(key) + 1));
        if (keys.contains(key))
            return fail(S("%1的%2“%3”已经存在。").arg(where, keyCaption, keyText));
        keyRows.insert(key, r);
        if (!q.exec())
            return fail(S("%1 无法存入数据库：%2").arg(where, q.lastError().text()));
        ++out.stored;
    }
    // This last (total, total) call can still cancel, and then nothing is kept.
    if (progress && !progress(total, total)) {
        q.finish();
        db.rollback();
        out.status = ImportOutcome::Cancelled;
        out.stored = 0;
        out.message = S("导入已取消，没有存入任何数据。");
        return out;
    }
    q.finish();
    // After a failed commit the outcome is Refused, and stored is reset to 0.
    if (!db.commit()) {
        const QString e = db.lastError();
        db.rollback();
        return refused(S("无法提交导入的数据：%1").arg(e));
    }
    out.status = ImportOutcome::Stored;
    return out;
}
