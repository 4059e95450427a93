#pragma once

#include "model/IndexedList.h"
#include "model/clsWizImage.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QDomNode;
class QXmlStreamWriter;

namespace platform {
struct Services;
}

// One gallery of a location: a zoom photo gallery (GalType 0), whose photos are laid out on a
// grid and built into one zoomable image, or a 360° virtual tour (GalType 1), whose photos are
// joined into one panoramic strip. Holds its settings, its photos and the path of its output
// file (Source).
//
// The photos are an indexed list (see IndexedList.h): Image(0) the count, Image(1..N) the
// photos, Image(N + 1) the spare. Photos are shared: a caller that holds one keeps it alive.
class clsWizGallery {
public:
    using Images = std::vector<std::shared_ptr<clsWizImage>>;

    explicit clsWizGallery(platform::Services& services);
    clsWizGallery(const clsWizGallery&) = delete;
    clsWizGallery& operator=(const clsWizGallery&) = delete;

    // Plain values, stored unchanged.
    bool Uploaded() const { return Uploaded_; }
    void Uploaded(bool vData) { Uploaded_ = vData; }
    bool PreProcess() const { return PreProcess_; }
    void PreProcess(bool vData) { PreProcess_ = vData; }
    bool InComplete() const { return InComplete_; }
    void InComplete(bool vData) { InComplete_ = vData; }
    int Degrees() const { return Degrees_; }
    void Degrees(int vData) { Degrees_ = vData; }
    int GalType() const { return GalType_; }
    void GalType(int vData) { GalType_ = vData; }
    int Rows() const { return Rows_; }
    void Rows(int vData) { Rows_ = vData; }
    int Columns() const { return Columns_; }
    void Columns(int vData) { Columns_ = vData; }
    const QString& Name() const { return Name_; }
    void Name(const QString& vData) { Name_ = vData; }
    const QString& ID() const { return ID_; }
    void ID(const QString& vData) { ID_ = vData; }
    // The output has been built; set by the build and by reading a project file.
    bool compressed() const { return compressed_; }
    void compressed(bool vData) { compressed_ = vData; }

    // Width limit in pixels of a zoom gallery's photo copies; 0 until set, then never below 1
    // (0 and negative values store 1).
    int TargetSize() const { return TargetSize_; }
    void TargetSize(int vData) { TargetSize_ = vData < 1 ? 1 : vData; }

    void Delete() { Deleted_ = true; }
    bool Deleted() const { return Deleted_; }

    // Full path of the output file ("" while there is none). Setting it, even to the same text,
    // marks the gallery not uploaded.
    const QString& Source() const { return Source_; }
    void Source(const QString& vData);
    const QString& SourceName() const { return Source_; }
    // The name part of Source: the text after its last "/", all of it without one.
    QString Filename() const;

    // Moves the output file into toDirectory (ending with "/") as the file-safe name + ".ecw"
    // and points Source at it without touching Uploaded. Nothing is moved when Source is empty
    // or already is that file. The file is renamed into place, or, across file systems, copied
    // under a temporary name in toDirectory, checked whole and then renamed over the target;
    // the source is deleted only once the target is complete (platform::SafeFile::move). True
    // when Source then names the target. Throws platform::Error, naming the file and the cause,
    // when the file cannot be moved (a full disk); Source, its file and any earlier target are
    // then as they were, and no partial copy is left.
    bool moveSource(const QString& toDirectory);
    // The file moveSource makes for this gallery in toDirectory.
    QString TargetFile(const QString& toDirectory) const;

    // The photo list. Image(lIndex): below 1 the count, 1..N a photo, N + 1 the spare, above
    // that nothing.
    Indexed<clsWizImage> Image(int lIndex = 0);
    // Appends the spare as photo N + 1 and clears compressed and Uploaded; returns N + 1, or -1
    // with nothing changed when the list cannot grow.
    int NewImage();
    // An empty photo list; compressed and Uploaded are left as they are.
    void Clear();
    // A copy of the list's slots (photos 1..N, then the spare), sharing the photos.
    Images ImageList();
    // Replaces the list by these slots (photos, then the spare) and clears compressed.
    void ImageList(const Images& sNewFiles);
    // Filename of photos 1..N.
    QStringList Files();
    // Filename360 of every slot, the spare included, separated by single blanks.
    QString filelist();

    // Size of one mosaic cell: the largest width() (or Height()) m of all slots, spare
    // included, plus floor(m * 0.025); 0 without photos.
    int MaxImageWidth();
    int MaxImageHeight();
    // Sum over photos 1..N of width() + OffsetX().
    int Width360();

    // A new gallery with this Name, Columns, Rows, ID and GalType and a photo for each of photos
    // 1..N whose Filename is set again from this one's (the file must still exist: a missing
    // file gives a photo without name and size).
    std::shared_ptr<clsWizGallery> Clone();

    // Writes the Gallery element (Title, Rows, Columns, Degrees, GalleryType and, unless
    // bShort, Uploaded and one Image element per live photo); a deleted gallery writes nothing.
    void Save(QXmlStreamWriter& objParentNode, bool bShort = false);
    // Reads a Gallery element: each attribute that is present and converts goes into its field
    // (others keep their value); the photo list becomes one photo per child node. True, and the
    // gallery counts as built, when every photo was read; false (no message) when one was not:
    // the photos after it stay empty.
    bool Load(const QDomNode& objNode);

    // A zoom gallery runs CompressECW and gives its result; a tour does nothing and gives true;
    // any other type gives false.
    bool Compress();
    // Builds a zoom gallery's image from its photos when it is not built yet: every photo
    // shrunk into a JPEG copy (ResizeImage with TargetSize, kept afterwards), one raster header
    // per photo placed row by row on a grid of MaxImageWidth x MaxImageHeight cells and one
    // mosaic algorithm in the private temporary folder, then the compressor named by the setting
    // "Program" run on them and waited for; the progress window shows the steps. The photos are
    // shrunk on worker threads, as many at once as there are cores, into the same copies that
    // ResizeImage makes; each is stored in its photo, its error box shown (a photo without a file
    // name is named by its number and the gallery) and the progress stepped in photo order. The
    // build uses the photos that the list holds when it starts. True when the
    // image was made: the gallery is then compressed and Source is the new ".ecw" file in the
    // temporary folder. False, with nothing changed, for a built gallery or one without photos;
    // false after the "No compression program is defined..." box when "Program" is empty; false
    // when the compressor made no file. The headers and the algorithm are deleted once the
    // compressor has run. An error before that (a file that cannot be written, a compressor that
    // cannot be started) closes the progress window and passes to the caller.
    bool CompressECW();

private:
    std::shared_ptr<clsWizImage> newImageObject();
    // The largest size m of these photos plus floor(m * 0.025).
    static int largest(const Images& photos, int (clsWizImage::*size)() const);
    // Photo k as an error box names it: "photo 3 of the gallery "Lounge"".
    QString photoName(int k) const;

    platform::Services& services_;
    QString ID_;
    QString Name_;
    bool Deleted_ = false;
    bool compressed_ = false;
    int GalType_ = 0;
    int Rows_ = 0;
    int Columns_ = 0;
    QString Source_;
    int Degrees_ = 0;
    int TargetSize_ = 0;
    bool PreProcess_ = false;
    IndexedList<clsWizImage> Images_;
    bool Uploaded_ = false;
    bool InComplete_ = false;
};
