#pragma once

#include <QString>
#include <QStringList>

// What the photo chooser lists of a folder, free of any window.

// The folder path as the start of the paths in it: "/" appended unless it ends in one; an empty
// path is "/".
QString FolderPrefix(const QString& folder);

// Every entry of `folder` that is not a folder, as FolderPrefix(folder) followed by the entry's
// name, in the order in which the file system gives them. Hidden files are entries like any
// other; a symbolic link counts as what it points to, and one that points nowhere is not a
// folder. Throws platform::Error (source "GetFolderFiles") whose description is the system's
// reason ("Permission denied", "No such file or directory") when the folder cannot be listed
// whole, so that an unreadable folder is never taken for an empty one.
QStringList GetFolderFiles(const QString& folder);

// Sorts names as the chooser's lists show them: by text with letter case ignored, then with
// letter case deciding between names that differ only in it.
void SortNames(QStringList& names);

// The names for the available list: of the paths whose last three characters are "jpg" without
// regard to case (nothing else is tested: "b.jpeg" is left out, "notajpg" is kept), the part
// after the last "/", sorted by SortNames. A name that occurs twice is listed twice.
QStringList AvailableNames(const QStringList& folderFiles);
