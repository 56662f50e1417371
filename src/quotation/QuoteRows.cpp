/*
 * Turns the rows of a quotation back into SQL. QuoteLiteral renders one value by its column type,
 * and insertRow builds an insert for a whole row with chosen columns overridden. StoreQuoteCopy
 * uses both inside one DocumentSave to write a new header and its item lines from an existing
 * document. Picture columns never travel as literals: after each item insert they are copied
 * across by a subquery on the source row.
 */
#include "QuoteRows.h"

#include "core/Database.h"
#include "core/DocumentSave.h"
#include "core/BusinessDate.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"

#include <QHash>
#include <QStringList>

QString QuoteLiteral(const ColumnDef &c, const QVariant &v)
{
    // Numeric kinds turn an empty value into 0, so a null Int gives the literal of 0 and a null
    // Money that of 0.0. Date kinds write an empty value as the word null. Text, Memo and Blob
    // fall through to the quoted string after the switch.
    switch (c.type) {
    case ColumnDef::Identity:
    case ColumnDef::Int:
    case ColumnDef::Bool: return Sql::number(v.isNull() ? qlonglong(0) : v.toLongLong());
    case ColumnDef::Double:
    case ColumnDef::Money: return Sql::number(v.isNull() ? 0.0 : v.toDouble());
    case ColumnDef::Date: return v.isNull() ? QStringLiteral("null") : Sql::date(v.toDate(), db().dialect());
    case ColumnDef::DateTime: return v.isNull() ? QStringLiteral("null") : Sql::dateTime(v.toDateTime(), db().dialect());
    case ColumnDef::Text:
    case ColumnDef::Memo:
    case ColumnDef::Blob: break;
    }
    return Sql::quoted(v.toString());
}

namespace {
// "Insert into T (cols) values(...)" for one row of rs, with overrides.
QString insertRow(const TableDef &t, const RecordSet &rs, int row, const QHash<QString, QVariant> &set)
{
    QStringList cols, vals;
    for (const ColumnDef &c : t.columns) {
        // Identity columns are left to the database and Blob columns cannot be written as
        // literals, so both are skipped. An override wins even when it holds a null QVariant, so
        // QuoVDate set to none in StoreQuoteCopy becomes null in the statement.
        if (c.type == ColumnDef::Identity || c.type == ColumnDef::Blob)
            continue;
        cols << c.name;
        vals << QuoteLiteral(c, set.contains(c.name) ? set.value(c.name) : rs.value(row, c.name));
    }
    return QStringLiteral("Insert into ") + t.name + QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values(")
           + vals.join(QLatin1Char(',')) + QLatin1Char(')');
}
}  // namespace

bool StoreQuoteCopy(const QString &source, const QString &flag, int rule, TgsRecNo &recNo, QString &number)
{
    const TableDef *quo = Schema::builtin().table(QStringLiteral("TQuo"));
    RecordSet head;
    head.setTable(QStringLiteral("TQuo"));
    if (!head.open(QStringLiteral("select * from TQuo where QuoACode=") + Sql::quoted(source))) {
        Msg::dbError(head.lastError());
        return false;
    }
    if (head.rowCount() == 0) {
        Msg::info(QStringLiteral("当前单据尚未保存，不能复制！"));
        return false;
    }
    const QDateTime business = BusinessDate::orNow();
    // The business date feeds both the numbering rule, through recNo.billDate, and QuoDate below,
    // where it is cut to midnight.
    recNo.billDate = business;
    QString error;
    number.clear();
    if (!NewBillNoById(recNo, rule, number, &error)) {
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
        return false;
    }
    const QVariant none;
    const QHash<QString, QVariant> header = {
        {QStringLiteral("QuoFlag"), flag},
        {QStringLiteral("QuoACode"), number},
        {QStringLiteral("QuoSCode"), QString()},
        {QStringLiteral("QuoDate"), QDateTime(business.date(), QTime(0, 0))},
        {QStringLiteral("QuoVDate"), none},
        {QStringLiteral("QuoBDate"), none},
        {QStringLiteral("QuoEDate"), none},
        {QStringLiteral("QuoMaker"), loginState().operatorName},
        {QStringLiteral("Auditer"), QString()},
        {QStringLiteral("AuditDate"), none},
        {QStringLiteral("QuoUpDateMen"), QString()},
        {QStringLiteral("QuoUpDateDate"), none},
    };
    DocumentSave save(db());
    bool ok = save.exec(insertRow(*quo, head, 0, header));
    // Items only: components and charges stay with the source.
    if (const TableDef *quos = Schema::builtin().table(QStringLiteral("TQuos")); ok && quos) {
        RecordSet items;
        items.setTable(QStringLiteral("TQuos"));
        if (!items.open(QStringLiteral("select * from TQuos where QuosACode=") + Sql::quoted(source)
                        + QStringLiteral(" and ItemID=0 order by QuosShowID,QuosItemID"))) {
            Msg::dbError(items.lastError());
            return false;
        }
        const QHash<QString, QVariant> line = {{QStringLiteral("QuosACode"), number}, {QStringLiteral("ItemID"), 0}};
        // Pictures are no literals: the database copies them from the source row.
        QStringList pictures;
        for (const ColumnDef &c : quos->columns)
            if (c.type == ColumnDef::Blob)
                pictures << c.name;
        // Rows go in QuosShowID, QuosItemID order, so the copies keep the source order, and the
        // loop stops at the first failed statement.
        for (int r = 0; ok && r < items.rowCount(); ++r) {
            ok = save.exec(insertRow(*quos, items, r, line));
            if (!ok || pictures.isEmpty())
                continue;
            // The new row's id is taken as the highest QuosItemID under the new number, which is
            // the insert just made. Each Blob column is then set from the source row found by that
            // row's own QuosItemID.
            const QVariant copy = db().scalar(QStringLiteral("select max(QuosItemID) from TQuos where QuosACode=") + Sql::quoted(number));
            if (!copy.isValid()) {
                ok = save.abort(db().lastError());
                break;
            }
            QStringList sets;
            for (const QString &c : pictures)
                sets << c + QStringLiteral("=(select s.") + c + QStringLiteral(" from TQuos s where s.QuosItemID=")
                            + Sql::number(items.value(r, QStringLiteral("QuosItemID")).toLongLong()) + QLatin1Char(')');
            ok = save.exec(QStringLiteral("update TQuos set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where QuosItemID=")
                           + Sql::number(copy.toLongLong()));
        }
    }
    // Nothing is committed unless every statement succeeded; otherwise the save's last error is
    // shown and false returned.
    if (!ok || !save.commit()) {
        Msg::dbError(save.lastError());
        return false;
    }
    return true;
}
