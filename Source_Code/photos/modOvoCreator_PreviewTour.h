#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

namespace platform {
class ImgX;
class SettingsStore;
} // namespace platform

// The tour preview: the panorama is watermarked and written as the demo image beside the
// installed demo pages, and the page for the tour's angle is shown. Nothing here is reported to
// the user: a step that fails is skipped and the rest still run, so the demo window opens in
// every case and shows whatever demo image there is, or none.

// The watermark: each word's letters one blank apart, the words three blanks apart.
inline const QString modOvoCreator_WatermarkText =
    QStringLiteral("P e l o r i x   R o a m c r a f t   P r e v i e w");

// Where the watermark's text starts on a panorama: centred, each coordinate rounded half to
// even, so a text wider than the panorama starts left of its edge (a negative x).
QPoint modOvoCreator_WatermarkOrigin(QSize panorama, QSize text);

// Measures a text in the overlay's font; the overlay's own MeasureText unless a test fakes it.
using WatermarkMeasure = std::function<QSize(const platform::ImgX& overlay, const QString& text)>;

// Stamps the watermark onto `picture`: red Verdana 48 bold (or the font that stands in for
// Verdana) at opacity 127 of 255 over the panorama where the text is; every other pixel stays as
// it was. A picture that cannot take it (none loaded) is left as it is.
void modOvoCreator_StampWatermark(platform::ImgX& picture, const WatermarkMeasure& measure = {});

// The demo files: "<InstallDir>360 Demo/", the demo image "demo.ecw" in it (a plain JPEG despite
// its name), and the page "360demo<degrees>.html" for each angle.
QString modOvoCreator_InstalledDemoFolder(const QString& installDir);
inline const QString modOvoCreator_DemoImageName = QStringLiteral("demo.ecw");
QString modOvoCreator_DemoPageName(int degrees);

// The folder the preview writes the demo image into and opens the page from, ending in "/".
// The installed folder when it is writable or does not exist (then the steps that need it
// fail, as they would without an installation). When it exists but cannot be written (a
// system-wide installation), `userFolder`, made when missing, holding a copy of the installed
// pages: each installed file except the demo image is copied when the user folder lacks it or
// holds an older one, so the pages are copied once per installed version.
QString modOvoCreator_DemoFolder(const QString& installedFolder, bool installedWritable,
                                 const QString& userFolder);

// Shows the demo page of an angle from the given folder and returns when the user has closed it.
using ShowDemoPage = std::function<void(int degrees, const QString& demoFolder)>;

// The preview: stamps the watermark onto `picture` (the caller's working copy of the panorama,
// changed by the call), writes it as the demo image (JPEG, 24 bits, replacing the previous one)
// into the demo folder for the setting InstallDir, then shows the page for `degrees` there.
// `userFolder` is where the pages are copied when the installed folder cannot be written.
void modOvoCreator_PreviewTour(platform::ImgX& picture, int degrees,
                               platform::SettingsStore& settings, const QString& userFolder,
                               const ShowDemoPage& showDemo);
