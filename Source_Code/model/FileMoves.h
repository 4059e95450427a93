#pragma once

#include <QString>
#include <filesystem>

// Moving the project's output files without ever losing the only copy.
namespace FileMoves {

// The file system's name of `path` (in the encoding of file names).
std::filesystem::path fsPath(const QString& path);

// True when both names exist and are the same file (a link, another spelling of the path).
bool sameFile(const QString& a, const QString& b);

// Moves `from` to a new, unused name in `folder` (ending with "/") and gives that name; the
// empty text when it cannot (`from` then stays where it was). The name, ".moving-XXXXXX.ecw",
// holds a whole output, perhaps the only one of its gallery, so it is deliberately not of the
// safe writer's temporary pattern: the removal of a killed save's leftovers never takes it.
QString moveAside(const QString& from, const QString& folder);

} // namespace FileMoves
