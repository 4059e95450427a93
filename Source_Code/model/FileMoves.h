#pragma once

#include <QString>
#include <filesystem>

// Moving the project's output files without ever losing the only copy.
namespace FileMoves {

// The file system's name of `path` (in the encoding of file names).
std::filesystem::path fsPath(const QString& path);

// True when both names exist and are the same file (a link, another spelling of the path).
bool sameFile(const QString& a, const QString& b);

// Moves `from` to `to`, replacing `to`: a rename where it can, else a copy into a temporary
// file beside `to` that is renamed into place once complete, after which `from` is deleted.
// On failure `from` and any earlier `to` are left as they were. False when nothing was moved.
bool moveFile(const QString& from, const QString& to);

// Moves `from` to a new, unused name in `folder` (ending with "/") and gives that name; the
// empty text when it cannot.
QString moveAside(const QString& from, const QString& folder);

} // namespace FileMoves
