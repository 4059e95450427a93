/*
 * Sets up the program for an end-to-end test. It writes the text of a registry file for the
 * settings store's machine layer, pointing at the build tree's programs and the local server, and
 * hands it to the test environment. It then loads and shows the main window. After that it looks
 * up the wizard and the front project window for the steps and checks.
 */
#include "ProgramUnderTest.h"

#include "shell/frmDocument.h"
#include "shell/modOvoCreator.h"

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace e2e {

namespace {

// Backslashes are doubled before quotes are escaped. For `a\"`, the backslash step gives `a\\"`
// and the quote step then gives `a\\\"`; in the other order, the backslash added for the quote
// would be doubled too.
QByteArray regString(const QString& name, QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // Each value becomes one `"name"="value"` line ending in CRLF, as in the rest of the file.
    return "\"" + name.toUtf8() + "\"=\"" + value.toUtf8() + "\"\r\n";
}

// The machine layer of an installation of the build tree, whose one upload server is `host`.
QByteArray machineLayer(const QString& host) {
    const QString bin = QStringLiteral(ROAMCRAFT_BIN_DIR);
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix]\r\n" +
           regString(QStringLiteral("InstallDir"), QStringLiteral(ROAMCRAFT_DATA_DIR "/")) +
           regString(QStringLiteral("Program"), bin + QStringLiteral("/roamcraft-ecw-compress")) +
           regString(QStringLiteral("Program2"), bin + QStringLiteral("/roamcraft-pt-optimiser")) +
           regString(QStringLiteral("TourPassPhrase"), kTourPhrase) +
           regString(QStringLiteral("DefaultServer"), host) +
           "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix\\Servers]\r\n" +
           regString(QStringLiteral("Local"), host) +
           "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Earth Resource "
           "Mapping\\ecw_compress_free(libversion6.2)]\r\n" +
           regString(QStringLiteral("BASE_PATH"), QStringLiteral(ROAMCRAFT_BUILD_DIR));
}

} // namespace

// `server` is declared before `env`, so it is already constructed and its host can be read here.
ProgramUnderTest::ProgramUnderTest()
    : env(machineLayer(server.host())) {
    // The global flag is cleared both here and in the destructor, so each test starts with it
    // false whatever the test before it left.
    WizardRunning = false;
    // Not a Monday: the load handler offers no update.
    context.today = [] { return QDate(2024, 5, 14); };
    main.Form_Load();
    main.show();
}

ProgramUnderTest::~ProgramUnderTest() {
    WizardRunning = false;
}

// Null both when no wizard window is held and when the held window is not a frmWizard.
frmWizard* ProgramUnderTest::wizard() const {
    return qobject_cast<frmWizard*>(context.wizardWindow.data());
}

frmDocument* ProgramUnderTest::frontDocument() const {
    // Null when the main window has no front sub-window, or its widget is not a project window.
    QMdiSubWindow* front = main.FrontSubWindow();
    return front ? qobject_cast<frmDocument*>(front->widget()) : nullptr;
}

} // namespace e2e
