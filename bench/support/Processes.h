#pragma once

#include <QStringList>
#include <vector>

// Running outside programs and the benchmarks' own jobs as processes, and measuring them.
namespace bench {

// One process run to its end.
struct ProcessRun {
    double seconds = 0; // wall time, from the start to the end of the process
    long peakKiB = 0;   // the process's peak resident memory
    bool ok = false;    // it started and exited with 0
};

// Runs `command` (the program, looked up on PATH like a shell does, then its arguments) to its
// end, with this process's environment. Its standard output is thrown away when
// `discardOutput`. A program that cannot be started, or that fails, is named on stderr.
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

// The middle value (the upper one of the two in the middle of an even count); 0 for none.
double median(std::vector<double> values);

} // namespace bench
