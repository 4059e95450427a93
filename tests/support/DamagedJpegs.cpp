#include "support/DamagedJpegs.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <stdexcept>
#include <vector>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace testsupport {

namespace {

// Detail everywhere, so that the data of every row of blocks take room and a cut lands inside
// the picture.
QImage detailed() {
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) * 5 % 256));
    return image;
}

QByteArray encoded(const QImage& image, bool progressive) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode a test photo");
    return buffer.data();
}

// The picture written by libjpeg in `space` (RGB, or CMYK as print workflows write it; Qt writes
// none), with the scan script `script` (none: one baseline scan) and a restart marker every
// `restartRows` rows of blocks (0: none).
QByteArray withLibjpeg(const QImage& image, J_COLOR_SPACE space,
                       const std::vector<jpeg_scan_info>& script = {}, int restartRows = 0) {
    const int components = space == JCS_CMYK ? 4 : 3;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (!script.empty()) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    }
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(components * image.width()));
    while (cinfo.next_scanline < cinfo.image_height) {
        const QRgb* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(int(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            // CMYK inverted, as Adobe stores it: 255 is no ink.
            JSAMPLE* pixel = &row[std::size_t(components * x)];
            pixel[0] = JSAMPLE(qRed(in[x]));
            pixel[1] = JSAMPLE(qGreen(in[x]));
            pixel[2] = JSAMPLE(qBlue(in[x]));
            if (components == 4)
                pixel[3] = 255;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// Where the data of the first scan begin.
qsizetype scanStart(const QByteArray& jpeg) {
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        const auto marker = uchar(jpeg[i + 1]);
        const int length = uchar(jpeg[i + 2]) * 256 + uchar(jpeg[i + 3]);
        if (marker == 0xDA)
            return i + 2 + length;
        i += 2 + length;
    }
    throw std::runtime_error("test photo without a scan");
}

// The file cut in the middle of its data.
QByteArray cut(const QByteArray& jpeg) {
    const qsizetype start = scanStart(jpeg);
    return jpeg.left(start + (jpeg.size() - start) / 2);
}

// A baseline file with a restart marker after every row of blocks, one of them numbered out of
// step: the decoder must skip data to find its place again.
QByteArray restartsOutOfStep(const QImage& image) {
    std::vector<jpeg_scan_info> none;
    QByteArray bytes = withLibjpeg(image, JCS_RGB, none, 1);
    // The third restart marker: 0xFF followed by 0xD0..0xD7.
    qsizetype at = -1;
    int found = 0;
    for (qsizetype i = scanStart(bytes); i + 1 < bytes.size() && found < 3; ++i)
        if (uchar(bytes[i]) == 0xFF && (uchar(bytes[i + 1]) & 0xF8) == 0xD0) {
            at = i;
            ++found;
        }
    if (at < 0)
        throw std::runtime_error("test photo without restart markers");
    bytes[at + 1] = char(0xD0 + (uchar(bytes[at + 1]) - 0xD0 + 4) % 8);
    return bytes;
}

} // namespace

QByteArray progressiveJpeg(int scans) {
    if (scans < 4 || scans > 1 + 3 * 63)
        throw std::invalid_argument("a progressive test photo has 4 to 190 scans");
    std::vector<jpeg_scan_info> script;
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c) {
        // The AC scans shared out among the colours, 1 to 63 bands each.
        const int bands = (scans - 1) / 3 + (c < (scans - 1) % 3 ? 1 : 0);
        for (int b = 0; b < bands; ++b)
            script.push_back({1, {c, 0, 0, 0}, 1 + 63 * b / bands, 63 * (b + 1) / bands, 0, 0});
    }
    return withLibjpeg(detailed(), JCS_RGB, script);
}

QByteArray withDeclaredSize(const QByteArray& jpeg, QSize size) {
    QByteArray bytes = jpeg;
    qsizetype i = 2;
    while (i + 9 <= bytes.size()) {
        const auto marker = uchar(bytes[i + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            bytes[i + 5] = char(size.height() >> 8);
            bytes[i + 6] = char(size.height() & 0xFF);
            bytes[i + 7] = char(size.width() >> 8);
            bytes[i + 8] = char(size.width() & 0xFF);
            return bytes;
        }
        i += 2 + uchar(bytes[i + 2]) * 256 + uchar(bytes[i + 3]);
    }
    throw std::runtime_error("test photo without a frame header");
}

std::vector<DamagedJpeg> damagedJpegs() {
    const QImage picture = detailed();
    const QByteArray baseline = encoded(picture, false);
    return {
        {"half-with-end-marker", cut(baseline) + "\xFF\xD9", "is damaged"},
        {"more-rows-than-data", withDeclaredSize(baseline, QSize(320, 480)), "is damaged"},
        {"truncated-cmyk", cut(withLibjpeg(picture, JCS_CMYK)), "is incomplete"},
        {"truncated-progressive", cut(encoded(picture, true)), "is incomplete"},
        {"restarts-out-of-step", restartsOutOfStep(picture), "is damaged"},
        {"many-scans", progressiveJpeg(101), "is damaged: it has more than 100 scans"},
    };
}

} // namespace testsupport
