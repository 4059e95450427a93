// The joiner window's tool-bar commands: Finish and Cancel, the adjustments of the selected
// photo, Restore, Preview, Tips, the imaging object's progress in the status bar, and the
// composition that Finish and Preview run.
#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/modCommon.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "model/wizStrings.h"
#include "photos/PhotoWindows.h"
#include "photos/PhotosHost.h"
#include "photos/frmStitch.h"
#include "photos/frmStitchDrag.h"
#include "photos/frmStitchImaging.h"
#include "platform/Error.h"
#include "platform/HelpViewer.h"
#include "platform/ImgX.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/TempFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QToolBar>

using platform::ImgX;

namespace {

// The help topic that Tips opens in the host's help file.
constexpr int kHelpTopic = 1014;

// Every error this file raises carries the source "Stitch" and a description meant for the user.
platform::Error stitchError(const QString& description) {
    return platform::Error(QStringLiteral("Stitch"), description);
}

} // namespace

// Closing the dialog takes the Cancel command's path, so the user is asked before the changes are
// dropped. While another command runs, the close does nothing.
void frmStitch::reject() {
    stitchToolbar(2);
}

// Dispatches a tool-bar command by index. An index with no case (3, 9, 12, or one above 15)
// returns without touching the drag. The processEvents calls in make360 and ImgX_Progress can
// deliver a second click while a command is still running; the guard turns that click into a
// no-op.
void frmStitch::stitchToolbar(int index) {
    if (commandRunning_ || !InUse_)
        return;
    // The flag stays set for the whole command and is reset on every exit, exceptions included.
    const QScopedValueRollback running(commandRunning_, true);
    try {
        switch (index) {
        case 1:
            // A tour that was not written keeps the window open with the user's arrangement.
            if (make360(false))
                Form_Unload();
            break;
        case 2:
            if (services_.prompts.message({QStringLiteral("Cancel your changes?"), App_Title,
                                           platform::Icon::None, platform::Buttons::YesNo,
                                           platform::Answer::No}) == platform::Answer::Yes)
                Form_Unload();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 11:
            adjust(index);
            break;
        case 13:
            Restore();
            break;
        case 14:
            make360(true);
            break;
        case 15:
            Tips();
            break;
        default:
            return;
        }
        // A command may have replaced a list entry (an adjustment or Restore), so the drag's
        // cached neighbour copy is dropped.
        drag_->ForgetNeighbour();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: stitchToolbar"), e);
    }
}

// Applies one imaging step to entry SelectedIndex_ of the list. ListItem first makes that entry
// the current image. The box then shows the result. An out-of-range selection throws from at()
// before anything changes, and stitchToolbar reports the error.
void frmStitch::adjust(int index) {
    const int s = SelectedIndex_;
    frmStitchBox* target = ctlImage_.at(size_t(s));
    ImgX_->ListItem(s);
    switch (index) {
    case 4:
        // Indexes 4 and 6 pass +1 and -1 as the first argument, 7 and 8 pass them as the second.
        ImgX_->BrightnessContrast(1, 0);
        break;
    case 6:
        ImgX_->BrightnessContrast(-1, 0);
        break;
    case 7:
        ImgX_->BrightnessContrast(0, 1);
        break;
    case 8:
        ImgX_->BrightnessContrast(0, -1);
        break;
    case 5:
        ImgX_->AutoLevels(8, 248);
        break;
    case 10:
        ImgX_->Rotate(90);
        break;
    case 11:
        ImgX_->Rotate(-90);
        break;
    default:
        // Unreachable from stitchToolbar. It returns before SetPicture, so the box keeps its
        // picture.
        return;
    }
    target->SetPicture(ImgX_->Picture());
}

void frmStitch::Restore() {
    const int s = SelectedIndex_;
    frmStitchBox* target = ctlImage_.at(size_t(s));
    // Box s shows photo s + 1, except the wrap box of a full tour (s equal to photoCount()), which
    // shows photo 1 again.
    const int photo = fullTour() && s == photoCount() ? 1 : s + 1;
    const std::shared_ptr<clsWizImage> original = gallery_->Image(photo).get();
    if (!original)
        throw stitchError(QStringLiteral("Photo %1 is missing.").arg(photo));
    // Adding the original at s and then removing entry s + 1 replaces entry s and leaves the list
    // count unchanged, which make360 checks.
    ImgX_->ListAdd(original->ImgOriginal(), s);
    ImgX_->ListRemove(s + 1);
    // Makes the restored entry current before its picture is read.
    ImgX_->ListItem(s);
    target->SetPicture(ImgX_->Picture());
}

