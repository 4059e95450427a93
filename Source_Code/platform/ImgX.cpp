/*
 * ImgX keeps a list of pictures, images_, with current_ marking the one most operations act on.
 * Each operation reads that picture through currentOrThrow, which throws when there is none, and
 * computes the result with ImageOps. setCurrent stores the result, so every stored picture is in a
 * working format. Long operations call progress at 0 and 100 percent. The handler may cancel the
 * operation or close the object, and the shared alive_ flag lets progress notice the close.
 * Loading reads tour images, JPEG and other Qt formats; saving writes JPEG or tour images through
 * SafeFile.
 */
#include "platform/ImgX.h"

#include "platform/Error.h"
#include "platform/ImageOps.h"
#include "platform/JpegCodec.h"
#include "platform/PictureError.h"
#include "platform/SafeFile.h"
#include "platform/TourImageFile.h"
#include "platform/TourScramble.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace platform {

namespace {

Error imgError(const QString& text) {
    return Error(QStringLiteral("ImgX"), text);
}

// Red is the low byte, then green, then blue. For example, 0x00FF8040 gives red 0x40, green 0x80
// and blue 0xFF.
QRgb toRgb(ColorRef c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Opens a picture file for reading. Only a plain file is read: a device or a pipe under a
// photo's name (a project file may name any path) would never end, or never answer.
void openPicture(QFile& file, const QString& path) {
    const QFileInfo info(path);
    // A missing path passes this test and then fails to open, giving CannotOpen.
    if (info.exists() && !info.isFile())
        throw PictureError(PictureProblem::NotAFile,
                           QStringLiteral("%1 is not a picture file").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(PictureProblem::CannotOpen,
                           QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()),
                           file.errorString());
}

// Gives at most `bytes` bytes; a shorter file gives fewer.
QByteArray readHead(const QString& path, int bytes) {
    QFile f(path);
    openPicture(f, path);
    return f.read(bytes);
}

} // namespace

// The destructor clears the shared flag, so any progress call still running sees that the object
// is gone.
ImgX::ImgX()
    : alive_(std::make_shared<bool>(true)) {}

ImgX::~ImgX() {
    *alive_ = false;
}

// On an empty list this creates a null entry and makes it current, so the first setCurrent gives a
// one-entry list.
QImage& ImgX::current() {
    if (images_.empty()) {
        images_.emplace_back();
        current_ = 0;
    }
    return images_[size_t(current_)];
}

const QImage& ImgX::currentOrThrow(const char* operation) const {
    // The message names the operation. For example, "There is no picture to crop".
    if (current_ < 0 || images_[size_t(current_)].isNull())
        throw imgError(QStringLiteral("There is no picture to %1").arg(QLatin1String(operation)));
    return images_[size_t(current_)];
}

void ImgX::setCurrent(QImage image) {
    current() = ImageOps::normalised(image);
}

void ImgX::progress(int percent, const QString& description) const {
    if (!progressEvents_ || !progressHandler_)
        return;
    // The handler may let window events run; keep what is needed to tell afterwards whether
    // this object still exists.
    const std::shared_ptr<bool> alive = alive_;
    const ProgressHandler handler = progressHandler_;
    bool cancel = false;
    handler(percent, description, cancel);
    if (!*alive)
        throw imgError(QStringLiteral("The picture was closed during %1").arg(description));
    // At 100 % the work is done and kept; there is nothing left to cancel.
    if (cancel && percent < 100)
        throw imgError(QStringLiteral("%1 was cancelled").arg(description));
}

void ImgX::SetProgressHandler(ProgressHandler handler) {
    progressHandler_ = std::move(handler);
}

// --- Loading ------------------------------------------------------------------------------

void ImgX::LoadFile(const QString& path, int maxWidth) {
    const QString loading = QStringLiteral("Loading");
    // A cancel at 0 % throws before the file is opened.
    progress(0, loading);
    QFile file(path);
    openPicture(file, path);
    // Read whole rather than mapped: a file cut short by another program while we decode it
    // must give an error, not a fault.
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PictureError(PictureProblem::CannotOpen,
                           QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()),
                           file.errorString());
    if (content.isEmpty())
        throw PictureError(PictureProblem::Empty,
                           QStringLiteral("%1 is empty, not a picture").arg(path));
    const char* data = content.constData();
    const qsizetype size = content.size();
    // head shares the bytes of content without copying them, and content outlives it.
    const QByteArray head = QByteArray::fromRawData(data, qMin<qsizetype>(size, 64));

