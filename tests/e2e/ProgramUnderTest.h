#pragma once

#include "model/frmPleaseWait.h"
#include "platform/Services.h"
#include "shell/ProgramWindows.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/frmWizard.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QString>

class frmDocument;

namespace e2e {

using Reply = testsupport::LocalHttpServer::Reply;

inline const QString kLogin = QStringLiteral("/OvoUpLoad/Default.asp");
inline const QString kGallery = QStringLiteral("/OvoUpLoad/xferfile.asp");
inline const QString kNotify = QStringLiteral("/OvoUpLoad/notify.asp");
// The pass phrase the machine layer gives; the tests read the tours with it.
inline const QString kTourPhrase = QStringLiteral("E2e-Tour/Phrase#019");

// The program as main() wires it (ProgramWindows), with the user scripted: the real main
// window, wizard, photo chooser, joiner, upload window, project windows and zoom view, the real
// progress window and outside programs, and a private settings store whose machine layer is what
// an installation of the build tree leaves (the compressor and the optimiser of the build tree,
// the data folder) with the local upload server as the one server. Prompts and file dialogs are
// scripted (env.prompts); there is no help viewer. The main window is shown; make one per test.
struct ProgramUnderTest {
    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // The wizard window while it is open; null otherwise.
    frmWizard* wizard() const;
    // The project window in front of the main window; null when none is.
    frmDocument* frontDocument() const;

    testsupport::LocalHttpServer server;
    testsupport::TestEnv env;
    frmPleaseWait progress{env.prompts};
    platform::Services services{env.prompts, env.settings, env.runner, progress};
    Subsystems subsystems;
    ShellContext context{services, subsystems};
    ProgramWindows windows{context};
    // Last, so that it goes first, with every window it owns.
    frmMain main{context};
};

} // namespace e2e