void frmStitch::Tips() {
    const QString helpFile = host_.HelpFile();
    if (helpFile.isEmpty()) {
        services_.prompts.message({QStringLiteral("Unable to display Help Contents."),
                                   windowTitle(), platform::Icon::Information,
                                   platform::Buttons::Ok, platform::Answer::Ok});
        return;
    }
    // Without a help window Tips silently does nothing.
    platform::Help* help = host_.HelpWindow();
    if (!help)
        return;
    try {
        help->showHelp(helpFile, kHelpTopic);
    } catch (const std::exception& e) {
        // A failure of showHelp is shown here and does not reach stitchToolbar's error handler.
        services_.prompts.message({platform::Description(e), App_Title, platform::Icon::None,
                                   platform::Buttons::Ok, platform::Answer::Ok});
    }
}

void frmStitch::ImgX_Progress(int percent, const QString& description) {
    try {
        // 100 % clears the status bar. A description D at 40 % shows "Processing D: 40%".
        if (percent == 100)
            SetStatus(QString());
        else
            SetStatus(QStringLiteral("Processing ") + description + QStringLiteral(": ") +
                      QString::number(percent) + QStringLiteral("%"));
        // Lets the window repaint during long steps. It is also how clicks and drag moves arrive
        // while a command runs, which the commandRunning_ and Busy_ flags allow for.
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ImgX_Progress"), e);
    }
}

// Composes the tour from the boxes. With preview set it shows the tour; otherwise it writes the
// tour and makes it the gallery's Source. It returns true only when that whole path succeeded. The
// tool bar is disabled for the duration and enabled again on both the success and the error path.
bool frmStitch::make360(bool preview) {
    ctlToolbar_->setEnabled(false);
    // The composition's texts ("Saving...", "Launching Demo Tour...") say what it is doing
    // while it does it; afterwards the status bar says again what it said before.
    const QString before = StatusText();
    QString written;
    bool done = false;
    try {
        const int U = lastBox();
        // lastBox() below 0 means there is no box. Both the box count and the list count must
        // equal U + 1.
        if (U < 0 || BoxCount() != U + 1 || ImgX_->ListCount() != U + 1)
            throw stitchError(QStringLiteral("Not every photo of the tour could be loaded, so the "
                                             "tour cannot be made. Cancel, then choose the "
                                             "photos again."));
        // The boxes as they stand now: the composition reads nothing that changes meanwhile.
        std::vector<StitchImaging::BoxPicture> boxes;
        for (int k = 0; k <= U; ++k)
            boxes.push_back({ctlImage_[size_t(k)]->Place(), ctlImage_[size_t(k)]->Picture()});
        SetStatus(QStringLiteral("Saving..."));
        QCoreApplication::processEvents();
        const std::unique_ptr<ImgX> canvas = StitchImaging::ComposePanorama(
            boxes, fullTour(), *imgMask_, [this](const QString& text) {
                SetStatus(text);
                QCoreApplication::processEvents();
            });
        QCoreApplication::processEvents();
        if (preview) {
            SetStatus(QStringLiteral("Launching Demo Tour..."));
            // Without a previewer nothing is shown, but the Finish hint still appears.
            if (previewer_)
                previewer_->PreviewTour(*canvas, gallery_->Degrees());
            SetStatus(before);
            services_.prompts.message(
                {QStringLiteral("If you are happy with your preview, click the 'Finish' button."),
                 App_Title, platform::Icon::Information, platform::Buttons::Ok,
                 platform::Answer::Ok});
        } else {
            canvas->Scramble(modRegistry_TourPassPhrase(services_.settings));
            // written is set before saving so that the error path can remove a file that was left
            // empty.
            written = platform::TempFiles::createFile(QStringLiteral(".360"));
            canvas->SaveFile(written, ImgX::FormatTour, 24);
            // Only a non-empty regular file on disk counts as written.
            if (!QFileInfo(written).isFile() || QFileInfo(written).size() == 0)
                throw stitchError(QStringLiteral("The tour file %1 was not written.").arg(written));
            // The gallery's Source changes only after the file has passed the check.
            gallery_->Source(written);
            SetStatus(QStringLiteral("Done."));
        }
        done = true;
    } catch (const std::exception& e) {
        // No empty placeholder is left under the name of a tour that was never written.
        if (!written.isEmpty() && QFileInfo(written).size() == 0)
            QFile::remove(written);
        SetStatus(before);
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: make360"), e);
    }
    ctlToolbar_->setEnabled(true);
    return done;
}
