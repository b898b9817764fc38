#pragma once

#include <QString>

class QWidget;

namespace cantrix {

// What a save dialog asks for.
struct SaveQuestion {
    QString caption;
    // The name the file name field starts with.
    QString initialName;
    // Name filters as QFileDialog takes them ("Text File (*.txt);;...").
    QString filters;
    // The extension Qt's own dialog adds to a name without one; empty for none.
    QString defaultSuffix;
};

// Asks for the name of a file to write; empty when the user cancels. The
// dialog opens in the folder of the last file saved through any save dialog
// during this run (RememberSavedFile), at first in the user's documents
// folder (home when there is none). Whatever the user types in the name field is one file name, in
// the folder shown, quotes and all (Qt's own dialog would take text with
// double quotes for a list of names and keep only one of them). Asks nothing
// about overwriting: the caller does.
QString AskSaveFileName(QWidget* parent, const SaveQuestion& question);

// The folder the next save dialog opens in.
QString SaveDialogStartFolder();
// A file was saved at `path`: the next save dialog opens in its folder. (A
// folder where the save failed is not one to start in.)
void RememberSavedFile(const QString& path);
// Makes `folder` the folder last used.
void RememberSaveFolder(const QString& folder);
// Forgets the folder last used, as at start-up.
void ForgetLastSaveFolder();

}  // namespace cantrix
