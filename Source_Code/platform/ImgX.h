#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPixmap;

namespace platform {

// A colour in the system's byte order: 0x00BBGGRR (so 0x0000FF is pure red, 0xFFFFFF white).
using ColorRef = quint32;

// The imaging object: one picture (or a list of pictures with a current one) and every
// operation the program does on photos, previews and panoramas. Each photo, preview and working
// picture owns one. An object belongs to one thread: those of photos, previews and windows to
// the user-interface thread; work on another thread (shrinking photos for a build, decoding
// previews ahead) makes and uses objects of its own without a progress handler, and hands one
// over only once it is done with it. The static members may be called from any thread.
//
// The image list: the object holds a list of pictures, one of which is current. Every
// operation below (load, resize, crop, save, ...) acts on the current picture. A fresh object
// has an empty list and no picture; the first load (or Blank, Copy) makes entry 0 and makes it
// current. Objects that never use the list simply have one entry.
//
// Errors throw platform::Error with the source "ImgX" and a description that names the file
// or the operation (a file that is missing, truncated or not a picture; a crop outside the
// picture; an operation on an object that holds no picture).
class ImgX {
public:
    // Image file formats for SaveFile and SaveToBytes.
    static constexpr int FormatJpeg = 1;
    // The tour image: our own lossless container (see TourImageFile.h).
    static constexpr int FormatTour = 3;

    // Numbered options for SetOption.
    // When not 0, the progress handler is called during long operations (default 0: silent).
    static constexpr int OptionProgressEvents = 12;
    // Quality of the JPEG files written next, 1..100 (default 75).
    static constexpr int OptionJpegQuality = 20;

    // Paste modes.
    enum class PasteMode {
        // Blend the pasted picture over this one by the pasted picture's own alpha.
        OwnAlpha,
        // Copy the pasted picture's colours unchanged (opacity 1.0), ignoring its alpha.
        Opaque,
    };

    // Font styles for SetFont, combined with |.
    static constexpr int StyleBold = 1;
    static constexpr int StyleItalic = 2;
    static constexpr int StyleUnderline = 4;
    static constexpr int StyleStrikeOut = 8;

    // Called during long operations while OptionProgressEvents is set: percent 0..100, a short
    // description of the operation ("Loading", "Resizing", ...) and a cancel flag, false on
    // entry; setting it true before 100 % stops the operation, which then throws
    // platform::Error and leaves the picture as it was. The handler may let window events run. An
    // operation works on its own copy of the picture and stores the result in the entry that is
    // current when it ends; an object destroyed meanwhile makes the operation throw without
    // touching it again.
    using ProgressHandler =
        std::function<void(int percent, const QString& description, bool& cancel)>;

    ImgX();
    ~ImgX();
    ImgX(const ImgX&) = delete;
    ImgX& operator=(const ImgX&) = delete;

    // --- Loading -------------------------------------------------------------------------

    // Loads a picture file into the current entry and remembers its path as FileName().
    // JPEG and our tour format (recognised by its content, whatever the file's extension, so
    // a tour file named .360 or .ecw loads), and any other format Qt reads. The picture is
    // loaded as it is stored (no EXIF rotation), as 32-bit RGB (ARGB when the file has alpha).
    //
    // maxWidth > 0 bounds the result: a picture wider than maxWidth comes out maxWidth wide,
    // the height following the aspect ratio, as if it had been loaded whole and then passed to
    // Resize(maxWidth). A large JPEG is decoded at a reduced scale in the DCT (never below the
    // target), so a 12 MP photo bounded to 1024 is never decoded at full size; the rest of the
    // way is Resize's Lanczos-3 filter. A picture no
    // wider than maxWidth loads at its own size.
    //
    // Throws when the file is missing, unreadable, truncated or not a picture; the object is
    // unchanged then.
    void LoadFile(const QString& path, int maxWidth = 0);
    // Loads a copy of a picture (QImage or QPixmap) into the current entry. FileName() becomes
    // empty. Throws for a null picture.
    void LoadPicture(const QImage& picture);
    void LoadPicture(const QPixmap& picture);
    // The pixel size of a picture file read from its header without decoding the picture; the
    // same size that LoadFile gives without a bound. Throws when the file is missing or not a
    // picture.
    static QSize ImageSize(const QString& path);

    // The path of the file last loaded with LoadFile, as it was given; Copy takes the source's.
    // Empty before any load and after LoadPicture or Blank.
    const QString& FileName() const { return fileName_; }

    // Makes the current picture an independent copy of `source`'s current picture. Throws when
    // the source holds none.
    void Copy(const ImgX& source);

    // --- Size and access -----------------------------------------------------------------

    // The current picture's pixel size; 0 when there is none.
    int Width() const;
    int Height() const;
    bool IsEmpty() const;
    // True when the current picture carries an alpha channel (after MaskAlpha, KeyColour).
    bool HasAlpha() const;
    // The current picture (a null QImage when there is none); cheap, implicitly shared.
    QImage Picture() const;
    QPixmap Pixmap() const;
    // Draws the current picture unscaled with its top-left corner at (x, y).
    void Paint(QPainter& painter, int x = 0, int y = 0) const;

    // --- Making and changing pictures ----------------------------------------------------

    // Makes the current picture an opaque width x height picture filled with `colour`.
    // Throws for a width or height below 1.
    void Blank(int width, int height, ColorRef colour);

    // Resize to `width` pixels wide; `height` 0 follows the aspect ratio (rounded to the
    // nearest pixel, at least 1). Shrinks with a Lanczos-3 filter, which keeps fine detail
    // sharp; enlarges smoothly (bilinear). Throws for a width below 1.
    void Resize(int width, int height = 0);

