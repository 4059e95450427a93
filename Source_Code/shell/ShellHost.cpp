#include "shell/ShellHost.h"

#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/modOvoCreator.h"

#include <QCoreApplication>

void ShellHost::EnableWizardOrMain() {
    if (WizardRunning && context_.wizardWindow)
        context_.wizardWindow->setEnabled(true);
    else if (context_.mainWindow)
        context_.mainWindow->setEnabled(true);
}

QWidget* ShellHost::OwnerWindow() const {
    return context_.mainWindow;
}

QString ShellHost::HelpFile() const {
    return context_.mainWindow ? context_.mainWindow->HelpFile : QString();
}

platform::Help* ShellHost::HelpWindow() const {
    return context_.subsystems.help;
}

void ShellHost::ClickToolbar(int lIndex) {
    if (context_.mainWindow)
        context_.mainWindow->ClickToolbar(lIndex);
}

void ShellHost::EndProgram() {
    // exit() rather than quit(): quit() asks every window to close, and a project window with
    // unsaved changes would ask about them and could keep the program running.
    QCoreApplication::exit(0);
}
