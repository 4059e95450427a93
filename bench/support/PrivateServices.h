#pragma once

#include "photos/PhotosHost.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

// What the program's objects and windows need around them when a benchmark runs them alone.
namespace bench {

// Prompts under which any box fails the run: its text goes to stderr and `failed` is set; the
// box itself is answered as a scripted one.
class FailingPrompts : public platform::ScriptedPrompts {
public:
    platform::Answer message(const platform::Message& m) override;
    bool failed = false;
};

// The services of a run of its own: settings in a private temporary folder, so that the user's
// are left alone (the machine layer `machineLayer`, a .reg text; none by default), failing
// prompts, the real process runner, no progress window.
struct PrivateServices {
    explicit PrivateServices(const QByteArray& machineLayer = QByteArray());
    QTemporaryDir dir;
    platform::SettingsStore settings;
    FailingPrompts prompts;
    platform::QtProcessRunner runner;
    platform::NoProgress progress;
    platform::Services services{prompts, settings, runner, progress};
};

// The photos library's windows with no program around them: no owner window, no help.
class NoPhotosHost : public PhotosHost {
public:
    void EnableWizardOrMain() override {}
    QWidget* OwnerWindow() const override { return nullptr; }
    QString HelpFile() const override { return {}; }
    platform::Help* HelpWindow() const override { return nullptr; }
};

} // namespace bench
