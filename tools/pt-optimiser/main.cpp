// roamcraft-pt-optimiser: the panorama optimiser that the program runs to prepare a tour photo.
//
//     roamcraft-pt-optimiser -o <output.jpg> <script> <photo>
//
// Remaps the JPEG <photo> by the panorama-tools <script> (its "p" line gives the output's size
// and projection, its "o" line the photo's) with Panorama Tools' PTmender and leaves the result
// at <output.jpg> as a 24-bit JPEG. PTmender writes only TIFF and drops working files into its
// current folder, so it runs in a private temporary folder that is removed afterwards; the JPEG
// is written under a temporary name beside the output and renamed into place, so the output
// path holds either nothing or the whole picture.
//
// On failure: one line on standard error, a non-zero exit code (2 for a wrong command line,
// 1 otherwise) and no output file. A file already at the output path is replaced only on
// success.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <tiffio.h>
#include <vector>

namespace {

const char* const kName = "roamcraft-pt-optimiser";
constexpr int kJpegQuality = 95;
// PTmender names its output <prefix>0000.tif for the first image.
const QString kPrefix = QStringLiteral("out");

struct Failure : std::runtime_error {
    Failure(const QString& message, int code = 1)
        : std::runtime_error(message.toStdString())
        , exitCode(code) {}
    int exitCode;
};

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

void requireJpeg(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read the photo %1: %2").arg(path, f.errorString()));
    if (!f.read(3).startsWith(QByteArray("\xFF\xD8\xFF", 3)))
        throw Failure(QStringLiteral("the photo is not a JPEG file: %1").arg(path));
}

// A private folder (mode 0700) under the system's temporary folder, removed with everything in
// it when this goes out of scope.
class WorkFolder {
public:
    WorkFolder() {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/roamcraft-pt-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw Failure(
                QStringLiteral("cannot make a temporary folder in %1").arg(QDir::tempPath()));
        path_ = QFile::decodeName(pattern);
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(path_).toStdString(), ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    const QString& path() const { return path_; }

private:
    QString path_;
};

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
// extension. Returns the TIFF it wrote.
QString runPTmender(const WorkFolder& work, const Arguments& args) {
    const QString ptmender = QStandardPaths::findExecutable(QStringLiteral("PTmender"));
    if (ptmender.isEmpty())
        throw Failure(QStringLiteral("PTmender is not installed (package libpano13-bin)"));

    const QString script = work.file(QStringLiteral("script.txt"));
    if (!QFile::copy(args.script, script))
        throw Failure(QStringLiteral("cannot read the script %1").arg(args.script));
    const QString photo = work.file(QStringLiteral("photo.jpg"));
    if (!QFile::link(QFileInfo(args.photo).absoluteFilePath(), photo))
        throw Failure(QStringLiteral("cannot use the photo %1").arg(args.photo));

    QProcess process;
    process.setWorkingDirectory(work.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ptmender, {QStringLiteral("-q"), QStringLiteral("-o"), kPrefix,
                             QStringLiteral("script.txt"), QStringLiteral("photo.jpg")});
    if (!process.waitForStarted(-1))
        throw Failure(QStringLiteral("cannot run PTmender: %1").arg(process.errorString()));
    process.waitForFinished(-1);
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

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
    if (image.isNull())
        throw Failure(
            QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height));
    for (uint32_t y = 0; y < height; ++y) {
        uchar* line = image.scanLine(static_cast<int>(y));
        const uint32_t* src = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            const bool covered = TIFFGetA(p) != 0;
            line[3 * x + 0] = covered ? static_cast<uchar>(TIFFGetR(p)) : 0;
            line[3 * x + 1] = covered ? static_cast<uchar>(TIFFGetG(p)) : 0;
            line[3 * x + 2] = covered ? static_cast<uchar>(TIFFGetB(p)) : 0;
        }
    }
    return image;
}

void writeJpeg(const QImage& image, const QString& output) {
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        file.cancelWriting();
        throw Failure(QStringLiteral("cannot write %1: %2").arg(output, writer.errorString()));
    }
    if (!file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
}

void optimise(const Arguments& args) {
    requireFile(args.script, QStringLiteral("script"));
    requireFile(args.photo, QStringLiteral("photo"));
    requireJpeg(args.photo);
    const QFileInfo out(args.output);
    if (!out.absoluteDir().exists())
        throw Failure(
            QStringLiteral("the output folder does not exist: %1").arg(out.absolutePath()));
    if (out.isDir())
        throw Failure(QStringLiteral("the output is a folder: %1").arg(args.output));

    QImage image;
    {
        const WorkFolder work;
        image = readTiff(runPTmender(work, args));
    }
    writeJpeg(image, out.absoluteFilePath());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        QStringList args = QCoreApplication::arguments();
        args.removeFirst();
        optimise(parseArguments(args));
        return 0;
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", kName, f.what());
        return f.exitCode;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
        return 1;
    }
}
