/*
 * Ties the current output's temporary file to a signal handler: the constructor stores its path
 * and sets a flag, commit and the destructor clear it, and the handler unlinks the file only while
 * the flag is set.
 */
#include "OutputFile.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// The temporary file's name for the signal handler, which may only use what is
// async-signal-safe.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;

void onSignal(int sig) {
    if (pending)
        ::unlink(pendingPath);
    // Restoring the default action before re-raising ends the process as the signal asks, instead
    // of re-entering this handler.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void OutputFile::removeOnSignal() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, onSignal);
}

OutputFile::OutputFile(const QString& path)
    : file_(path) {
    const QByteArray& temporary = file_.temporaryPath();
    // A path that does not fit with its terminator is not recorded, so that file is left behind on
    // a signal.
    if (static_cast<std::size_t>(temporary.size()) < sizeof pendingPath) {
        std::memcpy(pendingPath, temporary.constData(), temporary.size() + 1);
        pending = 1;
    }
}

OutputFile::~OutputFile() {
    pending = 0;
}

void OutputFile::commit() {
    file_.commit();
    pending = 0;
}
