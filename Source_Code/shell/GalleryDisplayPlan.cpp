#include "shell/GalleryDisplayPlan.h"

GalleryDisplayPlan PlanGalleryDisplay(int photoCount, const QString& source,
                                      const QString& viewFile, bool sourceExists, int galType) {
    if (photoCount == 0)
        return GalleryDisplayPlan::NoPhotos;
    if (!viewFile.isEmpty() && viewFile == source)
        return GalleryDisplayPlan::AlreadyShown;
    if (source.isEmpty() || !sourceExists)
        return GalleryDisplayPlan::NoOutput;
    return galType == 0 ? GalleryDisplayPlan::OpenZoom : GalleryDisplayPlan::ShowTour;
}
