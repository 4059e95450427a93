#pragma once

#include "platform/ProcessRunner.h"

#include <QString>
#include <exception>

namespace platform {
class Prompts;
}
class QWidget;

// Shows the shared error box for an error that a handler caught: the application title with
// " has encountered an error!", then the trace text ("Upload: Load"), the error's source and its
// description, one per line, with the critical icon and OK. Never throws.
void modCommon_ShowError(platform::Prompts& prompts, const QString& trace,
                         const std::exception& error) noexcept;
