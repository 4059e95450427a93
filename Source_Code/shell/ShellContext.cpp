/*
 * Copies the services' prompts and settings into the context's own references.
 */
#include "shell/ShellContext.h"

#include "platform/Services.h"

ShellContext::ShellContext(platform::Services& s, Subsystems& sub)
    : services(s)
    , prompts(s.prompts)
    , settings(s.settings)
    , subsystems(sub) {}
