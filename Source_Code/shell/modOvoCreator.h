#pragma once

#include <QString>

class frmMain;
class QPoint;
struct ShellContext;

// Set while the creation wizard runs (the wizard sets and clears it). Every tool-bar state
// keeps the Wizard button disabled while it is set.
inline bool WizardRunning = false;

// The program's entry: ends at once (result 0) when another copy runs for this user; otherwise
// shows the title window over the disabled main window and runs the event loop, and when that
// ends removes the program's private temporary folder. commandLine is the text after the
// program's own path (a project file), empty when none.
int modOvoCreator_Main(const QString& commandLine, ShellContext& context);

// Opens a project file in a new project window. An empty name asks for one with the Open
// dialog (Cancel: nothing happens). A file the project loader refuses closes the new window
// again. Errors (the 101st window of a run) reach the caller.
void modOvoCreator_OpenProject(frmMain& main, const QString& fileName);
// Opens a new project window with an empty project. Errors reach the caller.
void modOvoCreator_NewProject(frmMain& main);
// Shows the tree pop-up menu of the active child for the node at pos (tree viewport
// coordinates), without blocking. Errors reach the caller.
void modOvoCreator_ShowTreeMenu(frmMain& main, const QPoint& pos);
