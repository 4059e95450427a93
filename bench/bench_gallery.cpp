// The zoom-gallery build benchmark's two halves (bench/gallery.sh drives them):
//
//   bench_gallery build <photo-folder> <compressor> <output>
//       Builds a zoom gallery of the folder's *.jpg photos (in name order, 5 x 5 grid, target
//       size 1024) with clsWizGallery::CompressECW and the given compressor, and copies the
//       finished image to <output>. Exits 1 when the build fails; error boxes go to stderr.
//
//   bench_gallery measure -- <command> [<argument>...]
//       Runs the command (its output goes to stderr) and writes the line
//       "<wall s> <peak kB, largest process> <peak kB, together> <compressor s> <compressor kB>"
//       to stdout. Every 20 ms it reads, from /proc, each process of the command's tree: its own
//       peak (VmHWM) and its resident memory now (VmRSS). "largest" is the largest process's own
//       peak; "together" the largest sum of the resident memory of the processes running at
//       once. Shells, xargs and taskset, which only start the programs, are left out. The
//       compressor's figures are those of roamcraft-ecw-compress when the command ran it (its
//       time to within the sampling; 0 0 when it did not run). Exits with the command's code.
#include "model/clsWizGallery.h"
#include "model/modRegistry.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class SilentProgress : public platform::Progress {
public:
    void Setup(int, int, const QString&) override {}
    void Increment(int) override {}
    void Update(const QString&, bool) override {}
    void Finish() override {}
};

int build(const QString& photoFolder, const QString& compressor, const QString& output) {
    QTemporaryDir settingsDir;
    // No machine layer: the one setting the build reads is written here.
    platform::SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.sqlite")),
                                     settingsDir.filePath(QStringLiteral("none.reg")));
    modRegistry_WriteValue(settings, modRegistry_PelorixKey, QStringLiteral("Program"), compressor,
                           1);
    platform::ScriptedPrompts prompts;
    platform::QtProcessRunner runner;
    SilentProgress progress;
    platform::Services services{prompts, settings, runner, progress};

    clsWizGallery gallery(services);
    gallery.GalType(0);
    gallery.TargetSize(1024);
    gallery.Rows(5);
    gallery.Columns(5);
    const QDir dir(photoFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        gallery.Image(gallery.NewImage())->Filename(dir.filePath(name));

    const bool built = gallery.CompressECW();
    for (const QString& text : prompts.messages())
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    if (!built) {
        std::fprintf(stderr, "bench_gallery: the build made no image\n");
        return 1;
    }
    QFile::remove(output);
    if (!QFile::copy(gallery.Source(), output)) {
        std::fprintf(stderr, "bench_gallery: cannot copy %s\n", qPrintable(gallery.Source()));
        return 1;
    }
    QFile::remove(gallery.Source());
    return 0;
}

// What one process of a measured command used, as sampled.
struct ProcessFigures {
    std::string name;
    long peakKb = 0; // VmHWM: the process's own peak resident memory
    double firstSeen = 0;
    double lastSeen = 0;
};

// The shell, xargs and taskset only start the pipelines' programs; they are the measuring
// harness's plumbing and not counted.
bool isPlumbing(const std::string& name) {
    return name == "bash" || name == "sh" || name == "xargs" || name == "taskset";
}

// Process `root` and all its descendants now, read from /proc.
std::vector<pid_t> tree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return {root};
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
        std::FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        // The name in parentheses may hold blanks; the fields that follow it do not.
        const char* end = read ? std::strrchr(line, ')') : nullptr;
        int ppid = 0;
        if (end && std::sscanf(end + 2, "%*c %d", &ppid) == 1)
            children[pid_t(ppid)].push_back(pid);
    }
    ::closedir(proc);
    std::vector<pid_t> all;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        all.push_back(pid);
        for (const pid_t child : children[pid])
            todo.push_back(child);
    }
    return all;
}

int measure(char** command) {
    const auto start = std::chrono::steady_clock::now();
    const auto now = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("bench_gallery: fork");
        return 1;
    }
    if (pid == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(command[0], command);
        std::perror("bench_gallery: exec");
        ::_exit(127);
    }
    std::atomic<bool> done{false};
    std::map<pid_t, ProcessFigures> seen;
    long together = 0;
    std::thread sampler([&] {
        while (!done.load()) {
            long sum = 0;
            for (const pid_t p : tree(pid)) {
                const auto status = bench::readProcessStatus(p);
                if (!status || isPlumbing(status->name))
                    continue;
                ProcessFigures& f = seen[p];
                if (f.name != status->name) // first seen, or its exec came since
                    f = ProcessFigures{status->name, 0, now(), 0};
                f.peakKb = std::max(f.peakKb, status->peakKiB);
                f.lastSeen = now();
                sum += status->residentKiB;
            }
            together = std::max(together, sum);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int status = 0;
    const pid_t waited = ::waitpid(pid, &status, 0);
    const double wall = now();
    done.store(true);
    sampler.join();
    if (waited < 0) {
        std::perror("bench_gallery: wait");
        return 1;
    }
    long largest = 0;
    double compressorWall = 0;
    long compressorPeak = 0;
    for (const auto& [p, f] : seen) {
        largest = std::max(largest, f.peakKb);
        // The kernel keeps the first 15 characters of a program's name.
        if (f.name.rfind("roamcraft-ecw-c", 0) == 0) {
            compressorWall += f.lastSeen - f.firstSeen;
            compressorPeak = std::max(compressorPeak, f.peakKb);
        }
    }
    std::printf("%.3f %ld %ld %.3f %ld\n", wall, largest, together, compressorWall, compressorPeak);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "measure") == 0 && std::strcmp(argv[2], "--") == 0) {
        return measure(argv + 3);
    } else if (argc == 5 && std::strcmp(argv[1], "build") == 0) {
        QCoreApplication app(argc, argv);
        return build(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                     QFile::decodeName(argv[4]));
    }
    std::fprintf(stderr, "usage: bench_gallery build <photo-folder> <compressor> <output>\n"
                         "       bench_gallery measure -- <command> [<arg>...]\n");
    return 2;
}
