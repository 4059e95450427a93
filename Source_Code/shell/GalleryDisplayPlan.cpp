/*
 * Decides what selecting a gallery does and words the line a pane shows when it has no picture,
 * taking a tour's reason from its reader's error.
 */
#include "shell/GalleryDisplayPlan.h"

#include "platform/Error.h"
#include "platform/TourImageFile.h"

GalleryDisplayPlan PlanGalleryDisplay(int photoCount, const QString& source,
                                      const QString& viewFile, bool sourceExists, int galType) {
    // The checks run in this order, so a gallery without photos is NoPhotos whatever the view
    // holds or the disk has.
    if (photoCount == 0)
        return GalleryDisplayPlan::NoPhotos;
    // The isEmpty guard keeps an empty Source from matching a view that holds no file; that case
    // falls through to NoOutput.
    if (!viewFile.isEmpty() && viewFile == source)
        return GalleryDisplayPlan::AlreadyShown;
    if (source.isEmpty() || !sourceExists)
        return GalleryDisplayPlan::NoOutput;
    return galType == 0 ? GalleryDisplayPlan::OpenZoom : GalleryDisplayPlan::ShowTour;
}

QString PaneMessageText(int galType, PaneProblem problem, const QString& reason) {
    if (galType == 0) {
        switch (problem) {
        case PaneProblem::NotBuilt:
            return QStringLiteral("This gallery is not built yet: give it photos with Choose "
                                  "Images.");
        case PaneProblem::FileMissing:
            return QStringLiteral("This gallery's image file is missing: build it again with "
                                  "Choose Images.");
        case PaneProblem::CannotOpen:
        case PaneProblem::Unreadable:
            break;
        }
        // CannotOpen and Unreadable break out to share this line; a zoom gallery's message never
        // uses reason.
        return QStringLiteral("This gallery's image cannot be opened: build it again with Choose "
                              "Images.");
    }
    switch (problem) {
    case PaneProblem::NotBuilt:
        return QStringLiteral("This tour is not joined yet: give it photos with Choose Images.");
    case PaneProblem::FileMissing:
        return QStringLiteral("This tour cannot be shown: its file is missing. Join it again "
                              "with Choose Images.");
    case PaneProblem::CannotOpen:
    case PaneProblem::Unreadable:
        break;
    }
    // For a tour, reason "the file is damaged (its pixel data end early)" gives "This tour cannot
    // be shown: the file is damaged (its pixel data end early)."
    return QStringLiteral("This tour cannot be shown: %1.").arg(reason);
}

QString TourUnreadableReason(const std::exception& error) {
    // Only the tour reader's Unreadable error carries its own reason; any other exception falls
    // back to platform::Description.
    if (const auto* refused = dynamic_cast<const platform::TourImageFile::Unreadable*>(&error))
        return refused->reason();
    return platform::Description(error);
}
