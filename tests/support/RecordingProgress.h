#pragma once

#include "platform/Progress.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

// A progress display that shows nothing and records every call, for tests that check what a
// long job reported and in which order.
class RecordingProgress : public platform::Progress {
public:
    enum class Kind { Setup, Increment, Update, Finish };
    struct Call {
        Kind kind;
        int minimum = 0;           // Setup
        int maximum = 0;           // Setup
        int increment = 0;         // Increment
        QString message;           // Setup, Update
        bool showProgress = false; // Update
    };

    void Setup(int theMinimum, int theMaximum, const QString& theMessage) override {
        calls_.push_back({Kind::Setup, theMinimum, theMaximum, 0, theMessage, false});
    }
    void Increment(int inc = 1) override {
        calls_.push_back({Kind::Increment, 0, 0, inc, {}, false});
    }
    void Update(const QString& theMessage, bool showProgress) override {
        calls_.push_back({Kind::Update, 0, 0, 0, theMessage, showProgress});
    }
    void Finish() override { calls_.push_back({Kind::Finish, 0, 0, 0, {}, false}); }

    const std::vector<Call>& calls() const { return calls_; }
    // How many calls of this kind were made.
    int count(Kind kind) const;
    // The messages of Setup and Update calls, in order (empty ones included).
    QStringList messages() const;
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

} // namespace testsupport
