/*
 * Runs the wizard's page-to-page state machine over its own clsWizard project. FSM dispatches the
 * given state to one handler per page. Each handler reads the page's boxes through WizardPage,
 * updates the location and gallery selected by CurrentLocation and CurrentGallery, asks questions
 * through services_.prompts, and usually ends by showing the state it returns. Any std::exception
 * from a handler is caught in FSM, reported, and turned into NoState, which the next call treats
 * as an unknown state. Reset replaces the project and adds the one location that the handlers
 * reach through Location().
 */
#include "shell/WizardFSM.h"

#include "model/clsWizGallery.h"
#include "model/clsWizLocation.h"
#include "model/clsWizard.h"
#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "photos/PhotoWindows.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/Services.h"

namespace {

// The error that Location and Gallery throw when their index points at nothing; it reaches the
// user through FSM's catch.
platform::Error missing() {
    return platform::Error(QStringLiteral("frmWizard"),
                           QStringLiteral("Object variable or With block variable not set"));
}

// Enables the wizard window again however the build that disabled it ends.
struct EnableOnExit {
    WizardPage& page;
    ~EnableOnExit() { page.SetEnabled(true); }
};

} // namespace

// The clsWizard made here is replaced by the next Reset. The peers are moved in, so the machine
// keeps its own copy of the compress function.
WizardFSM::WizardFSM(platform::Services& services, WizardPage& page, WizardPeers peers)
    : services_(services)
    , page_(page)
    , peers_(std::move(peers))
    , Wizard_(std::make_unique<clsWizard>(services)) {}

WizardFSM::~WizardFSM() = default;

void WizardFSM::Reset() {
    Wizard_ = std::make_unique<clsWizard>(services_);
    Wizard_->NewLocation();
    // The state is set here but not shown; the window shows the state it stores.
    CurrentLocation = 1;
    CurrentGallery = 0;
    WizardState = AddressPage;
}

std::shared_ptr<clsWizLocation> WizardFSM::Location() {
    // Index 0 is used elsewhere for the collection whose count is taken, so indices below 1 are
    // refused here instead of being passed on.
    const Indexed<clsWizLocation> location =
        CurrentLocation >= 1 ? Wizard_->Location(CurrentLocation) : Indexed<clsWizLocation>();
    if (!location)
        throw missing();
    return location.get();
}

std::shared_ptr<clsWizGallery> WizardFSM::Gallery() {
    const Indexed<clsWizGallery> gallery =
        CurrentGallery >= 1 ? Location()->gallery(CurrentGallery) : Indexed<clsWizGallery>();
    if (!gallery)
        throw missing();
    return gallery.get();
}

int WizardFSM::FSM(int state, int action) {
    try {
        switch (state) {
        case AddressPage:
            return addressPage(action);
        case GalleryPage:
            return galleryPage(action);
        case FinishPage:
        // Both finish states go to one handler, which receives the state so that a declined Cancel
        // returns to whichever of the two it came from.
        case FinishStep:
            return finishPage(state, action);
        default:
            return unknownState(state, action);
        }
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Document: FSM"), e);
        return NoState;
    }
}

int WizardFSM::addressPage(int action) {
    const QString address = page_.txtAreaTitle();
    // Only Next needs an address. Cancel with an empty box goes on and stores the empty name.
    if (action == Next && address.isEmpty()) {
        // %LOCPROMPT% is not one of completeString's own placeholders, so it is left to
        // wizStrings_ReplacePrompts at the end of completeString.
        exclamation(completeString(QStringLiteral("Please enter a name for this %LOCPROMPT%.")));
        page_.FocusAreaTitle();
        return AddressPage;
    }
    const std::shared_ptr<clsWizLocation> location = Location();
    // The name is stored before the action is looked at, so the typed address is kept whatever the
    // action.
    location->Name(address);
    int next = NoState;
    switch (action) {
    case Next:
        // Coming back from gallery 1 leads to gallery 1 again.
        if (CurrentGallery == 0)
            location->NewGallery();
        // A nonzero CurrentGallery means gallery 1 was made earlier. Previous from gallery 1
        // leaves CurrentGallery at 1.
        CurrentGallery = 1;
        next = GalleryPage;
        break;
    case Cancel:
        next = reallyExit() ? Leave : AddressPage;
        break;
    default:
        // wrongAction shows NoState itself and returns, skipping the ShowState below.
        return wrongAction(AddressPage, action);
    }
    page_.ShowState(next);
    return next;
}

