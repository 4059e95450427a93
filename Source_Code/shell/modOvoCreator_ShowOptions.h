#pragma once

class frmMain;

// File > Options: fills the dialog from the settings, shows it modally and, after OK, writes
// all nine values back. True when the dialog was shown and closed; false after any error, with
// no message (a check-box setting other than 0, 1 or 2 keeps the dialog from appearing; an
// error while writing leaves the values written so far).
bool modOvoCreator_ShowOptions(frmMain& main);
