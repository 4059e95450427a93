/*
 * Keeps the option rules as plain functions of the gallery type and the photo count. The type
 * numbers and the 25-photo zoom limit are local constants. WriteGalleryOptions is the only
 * function that touches the gallery, and it reads the type back from it.
 */
#include "photos/GalleryOptions.h"

#include "model/clsWizGallery.h"

#include <QStringList>

namespace {

constexpr int ZoomGallery = 0;
constexpr int Tour = 1;
constexpr int MaxZoomPhotos = 25;

} // namespace

std::optional<Grid> AutomaticGrid(int n) {
    if (n <= 0)
        return Grid{0, 0};
    if (n > MaxZoomPhotos)
        return std::nullopt;
    // The smallest count of photos each grid takes, largest first; one photo is 1 x 1.
    struct Step {
        int from;
        Grid grid;
    };
    // The first step whose from is met wins. Example: n = 11 fails 17 and 13 and meets 10, giving
    // {3, 4}: three rows by four columns.
    static constexpr Step steps[] = {{17, {5, 5}}, {13, {4, 4}}, {10, {3, 4}}, {7, {3, 3}},
                                     {5, {2, 3}},  {3, {2, 2}},  {2, {1, 2}}};
    for (const Step& step : steps)
        if (n >= step.from)
            return step.grid;
    return Grid{1, 1};
}

QString SelectedCountText(int n) {
    if (n <= 0)
        return QStringLiteral("No Photos Selected");
    if (n == 1)
        return QStringLiteral("1 Photo Selected");
    return QString::number(n) + QStringLiteral(" Photos Selected");
}

std::optional<QString> FillWarningText(int n) {
    if (n <= 0)
        return std::nullopt;
    const bool fills = n == 4 || n == 6 || n == 9 || n == 12 || n == 16 || n == 20;
    // Example: n = 8 is at least 3, at most 24 and not a fill count, so it gets the question. n =
    // 25 is above 24 and gets the empty text.
    if (n < 3 || n > 24 || fills)
        return QString();
    return QStringList{
        QStringLiteral("The number of photos you have selected will not"),
        QStringLiteral("fill the photo gallery completely."),
        QStringLiteral("Your gallery would look better if you filled the gallery completely."),
        QStringLiteral("Would you like to add or remove some photos to fill the grid?")}
        .join(QStringLiteral("\r\n"));
}

bool PhotoLimitReached(int galType, int selectedCount) {
    // The test is > 24, so the limit is reached once the 25th photo is in; at 24, one more may
    // still be added.
    return galType == ZoomGallery && selectedCount > MaxZoomPhotos - 1;
}

OptionsShown ShownOptions(int galType, bool advanced, bool partial360) {
    const bool zoom = galType == ZoomGallery;
    const bool tour = galType == Tour;
    return {zoom, zoom && advanced, tour, tour && partial360, tour && advanced};
}

void WriteGalleryOptions(clsWizGallery& gallery, const OptionChoices& choices) {
    if (gallery.GalType() == Tour) {
        if (choices.advanced)
            gallery.PreProcess(choices.preprocess);
        gallery.InComplete(choices.partial360);
        // InComplete is read back after it is set, so Degrees follows the value the gallery
        // stored.
        gallery.Degrees(gallery.InComplete() ? choices.degrees : 360);
        gallery.TargetSize(3);
    } else if (gallery.GalType() == ZoomGallery) {
        gallery.TargetSize(choices.advanced ? choices.targetSize : 1024);
        gallery.Columns(choices.grid.columns);
        gallery.Rows(choices.grid.rows);
    }
}
