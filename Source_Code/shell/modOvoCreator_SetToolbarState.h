#pragma once

class ToolbarButtons;

// Sets the buttons for what the active child window shows:
//   1 a zoom gallery, 2 a tour, 3 a gallery without photos (or whose display failed),
//   4 the location, 5 no project view, 6 the wizard window.
// Any other state changes only what every call changes: New and Open shown, and Wizard enabled
// exactly when the wizard is not running. Button 5 and the enabled attribute of buttons 7 to 14
// are never set here. Each statement runs on its own: one that throws is skipped and the rest
// still run; nothing is reported.
void modOvoCreator_SetToolbarState(ToolbarButtons& buttons, int state, bool wizardRunning);
