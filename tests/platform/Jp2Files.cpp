/*
 * Makes JPEG 2000 test files from a synthetic picture whose colours encode each pixel's position.
 * positionPattern fills the picture through patternAt, and writeJp2 saves it as a PPM in a
 * temporary folder and runs opj_compress on it. sharedPattern keeps one compressed file per set of
 * parameters in the build tree and reuses it on later runs.
 */
#include "Jp2Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>

namespace jp2files {

// Example for a 2600-wide image: at x=1299, red is 1299*255/2599 = 127. Blue is 40 at (0,0) and
// 200 at (64,0), because the 64-pixel square index changes parity there. A side of 1 gives 0 and
// avoids a division by zero.
QRgb patternAt(int x, int y, int width, int height) {
    const int r = width > 1 ? x * 255 / (width - 1) : 0;
    const int g = height > 1 ? y * 255 / (height - 1) : 0;
    const int b = ((x / 64) + (y / 64)) % 2 ? 200 : 40;
    return qRgb(r, g, b);
}

QImage positionPattern(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one 32-bit value per pixel, so each scan line can be written as an
        // array of QRgb.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = patternAt(x, y, width, height);
    }
    return img;
}

void writeJp2(const QString& path, const QImage& image, int tile, int resolutions) {
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("in.ppm"));
    if (!dir.isValid() || !image.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM"))
        throw std::runtime_error("cannot write the picture for opj_compress");
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("opj_compress"));
    if (tool.isEmpty())
        throw std::runtime_error("opj_compress is not installed (package libopenjp2-tools)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // "-t 512,512" sets square tiles, "-n" the number of resolution levels, and "-r 25" the
    // compression ratio.
    p.start(tool, {QStringLiteral("-i"), ppm, QStringLiteral("-o"), path, QStringLiteral("-t"),
                   QStringLiteral("%1,%1").arg(tile), QStringLiteral("-n"),
                   QString::number(resolutions), QStringLiteral("-r"), QStringLiteral("25")});
    // The run counts as failed on a 120-second timeout, a crash, a non-zero exit or a missing
    // output file. The merged channels put both the tool's output and its errors into the message.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        !QFile::exists(path))
        throw std::runtime_error("opj_compress failed: " + p.readAll().toStdString());
}

QString sharedPattern(int side, int tile, int resolutions) {
    const QString dir = QStringLiteral(ROAMCRAFT_BUILD_DIR "/test-files");
    QDir().mkpath(dir);
    const QString path =
        QStringLiteral("%1/pattern-%2-t%3-n%4.jp2").arg(dir).arg(side).arg(tile).arg(resolutions);
    if (!QFile::exists(path)) {
        // Made under a name of this process and renamed, so that test programs running side
        // by side never read a half-written file.
        const QString part =
            path + QStringLiteral(".%1.jp2").arg(QCoreApplication::applicationPid());
        writeJp2(part, positionPattern(side, side), tile, resolutions);
        // std::filesystem::rename throws if the rename fails, so no caller gets a path that was
        // never made.
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(path).toStdString());
    }
    return path;
}

} // namespace jp2files
