#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class clsWizard;
class clsWizGallery;
class clsWizLocation;
class Joiner;
class PhotoChooser;
namespace platform {
struct Services;
}

// What the wizard's state machine asks of the wizard window.
class WizardPage {
public:
    virtual ~WizardPage() = default;
    // The texts of the address box and of the gallery-name box.
    virtual QString txtAreaTitle() const = 0;
    virtual QString txtImageTitle() const = 0;
    virtual void FocusAreaTitle() = 0;
    virtual void FocusImageTitle() = 0;
    // The wizard window's enabled state; it is disabled while a zoom gallery builds.
    virtual void SetEnabled(bool enabled) = 0;
    // Shows a state: its page for 2, 3 and 4; for 5 the window closes, for 6 the finish step
    // runs (and the window closes when it succeeds); any other state shows nothing.
    virtual void ShowState(int state) = 0;
};

// The windows and the build that the machine runs for a gallery's photos.
struct WizardPeers {
    // Null when the program has no photo chooser: the photos action then acts as a cancelled
    // chooser and the gallery page stays.
    PhotoChooser* chooser = nullptr;
    // Null when the program has no joiner: a tour then goes on as after the joiner closed.
    Joiner* joiner = nullptr;
    // Builds a zoom gallery: its own Compress in the program.
    std::function<void(clsWizGallery&)> compress;
};

// The wizard's state machine and the fields it works on: the wizard's own project (one
// location), the state, and the location and gallery being edited. The window feeds it the
// actions of its four buttons and stores the state it returns; the machine calls the window
// back through WizardPage.
//
// States: 2 address page, 3 gallery page of CurrentGallery, 4 finish page, 5 leave, 6 finish
// step (stays on the finish page while the step fails), 0 after a caught failure.
// Actions: 1 Next (Finish on the finish page), 2 Previous, 3 Cancel, 4 add a gallery (taken by
// the machine itself), 8 photos (the photo button; also taken by Next on a gallery without
// photos).
class WizardFSM {
public:
    enum State {
        NoState = 0,
        AddressPage = 2,
        GalleryPage = 3,
        FinishPage = 4,
        Leave = 5,
        FinishStep = 6
    };
    enum Action { Next = 1, Previous = 2, Cancel = 3, AddGallery = 4, Photos = 8 };
    // The add-gallery question is asked only while the location has at most this many
    // galleries, so the wizard makes at most one more.
    static constexpr int kAskUpTo = 5;

    // services and page must outlive the machine.
    WizardFSM(platform::Services& services, WizardPage& page, WizardPeers peers);
    ~WizardFSM();
    WizardFSM(const WizardFSM&) = delete;
    WizardFSM& operator=(const WizardFSM&) = delete;

    // Starts over: a new project with its one location, CurrentLocation 1, no gallery yet,
    // state 2. Shows nothing.
    void Reset();

    // Runs `action` in `state` and returns the new state. It ends by showing the new state,
    // except when it refuses an empty address or gallery name (the state stays; the box has
    // been shown and the focus is in the empty box) and after a failure of something it
    // called (the error box "Document: FSM"; the result is 0 and nothing is shown). In state 0
    // (or any state it does not know) every action shows "Error: Unknown State: ", and Cancel
    // then asks the exit question, so the wizard can always be left.
    int FSM(int state, int action);

    // The template with its placeholders filled, each of every occurrence, case-sensitive, in
    // this order: %LOCNUM%, %LOCCOUNT%, %GALNUM%, then (when CurrentLocation is over 0)
    // %LOCNAME% and %GALCOUNT%, then (when CurrentGallery is over 0 as well) %GALNAME%, and
    // finally the prompts (wizStrings_ReplacePrompts). A placeholder whose value cannot be read
    // is left as it is. An empty value gives the empty text.
    QString completeString(const QVariant& theTemplate);

    clsWizard& Wizard() { return *Wizard_; }
    int WizardState = AddressPage;
    int CurrentLocation = 1;
    int CurrentGallery = 0;

    // The location and the gallery being edited. Throw platform::Error when there is none.
    std::shared_ptr<clsWizLocation> Location();
    std::shared_ptr<clsWizGallery> Gallery();

private:
    int addressPage(int action);
    int galleryPage(int action);
    int finishPage(int state, int action);
    int unknownState(int state, int action);
    // The exit question; true for Yes.
    bool reallyExit();
    void exclamation(const QString& text);
    void critical(const QString& text);
    int wrongAction(int state, int action);

    platform::Services& services_;
    WizardPage& page_;
    WizardPeers peers_;
    std::unique_ptr<clsWizard> Wizard_;
};
