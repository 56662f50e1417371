#pragma once
// Rows of the links store's Links table and the operations the login window
// and the link editor run on them. Each operation opens the store afresh.
#include "core/Database.h"

#include <QList>
#include <QString>

struct LinkRow {
    QString code, name, setPassWord, mode, server, database, user, passWord, operators;

    // The connection parameters of the row (fields trimmed); known is false
    // for a mode text the program does not know.
    LinkParams params(bool *known = nullptr) const;
};

namespace Links {
// Every link in LinksCode order; false with the store's error.
bool readAll(QList<LinkRow> &rows, QString *error = nullptr);
// One link by code; false when the store fails, found tells a missing row.
bool read(const QString &code, LinkRow &row, bool &found, QString *error = nullptr);
bool remove(const QString &code, QString *error = nullptr);
bool setOperators(const QString &code, const QString &names, QString *error = nullptr);
bool setLastUser(const QString &user, QString *error = nullptr);
// The enabled operators of a link's database, by a private connection.
bool operatorNames(const LinkRow &row, QStringList &names, QString *error = nullptr);
// The application title from the Apps row, and the last operator.
QString composeTitle(const QString &softName, const QString &version, const QString &emitDate);
bool readApps(QString &title, QString &lastUser, QString *error = nullptr);
// The link password guarding edit and delete: empty stored value means none.
bool checkSetPassWord(const LinkRow &row, const QString &typed);
}  // namespace Links
