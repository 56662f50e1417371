#pragma once
// Who is working, where and on which business date. Written by the login (the
// business date also by the main window's date picker); read everywhere.
#include <QDateTime>
#include <QString>

struct LoginState {
    QString operatorName;
    QString operatorCode;
    QString operatorDept;
    QString roleCode;
    QDateTime businessDate;
    int dbKind = 1;          // 1 local file, 2 SQL Server, 3 PostgreSQL
    QString databasePath;    // the text shown in the status bar
    QString title;
    QString lastUser;        // Apps.LastUser as read at program start
    QString restartFile;     // set at the end of every successful login
    bool loggedIn = false;
};

LoginState &loginState();
