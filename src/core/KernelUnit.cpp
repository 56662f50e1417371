/*
 * Authority checks, tips, record tests, document numbering, options and operator lookups, each
 * built as SQL text on the shared connection db(). The operator and role come from loginState().
 * heldCondition gives the grant filter used by both CheckAuthority and HeldAuthorities. NewBillNo
 * and NewBillNoById share makeNumber: it loads one DicBill rule into the holder, scans the numbers
 * already stored in the rule's table, and builds the next number from the rule's prefixes, date
 * format and serial length.
 */
#include "KernelUnit.h"

#include "AuthorityScope.h"

#include "Cipher.h"
#include "Database.h"
#include "LoginState.h"
#include "Messages.h"

#include <QRegularExpression>
#include <QSqlRecord>

// The grants of the operator and of his role while the role is enabled: it
// may be disabled after the operator logged in.
static QString heldCondition(Database &d)
{
    const LoginState &ls = loginState();
    // The text begins with " and", so it can only be appended to a statement that already has a
    // where clause. A grant counts only when Authoritied is above 1 and it belongs to the
    // operator's code or to his role's code.
    return QStringLiteral(" and Authoritied>1 and ") + QStringLiteral(" (UserCode=") + Sql::quoted(ls.operatorCode)
        + QStringLiteral(" or UserCode in (select OperatorCode from DicOperator where OperatorCode=") + Sql::quoted(ls.roleCode)
        + QStringLiteral(" and OperatorType=") + Sql::quoted(QStringLiteral("角色")) + QStringLiteral(" and OperatorEnabled=")
        + d.litBool(true) + QStringLiteral("))");
}

bool CheckAuthority(const QString &code, bool announce)
{
    Database &d = db();
    const LoginState &ls = loginState();
    const QString sql = QStringLiteral("select AuthorityName from DicAuthoritys where  AuthorityCode =") + Sql::quoted(code)
        + heldCondition(d);
    auto q = d.select(sql);
    // A failed lookup is shown and counted as refused, so the action does not run.
    if (!q) {
        Msg::dbError(d.lastError());
        return true;
    }
    const bool held = q->next();
    // Some drivers allow one open result per connection: finish it before the insert.
    q.reset();
    if (held) {
        if (announce) {
            // Local time to the second; a stamp at midnight is stored as the bare
            // date so that a search for that day finds it.
            QDateTime now = QDateTime::currentDateTime();
            // Clearing the milliseconds keeps the stamp to whole seconds.
            now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            const QString stamp = Sql::dateTime(now, Dialect::SqlServer);
            if (!d.exec(QStringLiteral("Insert into SysLog (LogDate,LogOCode,LogOName,LogODept,LogACode) values(")
                        + stamp + QLatin1Char(',') + Sql::quoted(ls.operatorCode) + QLatin1Char(',')
                        + Sql::quoted(ls.operatorName) + QLatin1Char(',') + Sql::quoted(ls.operatorDept) + QLatin1Char(',')
                        + Sql::quoted(code) + QLatin1Char(')'))) {
                // The action does not run when its log entry cannot be written.
                Msg::dbError(d.lastError());
                return true;
            }
        }
        // false means allowed; it is reached only when the grant was found and, for an announced
        // check, the log row was written.
        return false;
    }
    if (announce)
        Msg::info(QStringLiteral("您没有该操作权限，请联系管理员！"));
    return true;
}

QSet<QString> HeldAuthorities(const QStringList &codes, bool *ok)
{
    QSet<QString> held;
    if (ok)
        *ok = true;
    // An empty list gives an empty set with ok left true, and no query is run.
    if (codes.isEmpty())
        return held;
    Database &d = db();
    QStringList quoted;
    for (const QString &c : codes)
        quoted << Sql::quoted(c);
    auto q = d.select(QStringLiteral("select distinct AuthorityCode from DicAuthoritys where AuthorityCode in (")
                      + quoted.join(QLatin1Char(',')) + QLatin1Char(')') + heldCondition(d));
    // On failure the set is empty, just as when nothing is held, so only ok tells the two apart.
    if (!q) {
        if (ok)
            *ok = false;
        return held;
    }
    while (q->next())
        held.insert(q->value(0).toString());
    return held;
}

QString PactWarningScope(const QString &operatorName)
{
    const QString me = Sql::quoted(operatorName);
    // A warning row passes when it is flagged for everyone or when the operator is its quotation's
    // maker, its own maker or its department man; the result is wrapped in brackets so it can be
    // joined with and.
    return QStringLiteral("(TPactWarning.PwOverAll=") + db().litBool(true) + QStringLiteral(" or TQuo.QuoMaker=") + me
           + QStringLiteral(" or TPactWarning.PwMaker=") + me + QStringLiteral(" or TPactWarning.PwDeptMen=") + me + QLatin1Char(')');
}

