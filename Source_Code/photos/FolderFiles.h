#pragma once

#include <QString>
#include <QStringList>

// What the photo chooser lists of a folder, free of any window.

// Every entry of `folder` that is not a folder, as the folder path ("/" appended unless it ends
// in one; an empty path is "/") followed by the entry's name, in the order in which the file
// system gives them. Hidden files are entries like any other; a symbolic link counts as what it
// points to, and one that points nowhere is not a folder. A folder that cannot be read gives
// an empty list.
QStringList GetFolderFiles(const QString& folder);

// The names for the available list: of the paths whose last three characters are "jpg" without
// regard to case (nothing else is tested: "b.jpeg" is left out, "notajpg" is kept), the part
// after the last "/", sorted by text (letter case ignored, then letter case deciding). A name
// that occurs twice is listed twice.
QStringList AvailableNames(const QStringList& folderFiles);
