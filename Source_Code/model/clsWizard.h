#pragma once

#include "model/IndexedList.h"
#include "model/clsWizLocation.h"

#include <QString>
#include <memory>

namespace platform {
struct Services;
}

// The project: its locations, the project file's path, and the upload id.
//
// The locations are an indexed list (see IndexedList.h): Location(0) the count, Location(1..N)
// the locations, deleted ones included, Location(N + 1) the spare.
//
// Modified: False for a new project; set by the UploadID, Filename and Directory setters, by a
// NewLocation that grows the list and by every Location read that gives a count or a location.
// Nothing clears it. The project's own members (Save, Load, XML, ...) do not set it.
//
// Failures of Save, Load and XML are shown in a box of the project's own ("ERROR:
// clsWizard.<member>", a line break, "Details: " and the description; critical; title
// "Pelorix").
class clsWizard {
public:
    // The web address of the program's builders, written into every project file.
    static inline const QString ProgrammerURL = QStringLiteral("http://www.pelorix.com");

    explicit clsWizard(platform::Services& services);
    clsWizard(const clsWizard&) = delete;
    clsWizard& operator=(const clsWizard&) = delete;

    // Every location (deleted ones included) has a gallery, there is at least one location, and
    // every gallery's Filename contains its file-safe name (letter case counting): all outputs
    // built and saved into the project folder since.
    bool isUploadReady();
    bool Modified() const { return Modified_; }
    // The project's id on the upload server ("" before the first upload); UpLoadID in the file.
    const QString& UploadID() const { return UploadID_; }
    void UploadID(const QString& vData);
    // The project file's name without its folder; a caller may set a whole path here, which
    // the next save takes as its target.
    const QString& Filename() const { return Filename_; }
    void Filename(const QString& vData);
    // The project file's folder, ending with "/" ("" when the path had no folder).
    const QString& Directory() const { return Directory_; }
    void Directory(const QString& vData);
    // The name the Save As dialog proposes: the file-safe name of location 1 (deleted or not),
    // or the application title and " Property" without locations. No extension.
    QString DefaultFilename();

    // Appends the spare as location N + 1; returns N + 1, or -1 when the list cannot grow.
    int NewLocation();
    // Below 1 the count, 1..N a location, N + 1 the spare, above that nothing.
    Indexed<clsWizLocation> Location(int lIndex = 0);

    // Cuts theFilename into Directory and Filename, moves every output file into the project
    // folder (SaveFiles of every location) and writes the project file there, replacing the old
    // one only once the new one is complete. False after the error box: the old file is then
    // intact, the project keeps its earlier Directory and Filename, and moved files stay moved.
    // Removes what a killed save left there first.
    bool Save(const QString& theFilename);
    // Reads the project file into this project and finds the output files in its folder.
    // A file that is missing, unreadable, not XML, beyond the reader's bounds (see
    // ProjectFileLimits.h: larger than 8 MB, more than 100 locations, 600 galleries or 15000
    // photos, ...) or whose root has no UpLoadID, shows the box and gives false, with the
    // project unchanged. A project that opens has what a killed save left removed.
    bool Load(const QString& theFilename);
    // The project as XML text: the upload manifest when bShort (no Uploaded, no Image elements),
    // else the full content; the root carries UpLoadID only in both. A name that XML cannot
    // hold shows the box and gives the empty text.
    QString XML(bool bShort = false);

    // Sum of the locations' Footprint. Throws platform::Error (source "clsWizard", description
    // "Overflow") when the sum is beyond the 32-bit range.
    int Footprint();

    // Compress of every location in order, deleted ones included.
    void Compress();

private:
    void showError(const QString& member, const QString& description) const;
    void cutPath(const QString& path);
    // A save killed midway leaves the safe writer's partial copies beside the project file and
    // in the output folders (a copy from another disk can take hundreds of megabytes); the next
    // save or open of the project removes them. Only that writer's temporary names of the
    // project file and of output files are removed, never a gallery's output or a file that a
    // save is still writing.
    void removeSaveLeftovers();

    platform::Services& services_;
    QString UploadID_;
    QString Directory_;
    QString Filename_;
    IndexedList<clsWizLocation> Locations_;
    bool Modified_ = false;
};
