// Pelorix Roamcraft: the program's entry. Builds the platform services and hands over to the
// start-up module.
#include "model/frmPleaseWait.h"
#include "platform/HelpViewer.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/WebEngineSetup.h"
#include "shell/ProgramWindows.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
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
    Subsystems subsystems;
    subsystems.help = &help;
    ShellContext context(services, subsystems);
    ProgramWindows windows(context);

    // The command line is one project file name. A quoted name arrives as one argument and is
    // taken exactly; an unquoted name with blanks arrives as several words, joined again.
    QStringList words = QApplication::arguments();
    words.removeFirst();
    return modOvoCreator_Main(words.join(QLatin1Char(' ')), context);
}
