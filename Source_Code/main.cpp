// Pelorix Roamcraft: the program's entry. Builds the platform services and hands over to the
// start-up module.
#include "model/frmPleaseWait.h"
#include "photos/ChooseImages.h"
#include "photos/frmStitchJoiner.h"
#include "photos/TourPreview.h"
#include "platform/HelpViewer.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/WebEngineSetup.h"
#include "publish/OnlineUpdate.h"
#include "publish/UploadStarter.h"
#include "shell/EcwViewWidget.h"
#include "shell/ShellContext.h"
#include "shell/ShellHost.h"
#include "shell/Subsystems.h"
#include "shell/frmDocument.h"
#include "shell/frmWizard.h"
#include "shell/modOvoCreator.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    platform::prepareWebEngine();
    QApplication app(argc, argv);
    // No display name: the window system would add it to every window's title, and each
    // window's title is exactly its caption.
    QApplication::setApplicationName(QStringLiteral("pelorix-roamcraft"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.12"));

    platform::QtPrompts prompts;
    const std::unique_ptr<platform::SettingsStore> settings =
        platform::SettingsStore::openDefault();
    platform::QtProcessRunner runner;
    frmPleaseWait progress(prompts);
    platform::Services services{prompts, *settings, runner, progress};
    platform::HelpViewer help;
    frmWizardStarter wizard;
    Subsystems subsystems;
    subsystems.wizard = &wizard;
    subsystems.help = &help;
    ShellContext context(services, subsystems);
    // The windows of the photos and publish libraries reach the main window through it.
    ShellHost host(context);
    TourPreview preview(*settings, host);
    subsystems.preview = &preview;
    // The update window records the date with the same clock as the Monday offer at start-up.
    OnlineUpdate update(services, host, [&context] { return context.today(); });
    subsystems.update = &update;
    ChooseImages chooser(services, host);
    subsystems.chooser = &chooser;
    frmStitchJoiner joiner(services, host, subsystems.preview);
    subsystems.joiner = &joiner;
    UploadStarter upload(services, host);
    subsystems.upload = &upload;
    context.makeEcwView = [](QWidget* parent) -> std::unique_ptr<EcwViewControl> {
        return std::make_unique<EcwViewWidget>(parent);
    };
    context.makeProjectWindow = [&context](frmMain& main) -> ProjectWindow* {
        return new frmDocument(main, context);
    };

    // The command line is one project file name. A quoted name arrives as one argument and is
    // taken exactly; an unquoted name with blanks arrives as several words, joined again.
    QStringList words = QApplication::arguments();
    words.removeFirst();
    return modOvoCreator_Main(words.join(QLatin1Char(' ')), context);
}
