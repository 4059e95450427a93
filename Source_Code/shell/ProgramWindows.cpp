/*
 * Builds the program's windows, enters each in the context's subsystem slots, and installs the
 * makers the main window uses for project windows and zoom views.
 */
#include "shell/ProgramWindows.h"

#include "platform/Services.h"
#include "shell/EcwViewWidget.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "shell/frmDocument.h"

// Members are built in declared order, so host exists before every window that takes it, and
// preview before joiner, which gets its address.
ProgramWindows::ProgramWindows(ShellContext& context)
    : host(context)
    , preview(context.settings, host)
    // The update window records the date with the same clock as the Monday offer at start-up.
    , update(context.services, host, [&context] { return context.today(); })
    , chooser(context.services, host)
    , joiner(context.services, host, &preview)
    , upload(context.services, host) {
    Subsystems& subsystems = context.subsystems;
    subsystems.wizard = &wizard;
    subsystems.preview = &preview;
    subsystems.update = &update;
    subsystems.chooser = &chooser;
    subsystems.joiner = &joiner;
    subsystems.upload = &upload;
    context.makeEcwView = [](QWidget* parent) -> std::unique_ptr<EcwViewControl> {
        return std::make_unique<EcwViewWidget>(parent);
    };
    context.makeProjectWindow = [&context](frmMain& main) -> ProjectWindow* {
        return new frmDocument(main, context);
    };
}