QStringList GetTipsText(const QString &tipsType)
{
    QStringList out;
    auto q = db().select(QStringLiteral("select * from DicTips where TipsType =") + Sql::quoted(tipsType));
    if (!q) {
        Msg::dbError(db().lastError());
        return out;
    }
    // The column is found by name, because the query selects every column.
    const int col = q->record().indexOf(QStringLiteral("TipsMsg"));
    while (q->next())
        out << q->value(col).toString();
    return out;
}

bool RecordExists(const QString &table, const QString &column, const QString &value)
{
    // The table and column go in as names and only the value is quoted; the first matching row is
    // enough.
    auto q = db().select(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" =")
                         + Sql::quoted(value));
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    return q->next();
}

QString BillDatePart(int format, const QDateTime &date)
{
    // Slot 0 is empty, so a rule's format number indexes the array directly: format 4 gives
    // "yyMMdd" and format 8 gives "yyMM".
    static const char *formats[] = {"", "yyyy-MM-dd", "yyyyMMdd", "yy-MM-dd", "yyMMdd", "yyyy-MM", "yyyyMM", "yy-MM", "yyMM"};
    if (format < 1 || format > 8 || !date.isValid())
        return QString();
    return date.toString(QLatin1String(formats[format]));
}

static bool makeNumber(TgsRecNo &h, const QString &ruleSql, bool byId, QString &number, QString *error)
{
    Database &d = db();
    // number is cleared first, so every failure returns with it empty.
    number.clear();
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    // A rule that cannot be read leaves the holder empty (the date stays the caller's).
    const QDateTime billDate = h.billDate;
    // The holder is reset before reading, so fields from an earlier rule never mix with this one;
    // only the caller's date survives.
    h = TgsRecNo();
    h.billDate = billDate;
    auto rule = d.select(ruleSql);
    if (!rule)
        return fail(d.lastError());
    // Only the first rule row is read; NewBillNo orders them by BillID.
    if (!rule->next())
        return fail(QStringLiteral("找不到单据编号规则，无法生成单号。"));
    const QSqlRecord r = rule->record();
    auto text = [&](const char *f) { return rule->value(r.indexOf(QLatin1String(f))).toString(); };
    auto integer = [&](const char *f) { return rule->value(r.indexOf(QLatin1String(f))).toInt(); };
    h.billCaption = text("BillCaption");
    h.prefix1 = text("BillPrefix1");
    h.prefix2 = text("BillPrefix2");
    h.digital = integer("BillDigital");
    h.dateFormat = integer("BillDateLenght");
    h.numLength = integer("BillNumLenght");
    h.tableName = text("BillTableName");
    h.recNoField = text("BillRecNoField");
    rule.reset();

    // Table and column names go into the statement as names: a rule must
    // name them plainly, or it could make the statement do something else.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(h.tableName).hasMatch() || !plainName.match(h.recNoField).hasMatch())
        return fail(QStringLiteral("单据编号规则“%1”的表格名“%2”或编号字段“%3”无效，无法生成单号。")
                        .arg(h.billCaption, h.tableName, h.recNoField));

    // Prefix1 "Q" and prefix2 "A" give "Q-A"; when one of them is empty the other is used alone.
    QString prefix;
    if (!h.prefix1.isEmpty())
        prefix = h.prefix1;
    if (prefix.isEmpty())
        prefix = h.prefix2;
    else if (!h.prefix2.isEmpty())
        prefix += QLatin1Char('-') + h.prefix2;

    QString sql = QStringLiteral("select ") + h.recNoField + QStringLiteral(" from ") + h.tableName;
    // By rule number, only the numbers containing prefix2 are scanned; with an empty prefix2 the
    // pattern matches every number.
    if (byId)
        sql += QStringLiteral(" where ") + h.recNoField + QStringLiteral(" like ")
            + Sql::quoted(QLatin1Char('%') + h.prefix2 + QLatin1Char('%'));
    auto q = d.select(sql);
    if (!q)
        return fail(d.lastError());
    qlonglong highest = 0;
    while (q->next()) {
        if (q->value(0).isNull())
            continue;
        const QString no = q->value(0).toString();
        // The serial is the text after the last '-', or the whole number when it has none. One
        // serial that is not an integer stops the numbering instead of being skipped.
        const QString tail = no.mid(no.lastIndexOf(QLatin1Char('-')) + 1);
        bool ok = false;
        const qlonglong n = tail.trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("单号“%1”的序号部分“%2”不是有效的整数，无法生成新单号。").arg(no, tail));
        highest = qMax(highest, n);
    }
    // An empty table gives serial 1. With highest 41 and numLength 4 the serial is "0042", and
    // with no date part the result is "Q-A-0042".
    QString serial = QString::number(highest + 1);
    if (serial.size() < h.numLength)
        serial.prepend(QString(h.numLength - serial.size(), QLatin1Char('0')));
    const QString datePart = BillDatePart(h.dateFormat, h.billDate);
    number = datePart.isEmpty() ? prefix + QLatin1Char('-') + serial : prefix + QLatin1Char('-') + datePart + QLatin1Char('-') + serial;
    return true;
}

