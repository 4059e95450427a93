#pragma once

#include <QString>

namespace platform {

// The program's temporary files live in one private folder of the user (mode 0700, made once
// per process under the system's temporary folder), never in the shared folder itself.
class TempFiles {
public:
    // The private folder, made on first use; ends without a separator.
    static QString folder();
    // Creates a new empty file "<folder>/<unique><extension>" exclusively (never an existing
    // file, never through a link) and returns its path. `extension` includes the dot (".jpg").
    // Throws platform::Error when no file can be made.
    static QString createFile(const QString& extension);
    // A unique path in the folder that does not exist yet and is not created, for an outside
    // program that must make the file itself.
    static QString reserveName(const QString& extension);
    // Creates a new empty folder "<folder>/<unique>" exclusively, mode 0700, and returns its path
    // (without a separator at the end). Throws platform::Error when no folder can be made.
    static QString createFolder();
};

} // namespace platform
