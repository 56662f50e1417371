/*
 * Both open overloads and save go through one helper that builds a QFileDialog from a Request,
 * runs it through Modal::exec and returns the first chosen path, or an empty string.
 */
#include "FileChooser.h"

#include "MessageBoxes.h"

#include <QFileDialog>

namespace FileChooser {

namespace {
QString run(QWidget *parent, const Request &r, bool saving)
{
    QFileDialog dlg(parent, r.caption, r.directory, r.filter);
    // An explicit name wins; otherwise the name follows the mode, so a test can tell an open
    // dialog from a save dialog.
    dlg.setObjectName(!r.name.isEmpty() ? r.name : saving ? QStringLiteral("dlgSaveFile") : QStringLiteral("dlgOpenFile"));
    // Qt's own dialog everywhere, so that every desktop and the tests see the same one.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only a file that exists; save accepts any name.
    dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.suffix.isEmpty())
        dlg.setDefaultSuffix(r.suffix);
    if (!r.selected.isEmpty())
        dlg.selectFile(r.selected);
    // A rejection and an acceptance with no file selected both give an empty string.
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}
}  // namespace

QString open(QWidget *parent, const Request &request) { return run(parent, request, false); }

QString open(QWidget *parent, const QString &caption, const QString &filter, const QString &directory)
{
    Request r;
    r.caption = caption;
    r.filter = filter;
    r.directory = directory;
    return run(parent, r, false);
}

QString save(QWidget *parent, const Request &request) { return run(parent, request, true); }

}  // namespace FileChooser
