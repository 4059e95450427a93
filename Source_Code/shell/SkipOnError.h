#pragma once

// One statement of a procedure that goes on after a failing step: an error that the statement
// raises is dropped, and the caller's next statement runs.
template <typename F>
void skipOnError(F&& statement) noexcept {
    try {
        statement();
    } catch (...) {
        // Skipped; the next statement runs.
    }
}
