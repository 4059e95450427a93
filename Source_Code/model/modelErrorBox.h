#pragma once

#include <QString>

namespace platform {
class Prompts;
}

// The box in which the project and location classes report their own failures: "ERROR: ",
// the member ("clsWizard.Save"), a line break, "Details: " and the description; critical icon,
// OK only, title "Pelorix".
void modelErrorBox(platform::Prompts& prompts, const QString& member, const QString& description);