    QImage image;
    QSize fullSize;
    // A tour image is decoded at full size; maxWidth is applied below.
    if (TourImageFile::isTourImage(head)) {
        image = TourImageFile::decode(content, path);
        fullSize = image.size();
    } else {
        if (JpegCodec::isJpeg(head)) {
            // The decoder must not throw through libjpeg: it asks whether to go on instead, and
            // throws itself when told to stop (a cancel, or this object closed meanwhile).
            const JpegCodec::RowProgress rows = [&](int percent) noexcept {
                try {
                    progress(qMin(percent, 99), loading);
                    return true;
                } catch (...) {
                    return false;
                }
            };
            // decode is given maxWidth. The resize below goes by the fullSize it reports, not by
            // the decoded picture's size.
            JpegCodec::Decoded d = JpegCodec::decode(
                data, size, maxWidth, path, progressEvents_ ? rows : JpegCodec::RowProgress());
            image = std::move(d.image);
            fullSize = d.fullSize;
        }
        // The Qt reader runs for every non-JPEG file, and for a JPEG that decode returned null.
        if (image.isNull()) {
            // Any other format Qt reads, and the JPEG colour spaces libjpeg does not turn into
            // RGB.
            QBuffer buffer;
            buffer.setData(content);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            // Orientation metadata is not applied, so the pixels stay as stored.
            reader.setAutoTransform(false);
            image = reader.read();
            if (image.isNull())
                throw PictureError(PictureProblem::NotAPicture,
                                   QStringLiteral("%1 is not a readable picture: %2")
                                       .arg(path, reader.errorString()));
            fullSize = image.size();
        }
    }
    if (maxWidth > 0 && fullSize.width() > maxWidth)
        image = ImageOps::lanczosResize(image, JpegCodec::sizeForWidth(fullSize, maxWidth));
    // The picture and the name change only after decoding succeeds, so a failed load leaves the
    // previous ones.
    setCurrent(std::move(image));
    fileName_ = path;
    progress(100, loading);
}

void ImgX::LoadPicture(const QImage& picture) {
    if (picture.isNull())
        throw imgError(QStringLiteral("There is no picture to load"));
    setCurrent(picture);
    // The picture did not come from a file, so no name is kept.
    fileName_.clear();
}

void ImgX::LoadPicture(const QPixmap& picture) {
    if (picture.isNull())
        throw imgError(QStringLiteral("There is no picture to load"));
    LoadPicture(picture.toImage());
}

QSize ImgX::ImageSize(const QString& path) {
    // Only the header is read. A tour image's size comes from it, and other formats let
    // QImageReader read the size without decoding the pixels.
    const QByteArray head = readHead(path, TourImageFile::kHeaderSize);
    if (TourImageFile::isTourImage(head))
        return TourImageFile::readSize(head, path);
    QImageReader reader;
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setFileName(path);
    const QSize size = reader.size();
    // The problem is classed from the head: no bytes gives Empty, a JPEG signature that cannot be
    // read gives Broken, and anything else gives NotAPicture.
    if (!size.isValid())
        throw PictureError(
            head.isEmpty()            ? PictureProblem::Empty
            : JpegCodec::isJpeg(head) ? PictureProblem::Broken
                                      : PictureProblem::NotAPicture,
            QStringLiteral("%1 is not a readable picture: %2").arg(path, reader.errorString()));
    return size;
}

void ImgX::Copy(const ImgX& source) {
    // The picture and the name are copied before anything is stored, so Copy(*this) works.
    const QImage picture = source.currentOrThrow("copy");
    const QString name = source.fileName_;
    setCurrent(picture);
    fileName_ = name;
}

// --- Size and access ----------------------------------------------------------------------