bool NewBillNo(TgsRecNo &holder, const QString &tableName, QString &number, QString *error)
{
    // Several rules may name one table (quotations and contracts share TQuo):
    // the lowest rule number is the table's own rule, on every engine.
    return makeNumber(holder,
                      QStringLiteral("select * from DicBill where BillTableName =") + Sql::quoted(tableName)
                          + QStringLiteral(" order by BillID"),
                      false, number, error);
}

bool NewBillNoById(TgsRecNo &holder, int billId, QString &number, QString *error)
{
    return makeNumber(holder, QStringLiteral("select * from DicBill where BillID =") + Sql::number(billId), true, number, error);
}

QString GetConfigText(const QString &code)
{
    const QVariant v = db().scalar(QStringLiteral("select ConfigText from SysConfig where ConfigCode=") + Sql::quoted(code));
    // A null result gives an empty string.
    return v.isNull() ? QString() : v.toString();
}

bool SetConfigText(const QString &code, const QString &text)
{
    return db().exec(QStringLiteral("update SysConfig set ConfigText=") + Sql::quoted(text)
                     + QStringLiteral(" where ConfigCode=") + Sql::quoted(code));
}

bool GetConfigValue(const QString &code)
{
    const QVariant v = db().scalar(QStringLiteral("select ConfigValue from SysConfig where ConfigCode=") + Sql::quoted(code));
    if (v.isNull())
        return false;
    // Engines hand a yes/no column back as a number, a bool or its text.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double n = t.toDouble(&ok);
        return ok && n != 0;
    }
    return v.toDouble() != 0;
}

bool SetConfigValue(const QString &code, bool checked)
{
    // The value goes in before the code so that the code's text is never searched.
    QString sql = QStringLiteral("update SysConfig set ConfigValue=@ConfigValue where ConfigCode=");
    // litBool gives the engine's own literal for yes or no.
    sql.replace(QStringLiteral("@ConfigValue"), db().litBool(checked));
    return db().exec(sql + Sql::quoted(code));
}

bool FindOperatorPassword(const QString &name, const QString &typed, OperatorPassword &out, QString *error)
{
    Database &d = db();
    // out is reset, so a failed query leaves matched false.
    out = OperatorPassword();
    const QString where = QStringLiteral(" where OperatorName=") + Sql::quoted(name) + QStringLiteral(" and OperatorType=")
                          + Sql::quoted(QStringLiteral("操作员")) + QStringLiteral(" and OperatorEnabled=") + d.litBool(true);
    auto q = d.select(QStringLiteral("select OperatorPassWord,OperatorCode from DicOperator") + where);
    if (!q) {
        if (error)
            *error = d.lastError();
        return false;
    }
    // Rows are tried in order until one matches. When none does, stored holds the last row's value
    // and the function still returns true; only out.matched tells the caller.
    while (!out.matched && q->next()) {
        out.stored = q->value(0).isNull() ? QString() : q->value(0).toString();
        out.matched = OperatorPasswordMatches(out.stored, typed, &out.needsRehash);
        if (out.matched)
            out.code = q->value(1).toString();
    }
    // Older databases may hold two operators of one name: only the one whose
    // password matched is meant.
    out.where = out.matched ? where + QStringLiteral(" and OperatorCode=") + Sql::quoted(out.code) : where;
    return true;
}

QString RoleCodeOf(const QString &roleName)
{
    Database &d = db();
    // A null result from scalar turns into an empty string.
    return d.scalar(QStringLiteral("select OperatorCode from DicOperator where  OperatorName=") + Sql::quoted(roleName)
                    + QStringLiteral(" and OperatorType=") + Sql::quoted(QStringLiteral("角色")) + QStringLiteral(" and OperatorEnabled=")
                    + d.litBool(true))
        .toString();
}
