#pragma once

namespace platform {

class Prompts;
class ProcessRunner;
class Progress;
class SettingsStore;

// The platform services a part of the program works with, handed in by whoever creates it
// (the application at start-up; a test with scripted prompts and a private settings store).
// Every object that holds it must not outlive the services.
struct Services {
    Prompts& prompts;
    SettingsStore& settings;
    ProcessRunner& runner;
    Progress& progress;
};

} // namespace platform
