/*
 * Reads JPEG 2000 files, either in their container or as a bare codestream, through OpenJPEG. The
 * constructor opens the file once to check its signature and header, refuses layouts it cannot
 * turn into pixels, and stores the size, tiling, component count and number of resolution levels
 * in info_, with the image origin in origin_. Each decode call opens the file again with its own
 * codec and stream, asks for one reduced-resolution level and a rectangle of it, and converts the
 * components to an 8-bit Qt picture.
 */
#include "platform/Jp2Reader.h"

#include "platform/Error.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <openjpeg.h>

namespace platform {

namespace {

const QString Source = QStringLiteral("Jp2Reader");

// At most 64 << 20 = 67,108,864 pixels are decoded in one call; an 8192 x 8192 rectangle is
// exactly at the limit.
constexpr qint64 MaxDecodePixels = qint64(64) << 20;

// OpenJPEG reports problems through callbacks; the last error text becomes the description of
// the platform::Error that the call throws.
struct Messages {
    QString error;
};

// Each error overwrites the previous text, so the last one reported before the call failed is
// kept.
void onError(const char* msg, void* data) {
    auto* m = static_cast<Messages*>(data);
    m->error = QString::fromUtf8(msg).trimmed();
}

void onIgnored(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
// opj_destroy_cstr_info takes the pointer's address, so the deleter passes the address of its own
// copy.
struct InfoDeleter {
    void operator()(opj_codestream_info_v2_t* i) const { opj_destroy_cstr_info(&i); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using Image = std::unique_ptr<opj_image_t, ImageDeleter>;

// Divides by 2^level, rounding up, in 64 bits so that adding 2^level - 1 cannot overflow:
// ceilShift(5, 1) = 3 and ceilShift(4, 1) = 2.
int ceilShift(int value, int level) {
    return int((qint64(value) + (qint64(1) << level) - 1) >> level);
}

// A codec and stream with the header read: the start of every use of the file.
struct OpenFile {
    Messages messages;
    Stream stream;
    Codec codec;
    Image image;
};

void openFile(OpenFile& f, const QString& path, bool codestreamOnly, int threads) {
    const QByteArray name = QFile::encodeName(path);
    f.stream.reset(opj_stream_create_default_file_stream(name.constData(), OPJ_TRUE));
    if (!f.stream)
        throw Error(Source, QStringLiteral("The file \"%1\" cannot be opened.").arg(path));
    f.codec.reset(opj_create_decompress(codestreamOnly ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    opj_set_error_handler(f.codec.get(), onError, &f.messages);
    opj_set_warning_handler(f.codec.get(), onIgnored, nullptr);
    opj_set_info_handler(f.codec.get(), onIgnored, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(f.codec.get(), &params))
        throw Error(Source, QStringLiteral("The JPEG 2000 decoder cannot be set up."));
    opj_codec_set_threads(f.codec.get(), std::max(threads, 1));
    opj_image_t* image = nullptr;
    const bool ok = opj_read_header(f.stream.get(), f.codec.get(), &image);
    // The image is owned before the result is checked, so a half-read header is still freed when
    // this throws.
    f.image.reset(image);
    if (!ok || !image)
        throw Error(Source, QStringLiteral("The image \"%1\" cannot be read: %2")
                                .arg(path, f.messages.error.isEmpty()
                                               ? QStringLiteral("its header is damaged.")
                                               : f.messages.error));
}

bool startsWith(const QByteArray& head, const char* magic, int length) {
    return head.size() >= length && head.left(length) == QByteArray(magic, length);
}

// Brings a sample of 1..16 bits to 8 bits. A signed component is shifted up by half its range,
// deeper samples keep their top 8 bits and shallower ones are shifted left: 12-bit 4095 becomes
// 255, 4-bit 15 becomes 240 and signed 8-bit -128 becomes 0.
quint8 sample(const opj_image_comp_t& c, qsizetype index) {
    int v = c.data[index];
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    if (c.prec > 8)
        v >>= c.prec - 8;
    else if (c.prec < 8)
        v <<= 8 - c.prec;
    return quint8(std::clamp(v, 0, 255));
}

} // namespace

Jp2Reader::Jp2Reader(QString path)
    : path_(std::move(path)) {
    if (path_.isEmpty())
        throw Error(Source, QStringLiteral("No image file was named."));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            Source,
            QStringLiteral("The file \"%1\" cannot be opened: %2").arg(path_, file.errorString()));
    const QByteArray head = file.read(12);
    file.close();
    // The first signature selects the container decoder, the second the bare-codestream decoder;
    // anything else is refused before OpenJPEG sees it.
    if (startsWith(head, "\x00\x00\x00\x0CjP  \x0D\x0A\x87\x0A", 12))
        codestreamOnly_ = false;
    else if (startsWith(head, "\xFF\x4F\xFF\x51", 4))
        codestreamOnly_ = true;
    else
        throw Error(Source, QStringLiteral("The file \"%1\" is not a JPEG 2000 image.").arg(path_));

    OpenFile f;
    // Only the header is read here, on one thread; f releases the codec and stream when the
    // constructor ends.
    openFile(f, path_, codestreamOnly_, 1);
    const opj_image_t& img = *f.image;
    if (img.numcomps < 1 || img.numcomps > 4 || img.x1 <= img.x0 || img.y1 <= img.y0)
        throw Error(
            Source,
            QStringLiteral("The image \"%1\" has no picture that can be shown.").arg(path_));
    for (OPJ_UINT32 i = 0; i < img.numcomps; ++i) {
        const opj_image_comp_t& c = img.comps[i];
        // Every component must cover every pixel, because decode indexes all components with the
        // same pixel number.
        if (c.dx != 1 || c.dy != 1 || c.prec < 1 || c.prec > 16)
            throw Error(Source,
                        QStringLiteral("The image \"%1\" uses a sample layout that cannot be "
                                       "shown (subsampled or deeper than 16 bits).")
                            .arg(path_));
    }
    const std::unique_ptr<opj_codestream_info_v2_t, InfoDeleter> cs(
        opj_get_cstr_info(f.codec.get()));
    if (!cs || !cs->m_default_tile_info.tccp_info)
        throw Error(Source, QStringLiteral("The image \"%1\" cannot be read: its header is "
                                           "damaged.")
                                .arg(path_));
    origin_ = QPoint(int(img.x0), int(img.y0));
    info_.size = QSize(int(img.x1 - img.x0), int(img.y1 - img.y0));
    info_.tileSize = QSize(int(cs->tdx), int(cs->tdy));
    info_.tiles = QSize(int(cs->tw), int(cs->th));
    info_.components = int(img.numcomps);
    // levels is the smallest resolution count over the components of the default tile, starting
    // from 33 and never below 1; decode accepts levels 0 to levels - 1.
    int levels = 33;
    for (OPJ_UINT32 i = 0; i < cs->nbcomps; ++i)
        levels = std::min(levels, int(cs->m_default_tile_info.tccp_info[i].numresolutions));
    info_.levels = std::max(levels, 1);
}

// Sizes are measured on the full grid, so the origin matters. With origin x 3 and width 9, level 1
// is ceil(12/2) - ceil(3/2) = 6 - 2 = 4 pixels wide, not ceil(9/2) = 5.
QSize Jp2Reader::levelSize(int level) const {
    const int x0 = origin_.x(), y0 = origin_.y();
    const int x1 = x0 + info_.size.width(), y1 = y0 + info_.size.height();
    return QSize(ceilShift(x1, level) - ceilShift(x0, level),
                 ceilShift(y1, level) - ceilShift(y0, level));
}

QImage Jp2Reader::decode(int level, const QRect& rect, int threads) const {
    if (level < 0 || level >= info_.levels)
        throw Error(Source, QStringLiteral("Resolution level %1 is not in the image \"%2\".")
                                .arg(level)
                                .arg(path_));
    // The rectangle is in level pixels counted from 0. It is clipped to the level's size, so a
    // rectangle partly outside decodes only its inside part.
    const QRect r = rect.intersected(QRect(QPoint(0, 0), levelSize(level)));
    if (r.isEmpty())
        throw Error(Source, QStringLiteral("Nothing to decode: the rectangle lies outside the "
                                           "image \"%1\".")
                                .arg(path_));
    if (qint64(r.width()) * r.height() > MaxDecodePixels)
        throw Error(Source, QStringLiteral("The part of \"%1\" asked for is too large to decode "
                                           "at once.")
                                .arg(path_));

    OpenFile f;
    // A new codec and stream are opened for every call, so calls on one reader share no decoder
    // state.
    openFile(f, path_, codestreamOnly_, threads);
    // Level pixel i of the reduced image sits at ceil(origin / 2^level) + i on the level's grid;
    // the decode area is given on the full-resolution grid.
    const qint64 lx0 = ceilShift(origin_.x(), level), ly0 = ceilShift(origin_.y(), level);
    // grid turns a level coordinate back into a full-resolution one by multiplying it by 2^level,
    // then clamps it to the image's extent. At level 2 with origin 0, level column 10 becomes 40.
    const auto grid = [&](qint64 levelCoord, qint64 low, qint64 high) {
        return OPJ_INT32(std::clamp(levelCoord << level, low, high));
    };
    const qint64 gx0 = origin_.x(), gy0 = origin_.y();
    const qint64 gx1 = gx0 + info_.size.width(), gy1 = gy0 + info_.size.height();
    auto fail = [&](const char* what) {
        return Error(Source,
                     QStringLiteral("The image \"%1\" cannot be decoded (%2): %3")
                         .arg(path_, QString::fromLatin1(what),
                              f.messages.error.isEmpty() ? QStringLiteral("the file is damaged.")
                                                         : f.messages.error));
    };
    if (level > 0 && !opj_set_decoded_resolution_factor(f.codec.get(), OPJ_UINT32(level)))
        throw fail("resolution level");
    if (!opj_set_decode_area(f.codec.get(), f.image.get(), grid(lx0 + r.left(), gx0, gx1),
                             grid(ly0 + r.top(), gy0, gy1),
                             grid(lx0 + r.left() + r.width(), gx0, gx1),
                             grid(ly0 + r.top() + r.height(), gy0, gy1)))
        throw fail("area");
    if (!opj_decode(f.codec.get(), f.stream.get(), f.image.get()) ||
        !opj_end_decompress(f.codec.get(), f.stream.get()))
        throw fail("data");

    const opj_image_t& img = *f.image;
    for (OPJ_UINT32 i = 0; i < img.numcomps; ++i) {
        const opj_image_comp_t& c = img.comps[i];
        // Each component must come back at exactly the clipped rectangle's size, because the pixel
        // loop indexes all of them with y * width + x.
        if (!c.data || int(c.w) != r.width() || int(c.h) != r.height())
            throw fail("size");
    }
    // With two or four components the last one is alpha; with one or two, the first is grey and
    // fills all three colours.
    const bool alpha = img.numcomps == 2 || img.numcomps == 4;
    const bool colour = img.numcomps >= 3;
    QImage out(r.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        throw Error(Source, QStringLiteral("Not enough memory to decode \"%1\".").arg(path_));
    const opj_image_comp_t& c0 = img.comps[0];
    const opj_image_comp_t& c1 = img.comps[colour ? 1 : 0];
    const opj_image_comp_t& c2 = img.comps[colour ? 2 : 0];
    for (int y = 0; y < r.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const qsizetype base = qsizetype(y) * r.width();
        for (int x = 0; x < r.width(); ++x) {
            const qsizetype i = base + x;
            // qRgba packs the samples unpremultiplied, which matches Format_ARGB32.
            const int a = alpha ? sample(img.comps[img.numcomps - 1], i) : 255;
            line[x] = qRgba(sample(c0, i), sample(c1, i), sample(c2, i), a);
        }
    }
    return out;
}

} // namespace platform
