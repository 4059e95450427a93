// The zoom-gallery build benchmark's two halves (bench/gallery.sh drives them):
//
//   bench_gallery build <photo-folder> <compressor> <output>
//       Builds a zoom gallery of the folder's *.jpg photos (in name order, 5 x 5 grid, target
//       size 1024) with clsWizGallery::CompressECW and the given compressor, and copies the
//       finished image to <output>. Exits 1 when the build fails; error boxes go to stderr.
//
//   bench_gallery measure [--to <file>] -- <command> [<argument>...]
//       Runs the command (its output goes to stderr) and writes the line
//       "<wall seconds> <peak kB> <peak kB together>" to stdout: the wall time of the whole
//       process, the peak resident memory of the largest process it ran, and the peak of the
//       resident memory of the command and all its descendants together (sampled every 40 ms).
//       With --to, for a command measured inside another, appends "<wall seconds> <peak kB>" to
//       <file> and samples nothing. Exits with the command's exit code.
#include "model/clsWizGallery.h"
#include "model/modRegistry.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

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
#include <sys/resource.h>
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

// The resident memory in kB of process `root` and all its descendants, read from /proc.
long treeResidentKb(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, long> residentPages;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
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
        long rss = 0;
        if (end && std::sscanf(end + 2,
                               "%*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d "
                               "%*d %*d %*d %*u %*u %ld",
                               &ppid, &rss) == 2) {
            children[pid_t(ppid)].push_back(pid);
            residentPages[pid] = rss;
        }
    }
    ::closedir(proc);
    long pages = 0;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        pages += residentPages[pid];
        for (const pid_t child : children[pid])
            todo.push_back(child);
    }
    return pages * (::sysconf(_SC_PAGESIZE) / 1024);
}

int measure(char** command, const char* to) {
    const auto start = std::chrono::steady_clock::now();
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
    long together = 0;
    std::thread sampler([&] {
        while (!to && !done.load()) {
            together = std::max(together, treeResidentKb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    int status = 0;
    rusage usage{};
    const pid_t waited = ::wait4(pid, &status, 0, &usage);
    done.store(true);
    sampler.join();
    if (waited < 0) {
        std::perror("bench_gallery: wait");
        return 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::FILE* out = to ? std::fopen(to, "a") : stdout;
    if (!out) {
        std::perror("bench_gallery: figures file");
        return 1;
    }
    if (to)
        std::fprintf(out, "%.3f %ld\n", wall, usage.ru_maxrss);
    else
        std::fprintf(out, "%.3f %ld %ld\n", wall, usage.ru_maxrss,
                     std::max(together, usage.ru_maxrss));
    if (to)
        std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) {
        int i = 2;
        const char* to = nullptr;
        if (std::strcmp(argv[i], "--to") == 0 && i + 1 < argc) {
            to = argv[i + 1];
            i += 2;
        }
        if (i + 1 < argc && std::strcmp(argv[i], "--") == 0)
            return measure(argv + i + 1, to);
    } else if (argc == 5 && std::strcmp(argv[1], "build") == 0) {
        QCoreApplication app(argc, argv);
        return build(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                     QFile::decodeName(argv[4]));
    }
    std::fprintf(stderr, "usage: bench_gallery build <photo-folder> <compressor> <output>\n"
                         "       bench_gallery measure [--to <file>] -- <command> [<arg>...]\n");
    return 2;
}
