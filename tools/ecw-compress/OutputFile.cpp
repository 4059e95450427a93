#include "OutputFile.h"

#include "Fail.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file's name for the signal handler, which may only use what is
// async-signal-safe.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;

void onSignal(int sig) {
    if (pending)
        ::unlink(pendingPath);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    ecwcompress::fail(QStringLiteral("cannot write %1: %2").arg(path, reason));
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void OutputFile::removeOnSignal() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, onSignal);
}

OutputFile::OutputFile(const QString& path)
    : path_(path) {
    const QFileInfo info(path);
    if (info.isDir())
        fail(path, QStringLiteral("it is a folder"));
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    if (static_cast<std::size_t>(pattern.size()) >= sizeof pendingPath)
        fail(path, QStringLiteral("the name is too long"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail(path, systemError());
    temporary_ = QFile::decodeName(pattern);
    std::memcpy(pendingPath, pattern.constData(), pattern.size() + 1);
    pending = 1;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        fail(path, systemError());
    }
}

OutputFile::~OutputFile() {
    if (file_)
        std::fclose(file_);
    if (!committed_) {
        ::unlink(QFile::encodeName(temporary_).constData());
        pending = 0;
    }
}

void OutputFile::commit() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int fd = ::fileno(file_);
    if (std::fflush(file_) != 0 || ::fsync(fd) != 0 || ::fchmod(fd, 0666 & ~mask) != 0)
        fail(path_, systemError());
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0)
        fail(path_, systemError());
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) !=
        0)
        fail(path_, systemError());
    committed_ = true;
    pending = 0;
}
