#pragma once

#include <QString>

namespace platform {

// The program's temporary files live in one private folder of the user (mode 0700, made once
// per process under the system's temporary folder as "pelorix-roamcraft-XXXXXX"), never in the
// shared folder itself. Every member may be called from any thread.
//
// The folder holds a lock (an flock on its file "pelorix-roamcraft.lock") from its making until
// the program ends, however it ends: a folder whose lock nobody holds belongs to a program that
// was killed, and removeAbandoned() takes it at the next start.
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
    // Removes the folder with everything in it, if it was made; the program calls it as it
    // ends. Nothing in it is meant to outlive the program: a saved project keeps its outputs
    // in its own folder. A later use of the other members makes a new folder. Entries passed
    // to keep() stay, and so does the folder that holds them, with its lock file.
    static void removeAll();
    // Marks an entry of the folder (a file or a folder made by createFolder) to outlive the
    // program: a downloaded installer that runs on after the program has ended needs its folder.
    // The folder then stays until a start after the installer has ended (see removeAbandoned).
    static void keep(const QString& path);

    // Removes the private folders that killed runs of this user left in `parent` ("" the
    // system's temporary folder): those whose lock no program holds, and those without a lock
    // file, as earlier versions made them. Never a folder whose program runs (this one's
    // included), nor one that another process still works in (its working folder, its program
    // or an open file lies inside: an update installer left to run on), nor one whose use cannot
    // be told; never anything but real folders of this user named exactly as private folders
    // are, and nothing through a link. The program calls it as it starts; nothing is reported.
    static void removeAbandoned(const QString& parent = QString());
};

} // namespace platform
