/*
 * Looks up locations and galleries by 1-based index, turning one that names no element into an
 * "Object required" error.
 */
#include "shell/ProjectItems.h"

#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "platform/Error.h"

namespace {

platform::Error objectRequired() {
    return platform::Error(QStringLiteral("frmDocument"), QStringLiteral("Object required"));
}

} // namespace

int ProjectLocationCount(clsWizard& project) {
    return project.Location(0).count();
}

std::shared_ptr<clsWizLocation> ProjectLocation(clsWizard& project, int l) {
    // Indices below 1 skip the lookup and use an empty Indexed, so 0 and negatives raise the same
    // error as an index past the end.
    const Indexed<clsWizLocation> loc = l >= 1 ? project.Location(l) : Indexed<clsWizLocation>();
    if (!loc)
        throw objectRequired();
    return loc.get();
}

std::shared_ptr<clsWizGallery> ProjectGallery(clsWizard& project, int l, int g) {
    const std::shared_ptr<clsWizLocation> loc = ProjectLocation(project, l);
    // A missing location throws first; the gallery index is checked only once its location exists.
    const Indexed<clsWizGallery> gal = g >= 1 ? loc->gallery(g) : Indexed<clsWizGallery>();
    if (!gal)
        throw objectRequired();
    return gal.get();
}

int GalleryPhotoCount(clsWizGallery& gallery) {
    return gallery.Image(0).count();
}
