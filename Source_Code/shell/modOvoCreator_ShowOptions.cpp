/*
 * Reads the option values, shows them in a modal dialog that shares the main window's common
 * dialog, and stores them back only when it closes with OK.
 */
#include "shell/modOvoCreator_ShowOptions.h"

#include "model/modRegistry.h"
#include "shell/ShellContext.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"

bool modOvoCreator_ShowOptions(frmMain& main) {
    try {
        platform::SettingsStore& settings = main.context().settings;
        const OptionsValues values = OptionsValues::Read(settings);
        frmOptions dialog(main.ctlDialog, &main);
        dialog.SetValues(values);
        dialog.exec();
        if (dialog.OK)
            dialog.Values().Write(settings);
        return true;
    } catch (const std::exception&) {
        // Errors from reading, showing or writing all end here.
        return false;
    }
}
