#pragma once

#include "model/IndexedList.h"
#include "model/clsWizGallery.h"

#include <QString>
#include <memory>

class QDomNode;
class QXmlStreamWriter;

namespace platform {
struct Services;
}

// One location of a project: a property address and its galleries.
//
// The galleries are an indexed list (see IndexedList.h): gallery(0) the count, gallery(1..N)
// the galleries, deleted ones included, gallery(N + 1) the spare. Galleries are shared: a
// window that holds one keeps it alive after the location lets it go.
//
// Failures of Save, Load, SaveFiles and Footprint are shown in a box of the location's own
// ("ERROR: clsLocation.<member>", a line break, "Details: " and the description; title
// "Pelorix").
class clsWizLocation {
public:
    explicit clsWizLocation(platform::Services& services);
    clsWizLocation(const clsWizLocation&) = delete;
    clsWizLocation& operator=(const clsWizLocation&) = delete;

    // Flags the location; it keeps its place in the list. There is no undelete.
    void Delete() { Deleted_ = true; }
    bool Deleted() const { return Deleted_; }
    // Held for callers only; not saved.
    const QString& ID() const { return ID_; }
    void ID(const QString& vData) { ID_ = vData; }
    // The property address as the user typed it.
    const QString& Name() const { return Name_; }
    void Name(const QString& vData) { Name_ = vData; }

    // Appends the spare as gallery N + 1; returns N + 1, or -1 when the list cannot grow.
    int NewGallery();
    // Below 1 the count, 1..N a gallery, N + 1 the spare, above that nothing.
    Indexed<clsWizGallery> gallery(int lIndex = 0);

    // Writes the Location element with a Gallery element per live gallery (the short form for
    // the upload manifest when bShort); a deleted location writes nothing.
    void Save(QXmlStreamWriter& objParentNode, bool bShort = false);
    // Reads a Location element: Name from Title, then one gallery per child node. A missing
    // Title shows the box and gives false, leaving an empty name and no galleries.
    bool Load(const QDomNode& objNode);

    // Moves each gallery's output file (deleted galleries included) into
    // workingDirectory + "OvoUpload/" + file-safe Name + "/", making the folders. A folder
    // that cannot be made shows the box and gives false, with nothing moved. When two galleries
    // would share one file, the first keeps the name; the other's output stays where it is
    // (or, when it lies where another output moves to, goes to a new name in the folder) and
    // the box says so; a deleted gallery never takes the name from a live one. An output that
    // cannot be moved (a full disk) shows the box with the file and the cause; that gallery
    // keeps its output where it was, the others are moved all the same, and the result is false.
    bool SaveFiles(const QString& workingDirectory);
    // Points each gallery whose file is in the project folder at it (which marks it not
    // uploaded); the others keep their Source.
    bool LoadFiles(const QString& workingDirectory);
    // Removes the safe writer's partial copies of output files that a save killed midway left in
    // this location's folder of the project folder (see platform::SafeFile::removeLeftovers).
    void RemoveSaveLeftovers(const QString& workingDirectory);

    // Bytes to upload: 0 for a deleted location; otherwise, over the live galleries whose output
    // file exists, 204902 for a tour and the file's size for others. A total beyond the 32-bit
    // range, or a file whose size cannot be read, shows the box and gives 0.
    int Footprint();

    // Compress of every gallery, deleted ones included; results ignored.
    void Compress();

private:
    // The folder of this location's output files in the project folder at workingDirectory.
    QString Folder(const QString& workingDirectory) const;
    void showError(const QString& member, const QString& description) const;

    platform::Services& services_;
    IndexedList<clsWizGallery> Galleries_;
    QString Name_;
    QString ID_;
    bool Deleted_ = false;
};
