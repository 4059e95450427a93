#pragma once

#include "platform/Error.h"

namespace platform {

// Why a picture file could not be read, for a caller that tells the user in its own words
// (the photo chooser's preview) rather than with the whole description.
enum class PictureProblem {
    // The file could not be opened or read; the detail is the system's reason
    // ("Permission denied", "No such file or directory").
    CannotOpen,
    // A folder, device or pipe under a picture's name.
    NotAFile,
    Empty,
    // Content in no format the program reads.
    NotAPicture,
    // A JPEG of a kind the decoder does not handle (lossless, 12-bit, ...).
    Unsupported,
    // A JPEG whose structure (markers, tables) is broken.
    Broken,
    // The data end before the picture does.
    EndsEarly,
    // Part of the data is garbled.
    Corrupt,
    // More scans than any camera or photo program writes (see JpegCodec::kMaxScans).
    TooManyScans,
    // A picture larger than the program holds; the detail is its size, "W x H".
    TooLarge,
    NoMemory,
};

// A picture that could not be read: a platform::Error (source "ImgX", its description naming
// the file and the cause as before) that also says which kind of problem it was.
class PictureError : public Error {
public:
    PictureError(PictureProblem problem, QString description, QString detail = QString())
        : Error(QStringLiteral("ImgX"), std::move(description))
        , problem_(problem)
        , detail_(std::move(detail)) {}

    PictureProblem problem() const noexcept { return problem_; }
    const QString& detail() const noexcept { return detail_; }

private:
    PictureProblem problem_;
    QString detail_;
};

} // namespace platform