int ImgX::Width() const {
    // An object with no list entry reports 0 x 0.
    return current_ < 0 ? 0 : images_[size_t(current_)].width();
}

int ImgX::Height() const {
    return current_ < 0 ? 0 : images_[size_t(current_)].height();
}

bool ImgX::IsEmpty() const {
    return current_ < 0 || images_[size_t(current_)].isNull();
}

bool ImgX::HasAlpha() const {
    return !IsEmpty() && images_[size_t(current_)].hasAlphaChannel();
}

QImage ImgX::Picture() const {
    return IsEmpty() ? QImage() : images_[size_t(current_)];
}

QPixmap ImgX::Pixmap() const {
    return IsEmpty() ? QPixmap() : QPixmap::fromImage(Picture());
}

void ImgX::Paint(QPainter& painter, int x, int y) const {
    if (!IsEmpty())
        painter.drawImage(QPoint(x, y), images_[size_t(current_)]);
}

// --- Making and changing pictures ---------------------------------------------------------

void ImgX::Blank(int width, int height, ColorRef colour) {
    if (width < 1 || height < 1)
        throw imgError(
            QStringLiteral("Cannot make a blank picture of %1 x %2 pixels").arg(width).arg(height));
    // A blank picture is opaque; fill takes the colour as QRgb.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw imgError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                           .arg(width)
                           .arg(height));
    image.fill(toRgb(colour));
    setCurrent(std::move(image));
    fileName_.clear();
}

void ImgX::Resize(int width, int height) {
    const QImage& picture = currentOrThrow("resize");
    // A height of 0 keeps the aspect ratio: JpegCodec::sizeForWidth derives the height from the
    // width.
    if (width < 1 || height < 0)
        throw imgError(
            QStringLiteral("Cannot resize a picture to %1 x %2 pixels").arg(width).arg(height));
    const QSize target =
        height > 0 ? QSize(width, height) : JpegCodec::sizeForWidth(picture.size(), width);
    const QString resizing = QStringLiteral("Resizing");
    QImage work = picture;
    progress(0, resizing);
    // Shrinking with the sharper filter; enlarging has no detail to keep, and Lanczos would
    // ring around edges.
    const bool shrinking = target.width() <= work.width() && target.height() <= work.height();
    work = shrinking ? ImageOps::lanczosResize(work, target) : ImageOps::smoothResize(work, target);
    setCurrent(std::move(work));
    progress(100, resizing);
}

void ImgX::Crop(int x, int y, int width, int height) {
    const QImage& picture = currentOrThrow("crop");
    const QRect rect(x, y, width, height);
    // The whole rectangle must lie inside the picture. On 100 x 100, a crop at 50, 50 of 60 x 10
    // throws.
    if (width < 1 || height < 1 || !picture.rect().contains(rect))
        throw imgError(QStringLiteral("The crop rectangle %1, %2, %3 x %4 lies outside the "
                                      "picture of %5 x %6 pixels")
                           .arg(x)
                           .arg(y)
                           .arg(width)
                           .arg(height)
                           .arg(picture.width())
                           .arg(picture.height()));
    setCurrent(picture.copy(rect));
}

void ImgX::Rotate(int degrees) {
    // A copy is taken, since setCurrent overwrites the stored picture it would refer to.
    const QImage src = currentOrThrow("rotate");
    // -90 becomes -1 quarter, which rotateQuarters treats as 3; 450 becomes 5 quarters, which it
    // treats as 1.
    if (degrees % 90 != 0)
        throw imgError(QStringLiteral("Cannot rotate a picture by %1 degrees").arg(degrees));
    // 0, 360 or -720 degrees changes nothing and reports no progress.
    if (degrees % 360 == 0)
        return;
    const QString rotating = QStringLiteral("Rotating");
    progress(0, rotating);
    setCurrent(ImageOps::rotateQuarters(src, degrees / 90));
    progress(100, rotating);
}

void ImgX::ShearVertical(int shift, ColorRef fill) {
    const QImage src = currentOrThrow("shear");
    setCurrent(ImageOps::shearVertical(src, shift, toRgb(fill)));
}

