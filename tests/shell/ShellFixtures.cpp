#include "ShellFixtures.h"

#include "shell/frmMain.h"

#include <QMdiSubWindow>

ShellEnv::ShellEnv() {
    context.makeProjectWindow = [this](frmMain& main) -> ProjectWindow* {
        auto* child = new FakeChild(log);
        child->loads = !nextLoadFails;
        child->frontAtClose = &frontAtClose;
        nextLoadFails = false;
        main.AddChild(child);
        made << child;
        return child;
    };
}
