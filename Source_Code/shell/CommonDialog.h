#pragma once

#include <QString>

namespace platform {
class Prompts;
}

// The main window's one file dialog, shared by Save As, Open, the wizard's save dialog and the
// Options pickers. Its fields persist between uses: each user sets what it needs and leaves
// the rest as the last use left it.
class CommonDialog {
public:
    explicit CommonDialog(platform::Prompts& prompts)
        : prompts_(prompts) {}

    QString DefaultExt; // without a dot ("ovo"); empty for none
    QString Filter;     // "Description (*.ext)|*.ext" pairs separated by "|"
    QString DialogTitle;
    QString InitDir;  // empty: the user's documents folder
    QString FileName; // proposed name before showing; chosen path after; empty on Cancel

    // Show the dialog; afterwards FileName holds the chosen path, or the empty text when the
    // user cancelled.
    void ShowSave();
    void ShowOpen();

    // The filter in Qt's form: "Description (*.ext)" entries separated by ";;". "*.*" becomes
    // "*", and "*.exe" becomes "*": programs here carry no extension.
    static QString QtFilter(const QString& filter);

private:
    platform::Prompts& prompts_;
};

// The user's documents folder, or the home folder when there is none.
QString UserDocumentsFolder();
