/*
 * Maps an exception from a preview decode to the one line shown for it, choosing between the
 * damaged and cannot-be-read wordings by the error's problem kind.
 */
#include "photos/PreviewProblem.h"

#include "platform/JpegCodec.h"
#include "platform/PictureError.h"

namespace {

QString damaged(const QString& why) {
    return QStringLiteral("This photo is damaged: ") + why;
}

QString unreadable(const QString& why) {
    return QStringLiteral("This photo cannot be read: ") + why;
}

} // namespace

QString PreviewProblem(const std::exception& e) {
    using platform::PictureProblem;
    const auto* picture = dynamic_cast<const platform::PictureError*>(&e);
    // An exception that is not a PictureError names no kind, so its own description is shown.
    if (!picture)
        return unreadable(platform::Description(e));
    switch (picture->problem()) {
    case PictureProblem::CannotOpen:
        return unreadable(picture->detail());
    case PictureProblem::NotAFile:
        return unreadable(QStringLiteral("it is not a file"));
    case PictureProblem::Empty:
        return unreadable(QStringLiteral("the file is empty"));
    case PictureProblem::NotAPicture:
        return unreadable(QStringLiteral("it is not a JPEG file"));
    case PictureProblem::Unsupported:
        return unreadable(QStringLiteral("it is a kind of JPEG the program does not read"));
    case PictureProblem::Broken:
        return damaged(QStringLiteral("its JPEG structure is broken"));
    case PictureProblem::EndsEarly:
        return damaged(QStringLiteral("its data ends early"));
    case PictureProblem::Corrupt:
        return damaged(QStringLiteral("part of its data is garbled"));
    case PictureProblem::TooManyScans:
        // The scan limit comes from the codec's constant, so the message follows it.
        return damaged(
            QStringLiteral("it has more than %1 scans").arg(platform::JpegCodec::kMaxScans));
    case PictureProblem::TooLarge:
        // Here detail() supplies the pixel count; for CannotOpen it supplies the reason itself.
        return unreadable(QStringLiteral("it is too large (%1 pixels)").arg(picture->detail()));
    case PictureProblem::NoMemory:
        return unreadable(QStringLiteral("there is not enough memory"));
    }
    // Reached only for a problem value that no case lists.
    return unreadable(picture->description());
}
