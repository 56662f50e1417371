/*
 * For each reference in order, selects rows of its table whose column equals the quoted value. The
 * first hit shows the given message and a failed query shows the database error; either one
 * refuses the delete. An empty refs list always allows it.
 */
#include "References.h"

#include "Database.h"
#include "Messages.h"
#include "SqlLit.h"

namespace References {

bool refuse(const QVector<Reference> &refs, const QString &value, const QString &message)
{
    for (const Reference &r : refs) {
        auto q = db().select(QStringLiteral("select ") + r.column + QStringLiteral(" from ") + r.table + QStringLiteral(" where ")
                             + r.column + QLatin1Char('=') + Sql::quoted(value));
        if (!q) {
            Msg::dbError(db().lastError());
            return true;
        }
        if (q->next()) {
            Msg::info(message);
            return true;
        }
    }
    return false;
}

}  // namespace References
