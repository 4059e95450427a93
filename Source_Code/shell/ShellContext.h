#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class EcwViewControl;
class ProjectWindow;
class frmMain;
struct Subsystems;
namespace platform {
class Prompts;
class SettingsStore;
struct Services;
} // namespace platform

// What the shell's windows work with, handed in by main() or a test. Must outlive every window
// that holds it.
struct ShellContext {
    ShellContext(platform::Services& s, Subsystems& sub);

    platform::Services& services;
    platform::Prompts& prompts;
    platform::SettingsStore& settings;
    Subsystems& subsystems;
    // Today's date; the Monday update offer asks it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Makes the zoom view of a project window, parented to the given widget.
    std::function<std::unique_ptr<EcwViewControl>(QWidget*)> makeEcwView;
    // Makes a new project window with an empty project, for the project-window table.
    std::function<ProjectWindow*(frmMain&)> makeProjectWindow;
    // The main window while it exists (it registers itself), and the wizard window while it is
    // open; for the windows of other libraries, which reach them through ShellHost.
    QPointer<frmMain> mainWindow;
    QPointer<QWidget> wizardWindow;
};
