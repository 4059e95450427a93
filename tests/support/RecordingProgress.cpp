/*
 * Counts and filters the calls recorded in calls_, in the order they were made.
 */
#include "support/RecordingProgress.h"

#include <algorithm>

namespace testsupport {

int RecordingProgress::count(Kind kind) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [kind](const Call& c) { return c.kind == kind; }));
}

QStringList RecordingProgress::messages() const {
    QStringList out;
    // Increment and Finish carry no message, so only Setup and Update add to the list.
    for (const Call& c : calls_)
        if (c.kind == Kind::Setup || c.kind == Kind::Update)
            out.append(c.message);
    return out;
}

} // namespace testsupport
