// roamcraft-pt-optimiser: the panorama optimiser that the program runs to prepare a tour photo.
//
//     roamcraft-pt-optimiser -o <output.jpg> <script> <photo>
//
// Remaps the JPEG <photo> by the panorama-tools <script> (its "p" line gives the output's size
// and projection, its "o" line the photo's) with Panorama Tools' PTmender and leaves the result
// at <output.jpg> as a 24-bit JPEG. PTmender writes only TIFF and drops working files into its
// current folder, so it runs in a private work folder under the temporary folder ($TMPDIR),
// removed afterwards; the JPEG is written through platform::SafeFile, so the output path holds
// either nothing or the whole picture, and only a regular file there is ever replaced.
//
// The photo is checked whole before PTmender sees it (PTmender, like libjpeg, turns a damaged
// photo into a picture with grey where the data are missing): a photo whose data end early or
// do not hold what its header declares, or that declares more than 2^27 pixels, is refused.
//
// PTmender gets a time limit of 60 seconds plus 1 second per megapixel of the photo (a 12 MP
// photo takes about a second); $ROAMCRAFT_PTMENDER_SECONDS, when set, replaces the 60. It is
// ended when the limit passes and whenever this program ends: by SIGINT, SIGTERM or SIGHUP
// (the work folder and any partial output are removed, then the signal ends this program too)
// or by SIGKILL (the system ends PTmender with it; the work folder, then left behind, is
// removed by the next run).
//
// On failure: one line on standard error, a non-zero exit code (2 for a wrong command line,
// 1 otherwise) and no output file. A file already at the output path is replaced only on
// success.
#include "platform/Error.h"
#include "platform/JpegCodec.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kName = "roamcraft-pt-optimiser";
constexpr int kJpegQuality = 95;
// PTmender names its output <prefix>0000.tif for the first image.
const QString kPrefix = QStringLiteral("out");
// More than any camera takes: a larger header is a damaged or hostile file, refused before
// anything is decoded.
constexpr qint64 kMaxPhotoPixels = qint64(1) << 27;
constexpr qint64 kBaseSeconds = 60;
// Work folders are named so; the next run removes those whose program has gone.
const QString kWorkPrefix = QStringLiteral("roamcraft-pt-");

struct Failure : std::runtime_error {
    Failure(const QString& message, int code = 1)
        : std::runtime_error(message.toStdString())
        , exitCode(code) {}
    int exitCode;
};

// Ended by a signal: everything is cleaned up on the way out, then the signal ends the program.
struct Interrupted {
    int signal;
};

// ---- signals ------------------------------------------------------------------------------

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t pendingSignal = 0;