    // Keeps the rectangle (x, y, width, height) of the current picture. Throws when the
    // rectangle is empty or not wholly inside the picture; the picture is unchanged then.
    void Crop(int x, int y, int width, int height);

    // Turns the picture by a multiple of 90 degrees: +90 is a quarter turn anticlockwise
    // (to the left), -90 clockwise (to the right). Width and height swap for odd quarters.
    // Throws for an angle that is not a multiple of 90.
    void Rotate(int degrees);

    // Shears the picture vertically: column x moves up by shift * x / width pixels, rounded
    // (down for a negative shift), so the left column stays and the right end moves by the
    // shift. The size is kept: rows moved out are lost, uncovered pixels get `fill`.
    void ShearVertical(int shift, ColorRef fill);

    // Brightness and contrast in steps: each brightness step adds 16 levels to every channel
    // (negative steps darken); each contrast step scales the distance from mid grey by 1.2
    // (negative steps by 1 / 1.2). Steps add up over calls. Alpha is kept.
    void BrightnessContrast(int brightnessSteps, int contrastSteps);

    // Automatic levels: stretches each channel so that its darkest 0.5 % of pixels maps to
    // `low` and its brightest 0.5 % to `high` (the defaults keep a little headroom at both
    // ends). A channel with no spread is left as it is.
    void AutoLevels(int low = 8, int high = 248);

    // Sets the alpha of the picture from a grey picture (its luminance: white opaque, black
    // transparent), stretched smoothly over the whole picture whatever its size.
    void MaskAlpha(const ImgX& grey);

    // Makes every pixel of colour `key` fully transparent and gives every other pixel the
    // opacity `opacity` (0 transparent .. 255 opaque).
    void KeyColour(ColorRef key, int opacity);

    // Pastes `source`'s current picture with its top-left corner at (x, y), clipped to this
    // picture (parts outside are dropped; a paste entirely outside changes nothing). OwnAlpha
    // blends by the source's alpha; Opaque copies its colours. The result keeps this picture's
    // own alpha where it has one. Throws when either object holds no picture.
    void Paste(const ImgX& source, int x, int y, PasteMode mode);

    // --- Text ----------------------------------------------------------------------------

    // The font for MeasureText and DrawText: colour, family ("Verdana"), size in points at
    // 96 dots per inch, and a style of the Style* flags. The default is black Sans 12.
    void SetFont(ColorRef colour, const QString& family, int size, int style);
    // The pixel size of `text` in the font: its advance width and the font's line height.
    QSize MeasureText(const QString& text) const;
    // Draws `text` in the font's colour with the top-left corner of its line box at (x, y);
    // text beyond the edges is clipped.
    void DrawText(const QString& text, int x, int y);

    // --- Saving --------------------------------------------------------------------------

    // Numbered options (Option* above). Throws for an unknown number or a value out of range.
    void SetOption(int number, int value);
    int Option(int number) const;

    // Writes the current picture to `path` in `format` (FormatJpeg at the JPEG quality
    // option, or FormatTour) at `bits` per pixel (only 24), replacing an existing file. The
    // file appears whole or not at all. Throws on failure.
    void SaveFile(const QString& path, int format, int bits = 24) const;
    // The whole file that SaveFile would write, in memory.
    QByteArray SaveToBytes(int format, int bits = 24) const;

    // --- Keyed scramble ------------------------------------------------------------------

    // Hides the picture under a pass phrase (a keyed permutation of rows and columns and a
    // keyed colour stream): Unscramble with the same phrase restores every pixel exactly;
    // any other phrase gives noise. This is obfuscation, not encryption: it keeps the picture
    // from being viewed casually, nothing more. The picture becomes opaque 24-bit RGB.
    // Throws for an empty phrase or when there is no picture.
    void Scramble(const QString& passPhrase);
    void Unscramble(const QString& passPhrase);

    // --- Image list ----------------------------------------------------------------------

    // Number of entries in the list.
    int ListCount() const { return static_cast<int>(images_.size()); }
    // Inserts a copy of `source`'s current picture at `position` (0-based; -1 or the count
    // appends). The current entry stays the same picture; in an empty list the new entry
    // becomes current. Returns the new entry's index. Throws for a position out of range or
    // an empty source. To replace entry k: ListAdd(source, k), then ListRemove(k + 1).
    int ListAdd(const ImgX& source, int position = -1);
    // Makes entry `index` the current picture. Throws when out of range.
    void ListItem(int index);
    // The index of the current entry; -1 when the list is empty.
    int ListCurrent() const { return current_; }
    // Removes entry `index`. The current entry stays the same picture; when it is the one
    // removed, the entry that takes its place (or the new last one) becomes current.
    void ListRemove(int index);

    // --- Progress ------------------------------------------------------------------------

    void SetProgressHandler(ProgressHandler handler);

private:
    QImage& current();
    const QImage& currentOrThrow(const char* operation) const;
    void setCurrent(QImage image);
    void progress(int percent, const QString& description) const;

    std::vector<QImage> images_;
    int current_ = -1;
    QString fileName_;
    int jpegQuality_ = 75;
    bool progressEvents_ = false;
    ProgressHandler progressHandler_;
    ColorRef fontColour_ = 0;
    QString fontFamily_;
    int fontSize_ = 12;
    int fontStyle_ = 0;
    // Cleared when the object is destroyed, so a progress handler that let events run can tell.
    std::shared_ptr<bool> alive_;
};

} // namespace platform