int WizardFSM::galleryPage(int action) {
    if (action == Next && page_.txtImageTitle().isEmpty()) {
        exclamation(completeString(QStringLiteral("Please enter a name for this %GALPROMPT%.")));
        page_.FocusImageTitle();
        return GalleryPage;
    }
    const std::shared_ptr<clsWizLocation> location = Location();
    const std::shared_ptr<clsWizGallery> gallery = Gallery();
    // Image(0).count() is the gallery's photo count. Next on a gallery with no photos runs the
    // photo chooser first, and goes on as Next only if the chooser succeeds.
    if (action == Next && gallery->Image(0).count() == 0)
        action = Photos;
    int next = NoState;
    // The loop lets one action turn into another within a single call. For example, Next on the
    // last gallery with no photos runs Photos, then Next, and if the user answers Yes, AddGallery.
    for (bool again = true; again;) {
        again = false;
        // Stored again on every round: after the photos, and before another gallery is added.
        gallery->Name(page_.txtImageTitle());
        switch (action) {
        case Next: {
            const int galleries = location->gallery(0).count();
            // With 3 galleries, Next on gallery 2 moves to gallery 3; Next on gallery 3 asks about
            // another gallery.
            if (CurrentGallery < galleries) {
                ++CurrentGallery;
                next = GalleryPage;
            } else if (galleries <= kAskUpTo &&
                       services_.prompts.message(
                           {QStringLiteral("Would you like to add another gallery?"), App_Title,
                            platform::Icon::None, platform::Buttons::YesNo,
                            platform::Answer::No}) == platform::Answer::Yes) {
                action = AddGallery;
                again = true;
            } else {
                next = FinishPage;
            }
            break;
        }
        case AddGallery:
            location->NewGallery();
            // The new gallery is the last one, so its number is the new count. The page then shows
            // it with the focus in its empty name box.
            CurrentGallery = location->gallery(0).count();
            page_.FocusImageTitle();
            next = GalleryPage;
            break;
        case Previous:
            // Leaving gallery 1 for the address page keeps CurrentGallery at 1.
            if (CurrentGallery <= 1) {
                next = AddressPage;
            } else {
                --CurrentGallery;
                next = GalleryPage;
            }
            break;
        case Cancel:
            next = reallyExit() ? Leave : GalleryPage;
            break;
        case Photos:
            // With no chooser, or a chooser that returns false, the page stays on this gallery;
            // the name has already been stored.
            if (!peers_.chooser || !peers_.chooser->makeGallery(*gallery)) {
                next = GalleryPage;
                break;
            }
            // Gallery type 1 goes to the joiner, and every other type to the compress function.
            if (gallery->GalType() == 1) {
                if (peers_.joiner)
                    peers_.joiner->StitchImages(*gallery);
            } else if (peers_.compress) {
                // The window is disabled for the build. EnableOnExit enables it again when this
                // block ends, including when compress throws and FSM's catch takes over.
                page_.SetEnabled(false);
                const EnableOnExit enable{page_};
                peers_.compress(*gallery);
            }
            // On as after Next, whatever the joiner or the build made.
            action = Next;
            again = true;
            break;
        default:
            return wrongAction(GalleryPage, action);
        }
    }
    // Shows the state reached by the last round of the loop.
    page_.ShowState(next);
    return next;
}

int WizardFSM::finishPage(int state, int action) {
    int next = NoState;
    switch (action) {
    case Next:
        // The window itself runs the finish step when this state is shown.
        next = FinishStep;
        break;
    case Previous:
        next = GalleryPage;
        break;
    case Cancel:
        next = reallyExit() ? Leave : state;
        break;
    default:
        return wrongAction(state, action);
    }
    page_.ShowState(next);
    return next;
}

int WizardFSM::unknownState(int state, int action) {
    // The state is kept unless the action is Cancel and the user confirms, so the window stays
    // where it was.
    critical(QStringLiteral("Error: Unknown State: %1").arg(state));
    // Cancel still leaves the wizard, so that a failure never leaves it stuck on the screen.
    const int next = action == Cancel && reallyExit() ? Leave : state;
    page_.ShowState(next);
    return next;
}

int WizardFSM::wrongAction(int state, int action) {
    // Shows nothing and returns 0, so the window's next action goes through unknownState, where
    // Cancel can still leave.
    critical(QStringLiteral("Error: State: %1 Action: %2").arg(state).arg(action));
    page_.ShowState(NoState);
    return NoState;
}

bool WizardFSM::reallyExit() {
    // The default answer is No, so an accidental confirm keeps the wizard open.
    return services_.prompts.message({QStringLiteral("Do you really want to exit the ") +
                                          App_Title + QStringLiteral(" Wizard?"),
                                      App_Title, platform::Icon::None, platform::Buttons::YesNo,
                                      platform::Answer::No}) == platform::Answer::Yes;
}

void WizardFSM::exclamation(const QString& text) {
    services_.prompts.message({text, App_Title, platform::Icon::Exclamation, platform::Buttons::Ok,
                               platform::Answer::Ok});
}

void WizardFSM::critical(const QString& text) {
    services_.prompts.message(
        {text, App_Title, platform::Icon::Critical, platform::Buttons::Ok, platform::Answer::Ok});
}

// A null or empty template gives empty text. For example, "Gallery %GALNUM% of %GALCOUNT%" on the
// second of three galleries becomes "Gallery 2 of 3".
QString WizardFSM::completeString(const QVariant& theTemplate) {
    QString text = theTemplate.toString();
    // The numbers are inserted even when they are 0.
    text.replace(QStringLiteral("%LOCNUM%"), QString::number(CurrentLocation));
    text.replace(QStringLiteral("%LOCCOUNT%"), QString::number(Wizard_->Location(0).count()));
    text.replace(QStringLiteral("%GALNUM%"), QString::number(CurrentGallery));
    if (CurrentLocation > 0) {
        // Unlike Location(), a missing location does not throw here; the name placeholders are
        // simply left in the text.
        const Indexed<clsWizLocation> location = Wizard_->Location(CurrentLocation);
        if (location) {
            text.replace(QStringLiteral("%LOCNAME%"), location->Name());
            text.replace(QStringLiteral("%GALCOUNT%"),
                         QString::number(location->gallery(0).count()));
            if (CurrentGallery > 0) {
                if (const Indexed<clsWizGallery> gallery = location->gallery(CurrentGallery))
                    text.replace(QStringLiteral("%GALNAME%"), gallery->Name());
            }
        }
    }
    return wizStrings_ReplacePrompts(text);
}
