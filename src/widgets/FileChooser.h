#pragma once
// The one file chooser of the program: a file dialog opened through Modal,
// so a test answers it as it answers every other dialog (select a file in
// the QFileDialog it is given and accept it).
#include <QString>

class QWidget;

namespace FileChooser {

struct Request {
    QString caption;
    QString directory;   // where the dialog starts (empty: the current folder)
    QString filter;      // "图片文件(*.png *.jpg);;所有文件(*)"
    QString suffix;      // added to a name typed without one
    QString selected;    // the file proposed (a save dialog's default name)
    QString name;        // the dialog's objectName (default dlgOpenFile / dlgSaveFile)
};

// An existing file, or empty when the operator cancelled.
QString open(QWidget *parent, const Request &request);
QString open(QWidget *parent, const QString &caption, const QString &filter, const QString &directory = QString());
// A file to write (the dialog asks before replacing one), or empty.
QString save(QWidget *parent, const Request &request);

}  // namespace FileChooser
