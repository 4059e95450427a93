/*
 * Makes and compares test pictures: quadrants paints four colours, writeJpeg and writePhoto save
 * them, readTour reads a tour file back through platform::ImgX, and meanDifference scores how far
 * two pictures differ.
 */
#include "support/Photos.h"

#include "platform/ImgX.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace testsupport {

QImage quadrants(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    // With odd sizes the right and bottom quadrants take the extra pixel: width 5 gives columns
    // 0-1 and 2-4.
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, QColor(200, 30, 30));
    p.fillRect(hw, 0, width - hw, hh, QColor(30, 200, 30));
    p.fillRect(0, hh, hw, height - hh, QColor(30, 30, 200));
    p.fillRect(hw, hh, width - hw, height - hh, QColor(220, 220, 40));
    return img;
}

QString writeJpeg(const QString& path, const QImage& image, int quality) {
    QImageWriter w(path, "jpeg");
    w.setQuality(quality);
    if (!w.write(image))
        throw std::runtime_error("cannot write test photo " + path.toStdString());
    return path;
}

QString writePhoto(const QString& dir, const QString& name, int width, int height) {
    return writeJpeg(QDir(dir).filePath(name), quadrants(width, height));
}

double meanDifference(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as fully different, the largest value a channel difference
    // can reach.
    if (a.size() != b.size())
        return 255.0;
    // Converted so that each scan line holds one QRgb per pixel, whatever the input format.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The total over three channels of every pixel, divided by their count: a 1x1 pair differing
    // by 30 in red only gives 30/3 = 10.
    return sum / (3.0 * x.width() * x.height());
}

QImage readTour(const QString& path, const QString& passPhrase) {
    platform::ImgX img;
    img.LoadFile(path);
    img.Unscramble(passPhrase);
    return img.Picture().convertToFormat(QImage::Format_RGB32);
}

} // namespace testsupport