void onSignal(int sig) {
    pendingSignal = sig;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// From here on SIGINT, SIGTERM and SIGHUP only set pendingSignal and wake the event loop.
void catchSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Failure(QStringLiteral("cannot set up signal handling"));
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

void throwIfInterrupted() {
    if (pendingSignal)
        throw Interrupted{pendingSignal};
}

// ---- arguments and photo --------------------------------------------------------------------

struct Arguments {
    QString output;
    QString script;
    QString photo;
};

Arguments parseArguments(const QStringList& args) {
    if (args.size() != 4 || args[0] != QLatin1String("-o") || args[1].isEmpty() ||
        args[2].isEmpty() || args[3].isEmpty())
        throw Failure(
            QStringLiteral("usage: %1 -o <output.jpg> <script> <photo>").arg(QLatin1String(kName)),
            2);
    return {args[1], args[2], args[3]};
}

void requireFile(const QString& path, const QString& what) {
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(QStringLiteral("%1 not found: %2").arg(what, path));
    if (!info.isFile() || !info.isReadable())
        throw Failure(QStringLiteral("%1 is not a readable file: %2").arg(what, path));
}

// Checks the photo whole, as PTmender will read it, and gives its size.
QSize checkPhoto(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read the photo %1: %2").arg(path, f.errorString()));
    if (!platform::JpegCodec::isJpeg(f.read(3)))
        throw Failure(QStringLiteral("the photo is not a JPEG file: %1").arg(path));
    try {
        const QSize size = platform::JpegCodec::readSize(path);
        if (qint64(size.width()) * size.height() > kMaxPhotoPixels)
            throw Failure(QStringLiteral("the photo %1 declares %2 x %3 pixels, more than the "
                                         "optimiser takes (%4 megapixels)")
                              .arg(path)
                              .arg(size.width())
                              .arg(size.height())
                              .arg(kMaxPhotoPixels / 1000000));
        f.seek(0);
        const QByteArray data = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw Failure(
                QStringLiteral("cannot read the photo %1: %2").arg(path, f.errorString()));
        // At an eighth of its size: every byte of the data is still checked, at little cost.
        platform::JpegCodec::decode(data.constData(), data.size(), 1, path);
        return size;
    } catch (const platform::Error& e) {
        throw Failure(e.description());
    }
}

qint64 timeLimitSeconds(QSize photo) {
    bool ok = false;
    const qint64 base = qEnvironmentVariableIntValue("ROAMCRAFT_PTMENDER_SECONDS", &ok);
    const qint64 megapixels = (qint64(photo.width()) * photo.height() + 999999) / 1000000;
    return (ok && base > 0 ? base : kBaseSeconds) + megapixels;
}

// ---- work folder ----------------------------------------------------------------------------

// Removes the work folders of earlier runs that were killed before they could: a live run holds
// a lock on its folder, and a folder younger than a minute may be one that is just being made.
void removeAbandonedWorkFolders() {
    QDirIterator it(QDir::tempPath(), {kWorkPrefix + QLatin1Char('*')},
                    QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid() || ::time(nullptr) - st.st_mtime < 60)
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(path.toStdString(), ignored);
        }
        ::close(fd);
    }
}

// A private folder (mode 0700) under the temporary folder, locked while this program lives and
// removed with everything in it when this goes out of scope.
class WorkFolder {
public:
    WorkFolder() {
        removeAbandonedWorkFolders();
        QByteArray pattern =
            QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + kWorkPrefix) + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw Failure(
                QStringLiteral("cannot make a temporary folder in %1").arg(QDir::tempPath()));
        path_ = QFile::decodeName(pattern);
        lock_ = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ >= 0)
            ::flock(lock_, LOCK_EX | LOCK_NB);
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(path_).toStdString(), ignored);
        if (lock_ >= 0)
            ::close(lock_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    const QString& path() const { return path_; }

private:
    QString path_;
    int lock_ = -1;
};

// ---- PTmender -------------------------------------------------------------------------------

QString lastLine(const QByteArray& output) {
    const QList<QByteArray> lines = output.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (!line.isEmpty())
            return QString::fromLocal8Bit(line);
    }
    return QStringLiteral("no message");
}

