#include "support/Processes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

// What the new process does before its program starts. Like posix_spawn's child it shares this
// process's memory until then, so that starting it costs the same whatever this process holds:
// it only makes system calls.
struct Start {
    const char* path = nullptr;
    char* const* argv = nullptr;
    bool discardOutput = false;
    sigset_t mask{}; // the calling thread's signal mask, which the program gets
};

// It runs on a stack of its own, which AddressSanitizer would take for a broken one.
__attribute__((no_sanitize("address"))) int startTraced(void* arg) {
    const Start& s = *static_cast<const Start*>(arg);
    // A signal that comes before the program starts must not run one of this process's
    // handlers on its memory: those signals take their default action, as in the program.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action {};
        if (::sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_IGN ||
            action.sa_handler == SIG_DFL)
            continue;
        action = {};
        action.sa_handler = SIG_DFL;
        ::sigaction(sig, &action, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &s.mask, nullptr);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(126);
    if (s.discardOutput) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0)
            ::_exit(126);
    }
    ::execve(s.path, s.argv, environ);
    ::_exit(127);
}

// Follows a traced command and its descendants, started and stopped at its program's start,
// until all of them have ended. Each process's peak is read when each of its threads stops at
// its end (PTRACE_EVENT_EXIT: its memory is still there); the largest reading is its own peak.
class Trace {
public:
    explicit Trace(pid_t command)
        : command_(command) {
        live_.insert(command);
        seen_.insert(command);
    }

    // Runs the command to its end. `ended` is called once, with the wait status, as the
    // command's own process (the first one) is reaped; its descendants may end later.
    template <typename Ended>
    void run(Ended ended) {
        ::ptrace(PTRACE_CONT, command_, nullptr, nullptr);
        while (!live_.empty()) {
            int status = 0;
            const pid_t tid = ::waitpid(-1, &status, __WALL);
            if (tid < 0) {
                if (errno == EINTR)
                    continue;
                break; // nothing left to wait for
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                live_.erase(tid);
                if (tid == command_)
                    ended(status);
                continue;
            }
            if (WIFSTOPPED(status))
                ::ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void*>(stopped(tid, status)));
        }
    }

    // Each process's own peak, summed.
    long peakKiB() const {
        long sum = 0;
        for (const auto& [process, kib] : peaks_)
            sum += kib;
        return sum;
    }
    int processes() const { return int(peaks_.size()); }

private:
    // Handles a stop of `tid`; gives the signal to deliver as it goes on (0 for none).
    long stopped(pid_t tid, int status) {
        const bool firstStop = seen_.insert(tid).second;
        live_.insert(tid);
        unsigned long message = 0;
        switch (status >> 16) {
        case PTRACE_EVENT_VFORK:
        case PTRACE_EVENT_FORK:
        case PTRACE_EVENT_CLONE: {
            ::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &message);
            const pid_t child = pid_t(message);
            live_.insert(child);
            if (!seen_.contains(child))
                starting_.insert(child);
            // A vfork child uses its parent's memory until it execs.
            if ((status >> 16) == PTRACE_EVENT_VFORK)
                borrowing_.insert(child);
            return 0;
        }
        case PTRACE_EVENT_EXEC:
            // A thread that execs takes its process's id; its own goes without an end of its own.
            ::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &message);
            if (pid_t(message) != tid)
                live_.erase(pid_t(message));
            borrowing_.erase(tid);
            return 0;
        case PTRACE_EVENT_EXIT: {
            const auto reading = readProcessStatus(tid);
            if (reading && reading->peakKiB > 0 && !borrowing_.contains(reading->process))
                peaks_[reading->process] = std::max(peaks_[reading->process], reading->peakKiB);
            return 0;
        }
        case 0:
            break;
        default:
            return 0;
        }
        const int sig = WSTOPSIG(status);
        // A new traced process or thread starts stopped by a SIGSTOP of the tracing's own.
        if (sig == SIGSTOP && (firstStop || starting_.erase(tid) > 0))
            return 0;
        // A group stop (no signal to deliver) just goes on.
        siginfo_t info{};
        if (::ptrace(PTRACE_GETSIGINFO, tid, nullptr, &info) != 0)
            return 0;
        return sig;
    }

    pid_t command_;
    std::set<pid_t> live_;      // traced threads that have not ended
    std::set<pid_t> seen_;      // threads that have stopped at least once
    std::set<pid_t> starting_;  // new threads whose first stop has not come
    std::set<pid_t> borrowing_; // vfork children that have not exec'd
    std::map<pid_t, long> peaks_;
};

} // namespace

ProcessRun runProcess(const QStringList& command, bool discardOutput) {
    ProcessRun run;
    const QString name = command.value(0);
    const QString program =
        name.contains(QLatin1Char('/')) ? name : QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(name));
        return run;
    }
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray path = QFile::encodeName(program);
    Start start;
    start.path = path.constData();
    start.argv = argv.data();
    start.discardOutput = discardOutput;

    // No signal may run a handler of this process in the new one before its program starts.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    std::vector<char> stack(64 * 1024);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid =
        ::clone(startTraced, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    ::pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    int status = 0;
    // The program stops as it starts; a process that ends instead could not start it.
    while (pid > 0 && ::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {
    }
    if (pid < 0 || !WIFSTOPPED(status)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(name));
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_EXITKILL | PTRACE_O_TRACEEXIT | PTRACE_O_TRACEFORK |
                                     PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE |
                                     PTRACE_O_TRACEEXEC));
    Trace trace(pid);
    trace.run([&](int ended) {
        run.seconds = timer.nsecsElapsed() / 1e9;
        run.ok = WIFEXITED(ended) && WEXITSTATUS(ended) == 0;
    });
    run.peakKiB = trace.peakKiB();
    run.processes = trace.processes();
    if (!run.ok)
        std::fprintf(stderr, "%s failed\n", qPrintable(name));
    return run;
}

double runTimed(const QStringList& command) {
    const ProcessRun run = runProcess(command, true);
    if (!run.ok)
        std::exit(1);
    return run.seconds * 1000;
}

void Measure::add(const ProcessRun& run) {
    seconds.push_back(run.seconds);
    peakKiB = std::max(peakKiB, run.peakKiB);
    ok = ok && run.ok;
}

double Measure::total() const {
    return std::accumulate(seconds.begin(), seconds.end(), 0.0);
}

std::optional<ProcessStatus> readProcessStatus(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return std::nullopt;
    ProcessStatus status;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        char name[200];
        int tgid = 0;
        if (std::sscanf(line, "Name: %199s", name) == 1)
            status.name = name;
        else if (std::sscanf(line, "Tgid: %d", &tgid) == 1)
            status.process = pid_t(tgid);
        else if (std::sscanf(line, "VmHWM: %ld", &status.peakKiB) != 1)
            std::sscanf(line, "VmRSS: %ld", &status.residentKiB);
    }
    std::fclose(f);
    return status;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
