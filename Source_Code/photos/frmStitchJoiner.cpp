/*
 * Runs one join from start to end. A second call during a join is refused. When the gallery asks
 * for it, each photo is prepared under the progress window. Then the frmStitch window is created,
 * loaded, centred and run modally, and it is deleted afterwards. stitching_ guards the whole
 * sequence. window_ is a QPointer, so it reads null once the window is gone.
 */
#include "photos/frmStitchJoiner.h"

#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "photos/PhotosHost.h"
#include "photos/frmStitch.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"

#include <QGuiApplication>
#include <QScreen>

frmStitchJoiner::frmStitchJoiner(platform::Services& services, PhotosHost& host,
                                 TourPreviewer* previewer)
    : services_(services)
    , host_(host)
    , previewer_(previewer) {}

frmStitchJoiner::~frmStitchJoiner() {
    // Deleting a null QPointer does nothing; StitchImages normally deletes the window already.
    delete window_;
}

frmStitch* frmStitchJoiner::Window() const {
    return window_;
}

bool frmStitchJoiner::StitchImages(clsWizGallery& aGallery) {
    if (stitching_) {
        services_.prompts.message(
            {QStringLiteral("Sorry, the Stitching area is already being used, please finish "
                            "stitching images and try again."),
             App_Title, platform::Icon::Critical, platform::Buttons::Ok, platform::Answer::Ok});
        return false;
    }
    stitching_ = true;
    try {
        if (aGallery.PreProcess()) {
            const int N = aGallery.Image(0).count();
            platform::Progress& progress = services_.progress;
            progress.Setup(1, N,
                           QStringLiteral("Please wait while ") + App_Title +
                               QStringLiteral(" optimises your images..."));
            try {
                // Photos are numbered 1 to N here, as in Restore; a missing photo is skipped.
                for (int l = 1; l <= N; ++l) {
                    progress.Increment(1);
                    if (const std::shared_ptr<clsWizImage> photo = aGallery.Image(l).get())
                        photo->PreProcess360();
                }
            } catch (...) {
                progress.Finish();
                throw;
            }
            progress.Finish();
        }
        QWidget* owner = host_.OwnerWindow();
        window_ = new frmStitch(services_, host_, previewer_, owner);
        // Modal over the program's own windows only, so that the help window opened by Tips
        // can still be read and scrolled.
        window_->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        // When Form_Load fails the window is never shown and is only deleted below.
        if (window_->Form_Load()) {
            window_->Gallery(aGallery);
            window_->LoadImages();
            const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                // Centres the window's frame, title bar included, on the owner's screen, or on the
                // primary screen when there is no owner.
                QRect placed = window_->frameGeometry();
                placed.moveCenter(screen->geometry().center());
                window_->move(placed.topLeft());
            }
            window_->exec();
        }
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: StitchImages"), e);
    }
    // Runs on every path, errors included, so Window() reads null once StitchImages returns.
    delete window_;
    stitching_ = false;
    return false;
}
