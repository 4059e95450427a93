#pragma once

#include <QString>

namespace platform {

// The progress display of long work done in the user-interface thread: a message above a bar.
// The program's window implements it; tests may record the calls instead.
class Progress {
public:
    virtual ~Progress() = default;
    // Range minimum .. maximum + 2 (two steps of slack), value at the minimum, bar shown.
    virtual void Setup(int theMinimum, int theMaximum, const QString& theMessage) = 0;
    virtual void Increment(int inc = 1) = 0;
    // An empty message keeps the old one; the bar is shown exactly when showProgress is true.
    virtual void Update(const QString& theMessage, bool showProgress) = 0;
    virtual void Finish() = 0;
};

// Shows nothing: for work done without a window (fuzz replays, benchmarks).
class NoProgress : public Progress {
public:
    void Setup(int, int, const QString&) override {}
    void Increment(int) override {}
    void Update(const QString&, bool) override {}
    void Finish() override {}
};

} // namespace platform
