#pragma once
// Prepares what the program needs beside it: the links store, the default
// database and the pictures. The program itself never creates these.
#include <QByteArray>
#include <QString>

class Database;

namespace Setup {
// The folder holding the pictures, settings and help document a program
// folder is prepared from (an installed package's share/vossel); empty: the
// copies built into the set-up. Files it lacks come from those copies too.
QString dataFolder();
void setDataFolder(const QString &dir);  // tests and tools
// One of our pictures (Logo, Login, AboutUs) as a Windows bitmap.
QByteArray picture(const QString &name);
// Links.dll, Database/Vossel.mdb, Images/*.bmp and Vossel.conf in dir; what
// already exists is kept (it may hold a firm's data). Returns false with a
// message on failure.
bool prepareProgramFolder(const QString &dir, QString *error = nullptr, QString *log = nullptr);
bool createLinksStore(const QString &file, QString *error = nullptr);
bool createBusinessFile(const QString &file, QString *error = nullptr);
// The business tables and seed rows on an open (empty) database of any engine.
bool createBusinessSchema(Database &db, QString *error = nullptr);
// Checks every table, column, index and seed row of an open business database
// and adds what is missing (see Upgrade::run); log gets one line.
bool upgradeBusiness(Database &db, QString *error = nullptr, QString *log = nullptr);
}  // namespace Setup