void ImgX::BrightnessContrast(int brightnessSteps, int contrastSteps) {
    const QImage src = currentOrThrow("adjust");
    const QString adjusting = QStringLiteral("Adjusting brightness and contrast");
    progress(0, adjusting);
    setCurrent(ImageOps::brightnessContrast(src, brightnessSteps, contrastSteps));
    progress(100, adjusting);
}

void ImgX::AutoLevels(int low, int high) {
    const QImage src = currentOrThrow("adjust");
    // Checked here because ImageOps::autoLevels relies on low < high within 0..255.
    if (low < 0 || high > 255 || low >= high)
        throw imgError(QStringLiteral("Levels %1 to %2 are not valid").arg(low).arg(high));
    const QString adjusting = QStringLiteral("Adjusting levels");
    progress(0, adjusting);
    setCurrent(ImageOps::autoLevels(src, low, high));
    progress(100, adjusting);
}

void ImgX::MaskAlpha(const ImgX& grey) {
    const QImage src = currentOrThrow("mask");
    // The mask object must hold a picture as well, or this throws with its own message.
    setCurrent(ImageOps::maskAlpha(src, grey.currentOrThrow("use as a mask")));
}

void ImgX::KeyColour(ColorRef key, int opacity) {
    const QImage src = currentOrThrow("key a colour out of");
    if (opacity < 0 || opacity > 255)
        throw imgError(QStringLiteral("Opacity %1 is not between 0 and 255").arg(opacity));
    setCurrent(ImageOps::keyColour(src, toRgb(key), opacity));
}

void ImgX::Paste(const ImgX& source, int x, int y, PasteMode mode) {
    const QImage pasted = source.currentOrThrow("paste");
    const QImage target = currentOrThrow("paste onto");
    // OwnAlpha blends by the source's alpha; any other mode pastes its colours opaque.
    setCurrent(ImageOps::paste(target, pasted, QPoint(x, y), mode == PasteMode::OwnAlpha));
}

// --- Text ---------------------------------------------------------------------------------

namespace {

QFont makeFont(const QString& family, int size, int style) {
    // An empty family falls back to "Sans". A size of 12 points gives 12 x 96 / 72 = 16 pixels.
    QFont font(family.isEmpty() ? QStringLiteral("Sans") : family);
    // Points at 96 dots per inch, fixed, so the text has the same pixel size on every screen.
    font.setPixelSize(qMax(1, int(std::lround(size * 96.0 / 72.0))));
    font.setBold(style & ImgX::StyleBold);
    font.setItalic(style & ImgX::StyleItalic);
    font.setUnderline(style & ImgX::StyleUnderline);
    font.setStrikeOut(style & ImgX::StyleStrikeOut);
    return font;
}

} // namespace

void ImgX::SetFont(ColorRef colour, const QString& family, int size, int style) {
    if (size < 1)
        throw imgError(QStringLiteral("Font size %1 is not valid").arg(size));
    fontColour_ = colour;
    fontFamily_ = family;
    fontSize_ = size;
    fontStyle_ = style;
}

QSize ImgX::MeasureText(const QString& text) const {
    const QFontMetrics metrics(makeFont(fontFamily_, fontSize_, fontStyle_));
    // The width is the text's advance and the height is the font's line height, the box DrawText
    // fills from (x, y).
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void ImgX::DrawText(const QString& text, int x, int y) {
    // The painter works on a copy, and the result is stored through setCurrent.
    QImage target = currentOrThrow("draw text on");
    const QFont font = makeFont(fontFamily_, fontSize_, fontStyle_);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(toRgb(fontColour_)));
        // y is the top of the text; adding the ascent gives the baseline drawText expects.
        painter.drawText(x, y + QFontMetrics(font).ascent(), text);
    }
    setCurrent(std::move(target));
}

// --- Saving -------------------------------------------------------------------------------

