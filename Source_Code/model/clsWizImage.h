#pragma once

#include <QString>
#include <exception>
#include <memory>

class QDomNode;
class QXmlStreamWriter;

namespace platform {
class ImgX;
struct Services;
} // namespace platform

// One photo of a gallery: the path of the user's JPEG, its stored size (read from the file
// header, or from the project file), a prepared temporary copy, and one imaging object into
// which the picture is loaded while it is worked on.
//
// The stored size and the loaded size are two things: width() and Height() report the picture
// in the imaging object while it is loaded, and the stored size otherwise.
class clsWizImage {
public:
    explicit clsWizImage(platform::Services& services);
    ~clsWizImage();
    clsWizImage(const clsWizImage&) = delete;
    clsWizImage& operator=(const clsWizImage&) = delete;

    // A vertical offset, stored unchanged.
    int OffsetY() const { return OffsetY_; }
    void OffsetY(int vData) { OffsetY_ = vData; }
    // A horizontal overlap: negative values are stored, anything else becomes 0.
    int OffsetX() const { return OffsetX_; }
    void OffsetX(int vData) { OffsetX_ = vData < 0 ? vData : 0; }

    void Delete() { Deleted_ = true; }
    bool Deleted() const { return Deleted_; }

    // When the file exists: stores its absolute path and reads its size from the header
    // without decoding the picture. A missing file changes nothing and reports nothing.
    void Filename(const QString& vData);
    const QString& Filename() const { return Filename_; }

    // Writes a new JPEG copy (quality 100) for the mosaic, shrunk to MaxWidth when landscape
    // and wider, or to MaxWidth * 3 / 4 (halves to even) otherwise; the copy becomes
    // Filename360() and the picture stays loaded. Errors show the "clsImage: ResizeImage" box.
    // The same as finishResize(resize(prepareResize(MaxWidth))).
    void ResizeImage(int MaxWidth = 1024);

    // ResizeImage in three steps, for a caller that shrinks many photos on worker threads.
    // prepareResize copies out of the photo all that the work needs; resize does the work on
    // that copy alone, touching neither a photo nor its imaging object, so it may run on any
    // thread; finishResize, on the photo's own thread, stores the outcome in the photo (the
    // picture, the copy's name, Loaded) and shows the error box, exactly as ResizeImage does.
    // `whichPhoto` names the photo in the error for a photo without a file name ("photo 3 of
    // the gallery ..."); without it the text says "the photo".
    struct ResizeWork {
        QString file;
        int storedWidth = 0;
        int storedHeight = 0;
        bool loaded = false;
        int maxWidth = 0;
        QString whichPhoto;
    };
    struct ResizeOutcome {
        // The picture as loaded and shrunk; null when loading failed.
        std::shared_ptr<platform::ImgX> picture;
        // The copy's name once one was created, even when writing it then failed.
        QString copy;
        // What went wrong, for the error box; null on success.
        std::exception_ptr error;
    };
    ResizeWork prepareResize(int MaxWidth, const QString& whichPhoto = QString()) const;
    static ResizeOutcome resize(const ResizeWork& work);
    void finishResize(const ResizeOutcome& outcome);
    // Loads a screen-sized picture (480 wide landscape, 360 otherwise, never enlarged) once;
    // later calls return true at once. Errors show the "clsImage: LoadImage" box and give false.
    bool LoadImage(const QString& theFilename = QString());
    // Remaps the photo for a tour strip of theTargetHeight pixels through the panorama optimiser
    // named by the setting "Program2": writes a two-line script (CRLF) to a temporary .txt,
    // runs the optimiser hidden as  -o <new temporary .jpg> <script> <Filename()>  and waits
    // for it, then deletes the script. When the output exists it becomes ProcessedFile();
    // either way the picture counts as not loaded, so the next LoadImage reads the file again.
    // The script, with T the target height and w x h the stored size (0 x 0 counts landscape):
    //     p w<T*4/3 or T*3/4, halves to even> h<T-24> u10 f2 v<50 or 38> n"JPEG"
    //     o w<w> h<h> f0 u10 v<50 or 38>
    // The optimiser's exit code is not looked at; an optimiser that writes nothing leaves the
    // photo unprepared without a message. Errors (an empty "Program2", a program that cannot
    // start, a script that cannot be written) show the "Image: PreProcess360" box and change
    // nothing.
    void PreProcess360(int theTargetHeight = 1024);

    // A new imaging object: a thumbnail copy (80 or 60 wide) while loaded, else white 80 x 60.
    std::unique_ptr<platform::ImgX> ImgThumbnail() const;
    // The photo's own imaging object, not a copy.
    platform::ImgX& ImgOriginal() { return *Img_; }

    // The prepared copy when there is one, else the photo's file.
    QString Filename360() const { return ProcessedFile_.isEmpty() ? Filename_ : ProcessedFile_; }
    bool Processed() const { return !ProcessedFile_.isEmpty(); }
    const QString& ProcessedFile() const { return ProcessedFile_; }

    int width() const;
    int Height() const;
    // True when no size is stored (either side 0 or less), else width() > Height().
    bool isLandscape() const;

    // A new photo of the same (still existing) file, offsets and deleted mark.
    std::unique_ptr<clsWizImage> Clone() const;

    // Writes the Image element (Title: the file name, Width and Height: the stored size); a
    // deleted photo writes nothing. True.
    bool Save(QXmlStreamWriter& objParentNode);
    // Reads an Image element: the file name from Title unchanged (no file is looked for), then
    // the stored width and height. Throws platform::Error at the first attribute that is missing
    // or no whole number, keeping what was read before it.
    void Load(const QDomNode& objNode);

private:
    platform::Services& services_;
    QString Filename_;
    QString ProcessedFile_;
    int width_ = 0;
    int Height_ = 0;
    bool Deleted_ = false;
    int OffsetX_ = 0;
    int OffsetY_ = 0;
    std::unique_ptr<platform::ImgX> Img_;
    bool Loaded_ = false;
};
