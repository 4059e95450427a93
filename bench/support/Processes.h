#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Running outside programs and the benchmarks' own jobs as processes, and measuring them.
namespace bench {

// One command run to its end.
struct ProcessRun {
    double seconds = 0; // wall time, from the start of the command's process to its end
    // The peak resident memory of the command: each process's own peak (VmHWM, from its start
    // or its last exec to its end), summed over the processes the command ran. Never that of the
    // process that started and measured it. Processes that ran one after another are summed
    // too, so a command of several programs in turn is overstated: measure each alone.
    long peakKiB = 0;
    int processes = 0; // how many processes the command ran, itself included
    bool ok = false;   // it started and exited with 0
};

// Runs `command` (the program, looked up on PATH like a shell does, then its arguments) to its
// end, with this process's environment, and measures it. Its standard output is thrown away
// when `discardOutput`. A program that cannot be started, or that fails, is named on stderr.
//
// The command runs traced (ptrace), so that each of its processes can be stopped as it ends and
// its own peak read; a traced process runs at full speed between the few stops (its start,
// each thread's and process's start and end). The calling thread waits for any of this
// process's children meanwhile: no other child of this process may end while a command runs.
ProcessRun runProcess(const QStringList& command, bool discardOutput = false);

// Runs `command` as runProcess does, with its standard output thrown away, and gives its wall
// time in milliseconds. A program that cannot be started, or that fails, ends this benchmark
// (exit code 1).
double runTimed(const QStringList& command);

// The runs of one job.
struct Measure {
    std::vector<double> seconds; // each run's wall time
    long peakKiB = 0;            // the largest peak memory of a run
    bool ok = true;              // every run was ok
    void add(const ProcessRun& run);
    // All the runs' wall time together.
    double total() const;
};

// What /proc/<pid>/status tells of a process; `pid` may be any of its threads. A process that
// has ended and waits to be reaped holds no memory: its figures are 0.
struct ProcessStatus {
    std::string name;     // the program's name, its first 15 characters up to a blank
    pid_t process = 0;    // the process's id, that of its first thread
    long peakKiB = 0;     // VmHWM: its own peak resident memory, since its start or last exec
    long residentKiB = 0; // VmRSS: its resident memory now
};

// The status of `pid`; none once it is gone.
std::optional<ProcessStatus> readProcessStatus(pid_t pid);

// The middle value (the upper one of the two in the middle of an even count); 0 for none.
double median(std::vector<double> values);

} // namespace bench