// Runs PTmender in `work` on copies of the script and photo under fixed names, so that no
// name given to us can be taken for an option and the photo's reader is chosen by its
// extension; waits at most `seconds`, and ends it early on a signal. Returns the TIFF it wrote.
QString runPTmender(const WorkFolder& work, const Arguments& args, qint64 seconds) {
    const QString ptmender = QStandardPaths::findExecutable(QStringLiteral("PTmender"));
    if (ptmender.isEmpty())
        throw Failure(QStringLiteral("PTmender is not installed (package libpano13-bin)"));

    const QString script = work.file(QStringLiteral("script.txt"));
    QFile source(args.script);
    if (!source.copy(script))
        throw Failure(
            QStringLiteral("cannot copy the script %1: %2").arg(args.script, source.errorString()));
    const QString photo = work.file(QStringLiteral("photo.jpg"));
    if (!QFile::link(QFileInfo(args.photo).absoluteFilePath(), photo))
        throw Failure(QStringLiteral("cannot use the photo %1").arg(args.photo));

    QProcess process;
    process.setWorkingDirectory(work.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    const pid_t self = ::getpid();
    process.setChildProcessModifier([self] {
        // PTmender goes when we go, however we end; we may already have gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
    });

    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(std::chrono::seconds(seconds));
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        process.kill();
    });
    QSocketNotifier signalled(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &loop, [&] {
        char drain[16];
        while (::read(signalPipe[0], drain, sizeof drain) > 0) {
        }
        process.kill();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    throwIfInterrupted();
    process.start(ptmender, {QStringLiteral("-q"), QStringLiteral("-o"), kPrefix,
                             QStringLiteral("script.txt"), QStringLiteral("photo.jpg")});
    if (!process.waitForStarted(-1))
        throw Failure(QStringLiteral("cannot run PTmender: %1").arg(process.errorString()));
    limit.start();
    loop.exec();
    throwIfInterrupted();
    if (timedOut)
        throw Failure(QStringLiteral("PTmender did not finish within %1 seconds and was stopped")
                          .arg(seconds));
    const QByteArray output = process.readAll();
    if (process.exitStatus() != QProcess::NormalExit)
        throw Failure(QStringLiteral("PTmender crashed"));
    if (process.exitCode() != 0)
        throw Failure(QStringLiteral("PTmender failed (exit code %1): %2")
                          .arg(process.exitCode())
                          .arg(lastLine(output)));
    const QString tiff = work.file(kPrefix + QStringLiteral("0000.tif"));
    if (!QFileInfo(tiff).isFile())
        throw Failure(QStringLiteral("PTmender wrote no image: %1").arg(lastLine(output)));
    return tiff;
}

// The TIFF as a 24-bit picture; pixels outside the remapped photo (transparent) are black.
QImage readTiff(const QString& path) {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        throw Failure(QStringLiteral("cannot read the image that PTmender wrote"));
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // QImage addresses its pixels with int; keep well inside that.
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        static_cast<uint64_t>(width) * height > (uint64_t(1) << 28)) {
        TIFFClose(tif);
        throw Failure(QStringLiteral("PTmender wrote an image of unusable size %1 x %2")
                          .arg(width)
                          .arg(height));
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    const int ok =
        TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok)
        throw Failure(QStringLiteral("cannot decode the image that PTmender wrote"));

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        throw Failure(
            QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height));
    for (uint32_t y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        const uint32_t* src = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            line[x] = TIFFGetA(p) != 0 ? qRgb(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p)))
                                       : qRgb(0, 0, 0);
        }
    }
    return image;
}

void optimise(const Arguments& args) {
    requireFile(args.script, QStringLiteral("script"));
    requireFile(args.photo, QStringLiteral("photo"));
    const QFileInfo out(args.output);
    if (!out.absoluteDir().exists())
        throw Failure(
            QStringLiteral("the output folder does not exist: %1").arg(out.absolutePath()));
    platform::SafeFile::requireReplaceable(out.absoluteFilePath());
    const QSize photo = checkPhoto(args.photo);

    QImage image;
    {
        const WorkFolder work;
        image = readTiff(runPTmender(work, args, timeLimitSeconds(photo)));
    }
    // Encoded in memory, where nothing can fail half way; the disk is the safe writer's.
    const QByteArray jpeg = platform::JpegCodec::encode(image, kJpegQuality);
    platform::SafeFile file(out.absoluteFilePath());
    file.write(jpeg);
    throwIfInterrupted();
    file.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        catchSignals();
        QStringList args = QCoreApplication::arguments();
        args.removeFirst();
        optimise(parseArguments(args));
        return 0;
    } catch (const Interrupted& i) {
        // Cleaned up; now end as the signal asked.
        std::signal(i.signal, SIG_DFL);
        std::raise(i.signal);
        return 1;
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", kName, f.what());
        return f.exitCode;
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.description().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
        return 1;
    }
}
