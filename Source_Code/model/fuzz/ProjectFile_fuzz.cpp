// Fuzz entry point of the project file reader (a .ovo file can come from anywhere). With
// libFuzzer (-fsanitize=fuzzer -DROAMCRAFT_LIBFUZZER) the engine drives it; without one it is a
// program that reads each file named on its command line, so that a crashing input can be
// replayed under the sanitizers. Boxes go to scripted prompts; settings to a private folder.
#include "model/clsWizard.h"
#include "platform/Error.h"
#include "platform/FuzzReplay.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// One private folder and set of services for the whole run.
struct Harness {
    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    platform::SettingsStore settings{dir.filePath(QStringLiteral("user.sqlite")),
                                     dir.filePath(QStringLiteral("machine.reg"))};
    platform::QtProcessRunner runner;
    platform::NoProgress progress;
    platform::Services services{prompts, settings, runner, progress};
};

Harness& harness() {
    static int argc = 1;
    static char name[] = "fuzz_project_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Harness h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    const QString file = h.dir.filePath(QStringLiteral("input.ovo"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    out.close();
    h.prompts.clear();
    clsWizard project(h.services);
    if (project.Load(file)) {
        // Walk what was read, as the project window and the upload do.
        (void)project.XML(true);
        (void)project.isUploadReady();
        (void)project.DefaultFilename();
        try {
            (void)project.Footprint();
        } catch (const platform::Error&) {
        }
    }
    return 0;
}

#ifndef ROAMCRAFT_LIBFUZZER
int main(int argc, char** argv) {
    return platform::fuzzReplayMain(argc, argv);
}
#endif
