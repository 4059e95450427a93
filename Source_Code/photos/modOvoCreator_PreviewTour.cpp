/*
 * Watermarks a panorama and shows it in a demo tour page. StampWatermark draws the text on a white
 * overlay the panorama's size, keys the white out and pastes the overlay using its own alpha.
 * PreviewTour then reads InstallDir from the settings, picks a folder through DemoFolder, saves
 * the stamped picture there as the demo image and calls showDemo. Every step that can throw runs
 * inside attempt, so each later step works on whatever the earlier ones left. DemoFolder copies
 * the installed pages into the user's folder when the installed folder exists but cannot be
 * written.
 */
#include "photos/modOvoCreator_PreviewTour.h"

#include "model/modRegistry.h"
#include "photos/FolderFiles.h"
#include "platform/ImgX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

namespace {

constexpr platform::ColorRef White = 0xFFFFFF;
constexpr platform::ColorRef Red = 0x0000FF;
constexpr int WatermarkOpacity = 127;

// Runs one step of the preview; a step that fails is skipped and the next one still runs.
template <typename Step>
void attempt(Step&& step) {
    // Only throws derived from std::exception are swallowed; anything else still propagates to the
    // caller.
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

QPoint modOvoCreator_WatermarkOrigin(QSize panorama, QSize text) {
    // Under the default rounding mode, nearbyint rounds halves to even. A 4000x1000 panorama with
    // a 1201x60 text gives 2799 / 2 = 1399.5, which rounds to 1400, and 940 / 2 = 470, so the
    // origin is (1400, 470).
    return QPoint(int(std::nearbyint((panorama.width() - text.width()) / 2.0)),
                  int(std::nearbyint((panorama.height() - text.height()) / 2.0)));
}

void modOvoCreator_StampWatermark(platform::ImgX& picture, const WatermarkMeasure& measure) {
    const QSize panorama(picture.Width(), picture.Height());
    platform::ImgX overlay;
    attempt([&] { overlay.Blank(panorama.width(), panorama.height(), White); });
    attempt(
        [&] { overlay.SetFont(Red, QStringLiteral("Verdana"), 48, platform::ImgX::StyleBold); });
    QSize text;
    attempt([&] {
        // A test's measure replaces the overlay's own MeasureText. If measuring fails, text keeps
        // its default-constructed size, and the origin is still worked out from that.
        text = measure ? measure(overlay, modOvoCreator_WatermarkText)
                       : overlay.MeasureText(modOvoCreator_WatermarkText);
    });
    attempt([&] {
        const QPoint at = modOvoCreator_WatermarkOrigin(panorama, text);
        overlay.DrawText(modOvoCreator_WatermarkText, at.x(), at.y());
    });
    // White becomes transparent, the text half opaque, so the panorama shows unchanged except
    // under the text.
    attempt([&] { overlay.KeyColour(White, WatermarkOpacity); });
    attempt([&] { picture.Paste(overlay, 0, 0, platform::ImgX::PasteMode::OwnAlpha); });
}

QString modOvoCreator_InstalledDemoFolder(const QString& installDir) {
    return installDir + QStringLiteral("360 Demo/");
}

QString modOvoCreator_DemoPageName(int degrees) {
    return QStringLiteral("360demo%1.html").arg(degrees);
}

QString modOvoCreator_DemoFolder(const QString& installedFolder, bool installedWritable,
                                 const QString& userFolder) {
    const QDir installed(installedFolder);
    // A writable folder is used in place. A missing one is returned as it is, so that the later
    // save and page steps fail there instead of copying from nothing.
    if (installedWritable || !installed.exists())
        return installedFolder;
    const QString folder = FolderPrefix(userFolder);
    // If the folder cannot be made, each copy below fails and the folder is still returned.
    QDir().mkpath(folder);
    const QFileInfoList files = installed.entryInfoList(QDir::Files);
    for (const QFileInfo& file : files) {
        // The demo image is skipped because the preview writes its own into this folder.
        if (file.fileName() == modOvoCreator_DemoImageName)
            continue;
        const QFileInfo copy(folder + file.fileName());
        // A copy as new as or newer than the installed file is kept. Only an installed file
        // changed after its copy is copied again.
        if (copy.exists() && copy.lastModified() >= file.lastModified())
            continue;
        // Copied under a temporary name and renamed, so an interrupted copy leaves no half page.
        const QString partial = copy.filePath() + QStringLiteral(".partial");
        // This clears a partial file left by an earlier interrupted run, since QFile::copy does
        // not overwrite an existing destination.
        QFile::remove(partial);
        if (QFile::copy(file.filePath(), partial)) {
            // QFile::rename does not replace an existing file, so the old copy is removed first.
            QFile::remove(copy.filePath());
            QFile::rename(partial, copy.filePath());
        }
    }
    return folder;
}

void modOvoCreator_PreviewTour(platform::ImgX& picture, int degrees,
                               platform::SettingsStore& settings, const QString& userFolder,
                               const ShowDemoPage& showDemo) {
    // The stamp comes first so that the saved demo image is the watermarked one.
    modOvoCreator_StampWatermark(picture);
    QString installDir;
    attempt([&] {
        installDir =
            modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("InstallDir"))
                .toString();
    });
    const QString installed = modOvoCreator_InstalledDemoFolder(installDir);
    // QFileInfo::isWritable is false for a folder that does not exist; DemoFolder then returns
    // that folder unchanged.
    const QString folder =
        modOvoCreator_DemoFolder(installed, QFileInfo(installed).isWritable(), userFolder);
    attempt([&] {
        picture.SaveFile(folder + modOvoCreator_DemoImageName, platform::ImgX::FormatJpeg, 24);
    });
    // This is reached whatever failed above, so the demo page opens in every case.
    showDemo(degrees, folder);
}