void ImgX::SetOption(int number, int value) {
    switch (number) {
    case OptionProgressEvents:
        // Any non-zero value turns progress events on.
        progressEvents_ = value != 0;
        return;
    case OptionJpegQuality:
        if (value < 1 || value > 100)
            throw imgError(QStringLiteral("JPEG quality %1 is not between 1 and 100").arg(value));
        jpegQuality_ = value;
        return;
    default:
        throw imgError(QStringLiteral("Option %1 is not known").arg(number));
    }
}

int ImgX::Option(int number) const {
    switch (number) {
    case OptionProgressEvents:
        return progressEvents_ ? 1 : 0;
    case OptionJpegQuality:
        return jpegQuality_;
    default:
        throw imgError(QStringLiteral("Option %1 is not known").arg(number));
    }
}

QByteArray ImgX::SaveToBytes(int format, int bits) const {
    const QImage& picture = currentOrThrow("save");
    // Only 24 bits per pixel is accepted, whatever the format.
    if (bits != 24)
        throw imgError(QStringLiteral("Cannot save a picture at %1 bits per pixel").arg(bits));
    switch (format) {
    case FormatJpeg:
        return JpegCodec::encode(picture, jpegQuality_);
    case FormatTour:
        return TourImageFile::encode(picture);
    default:
        throw imgError(QStringLiteral("Image format %1 is not known").arg(format));
    }
}

void ImgX::SaveFile(const QString& path, int format, int bits) const {
    const QString saving = QStringLiteral("Saving");
    progress(0, saving);
    // Encoding errors throw before the file is touched.
    const QByteArray bytes = SaveToBytes(format, bits);
    try {
        SafeFile::writeAll(path, bytes);
    } catch (const Error& e) {
        // SafeFile's error is thrown again with source ImgX, keeping its description.
        throw imgError(e.description());
    }
    progress(100, saving);
}

// --- Keyed scramble -----------------------------------------------------------------------

void ImgX::Scramble(const QString& passPhrase) {
    const QImage src = currentOrThrow("scramble");
    if (passPhrase.isEmpty())
        throw imgError(QStringLiteral("Cannot scramble a picture without a pass phrase"));
    setCurrent(TourScramble::scramble(src, passPhrase));
}

void ImgX::Unscramble(const QString& passPhrase) {
    const QImage src = currentOrThrow("unscramble");
    if (passPhrase.isEmpty())
        throw imgError(QStringLiteral("Cannot unscramble a picture without a pass phrase"));
    setCurrent(TourScramble::unscramble(src, passPhrase));
}

// --- Image list ---------------------------------------------------------------------------

int ImgX::ListAdd(const ImgX& source, int position) {
    const QImage picture = source.currentOrThrow("add to the image list");
    const int count = ListCount();
    // -1 appends at the end.
    if (position == -1)
        position = count;
    if (position < 0 || position > count)
        throw imgError(QStringLiteral("Position %1 is outside the image list of %2 entries")
                           .arg(position)
                           .arg(count));
    images_.insert(images_.begin() + position, ImageOps::normalised(picture));
    // The first picture added becomes current. An insertion at or before current_ shifts it, so it
    // still names the same picture: with current 2, an insert at 1 makes it 3.
    if (current_ < 0)
        current_ = 0;
    else if (position <= current_)
        ++current_;
    return position;
}

void ImgX::ListItem(int index) {
    // The message calls ListCount again, which gives the same count here since nothing has changed
    // in between.
    if (index < 0 || index >= ListCount())
        throw imgError(QStringLiteral("Entry %1 is outside the image list of %2 entries")
                           .arg(index)
                           .arg(ListCount()));
    current_ = index;
}

void ImgX::ListRemove(int index) {
    if (index < 0 || index >= ListCount())
        throw imgError(QStringLiteral("Entry %1 is outside the image list of %2 entries")
                           .arg(index)
                           .arg(ListCount()));
    images_.erase(images_.begin() + index);
    // Removing the last entry leaves no current picture. Removing one before the current entry
    // shifts current_ down. Removing the current entry moves it to the next one, or to the new
    // last one: with three entries and current 2, removing 2 leaves current 1.
    if (images_.empty())
        current_ = -1;
    else if (index < current_)
        --current_;
    else if (current_ >= ListCount())
        current_ = ListCount() - 1;
}

} // namespace platform
