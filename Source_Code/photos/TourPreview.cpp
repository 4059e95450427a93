/*
 * Runs modOvoCreator_PreviewTour on the picture with a "360 Demo" folder under the app's writable
 * data location, and gives it a callback that shows the demo in a frmHelp over the host's owner
 * window; that frmHelp lasts only for the callback.
 */
#include "photos/TourPreview.h"

#include "photos/PhotosHost.h"
#include "photos/frmHelp.h"
#include "photos/modOvoCreator_PreviewTour.h"

#include <QStandardPaths>

void TourPreview::PreviewTour(platform::ImgX& picture, int degrees) {
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                               QStringLiteral("/360 Demo/");
    modOvoCreator_PreviewTour(picture, degrees, settings_, userFolder,
                              [this](int sDegrees, const QString& demoFolder) {
                                  frmHelp window(host_.OwnerWindow());
                                  window.ShowDemo(sDegrees, demoFolder);
                              });
}
