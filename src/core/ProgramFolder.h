#pragma once
// Where the program keeps its links store, default database, pictures and
// settings. A portable copy keeps them beside its executable; an installed
// program (its folder read-only, its data under ../share/vossel) keeps them in
// a folder per user, or in the one folder the system setting names.
#include <QString>

struct ProgramFolder {
    QString executableDir;           // folder of the running executable
    bool executableDirWritable = true;
    QString systemSetting;           // INI file; [Paths] DataFolder= one folder for every user
    QString xdgDataHome;             // $XDG_DATA_HOME as the environment has it
    QString home;                    // the user's home folder

    // The running program's own.
    static ProgramFolder current();
    static QString systemSettingFile();  // /etc/vossel/vossel.conf

    // True when the data lives apart from the executable.
    bool installed() const;
    // True when an installed program's folder comes from the system setting.
    bool systemSet() const;
    // The folder: the executable's own for a portable copy, else the system
    // setting's folder, else $XDG_DATA_HOME/vossel (~/.local/share/vossel).
    QString locate() const;

private:
    QString systemFolder() const;
};
