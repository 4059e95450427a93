#include "TileCodec.h"

#include "Fail.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <openjpeg.h>

using ecwcompress::fail;

namespace tilecodec {

namespace {

// The codestream as OpenJPEG writes it, seeking back to fill in its tile-part lengths.
struct Memory {
    QByteArray bytes;
    qint64 position = 0;

    void reach(qint64 end) {
        if (end > bytes.size())
            bytes.resize(end, '\0');
    }
};

OPJ_SIZE_T writeTo(void* buffer, OPJ_SIZE_T size, void* target) {
    auto* m = static_cast<Memory*>(target);
    m->reach(m->position + qint64(size));
    std::memcpy(m->bytes.data() + m->position, buffer, size);
    m->position += qint64(size);
    return size;
}

OPJ_OFF_T skipIn(OPJ_OFF_T offset, void* target) {
    auto* m = static_cast<Memory*>(target);
    if (m->position + offset < 0)
        return -1;
    m->position += offset;
    m->reach(m->position);
    return offset;
}

OPJ_BOOL seekIn(OPJ_OFF_T offset, void* target) {
    auto* m = static_cast<Memory*>(target);
    if (offset < 0)
        return OPJ_FALSE;
    m->position = offset;
    m->reach(offset);
    return OPJ_TRUE;
}

void keepError(const char* message, void* target) {
    // OpenJPEG's messages end with a line feed; only the first error is kept.
    auto* text = static_cast<QString*>(target);
    if (text->isEmpty())
        *text = QString::fromLocal8Bit(message).trimmed();
}

// The encoder's objects, let go in any case.
struct Encoder {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;

    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() {
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        if (image)
            opj_image_destroy(image);
    }
};

} // namespace

QByteArray encode(const Coding& coding, QSize size, const std::uint8_t* planes, float rate,
                  int threads) {
    const bool lossless = coding.ratio <= 1;
    opj_image_cmptparm_t components[3] = {};
    for (opj_image_cmptparm_t& p : components) {
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(size.width());
        p.h = static_cast<OPJ_UINT32>(size.height());
        p.prec = 8;
        p.sgnd = 0;
    }
    Encoder e;
    opj_image_t* const image = e.image = opj_image_tile_create(3, components, OPJ_CLRSPC_SRGB);
    if (!image)
        fail(QStringLiteral("out of memory"));
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(size.width());
    image->y1 = static_cast<OPJ_UINT32>(size.height());

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    p.tcp_rates[0] = lossless ? 0.0f : rate;
    p.irreversible = lossless ? 0 : 1;
    p.tcp_mct = 1;
    p.tile_size_on = OPJ_TRUE;
    p.cp_tx0 = p.cp_ty0 = 0;
    p.cp_tdx = p.cp_tdy = tileSize;
    p.numresolution = coding.resolutions;
    p.prog_order = OPJ_RPCL;
    p.tp_on = 1;
    p.tp_flag = 'R';

    QString error;
    opj_codec_t* const codec = e.codec = opj_create_compress(OPJ_CODEC_J2K);
    if (!codec)
        fail(QStringLiteral("cannot start the JPEG 2000 encoder"));
    opj_set_error_handler(codec, keepError, &error);
    const auto failWith = [&](const QString& what) {
        fail(error.isEmpty() ? what : what + QStringLiteral(": ") + error);
    };
    const char* const extra[] = {"TLM=YES", "PLT=YES", nullptr};
    if (!opj_setup_encoder(codec, &p, image) || !opj_encoder_set_extra_options(codec, extra))
        failWith(QStringLiteral("cannot set up the JPEG 2000 encoder"));
    if (threads > 1)
        opj_codec_set_threads(codec, threads); // one thread only when this fails

    Memory out;
    opj_stream_t* const stream = e.stream = opj_stream_create(1 << 16, OPJ_FALSE);
    if (!stream)
        fail(QStringLiteral("out of memory"));
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, writeTo);
    opj_stream_set_skip_function(stream, skipIn);
    opj_stream_set_seek_function(stream, seekIn);
    const auto bytes = static_cast<OPJ_UINT32>(3 * size.width() * size.height());
    // OpenJPEG reads the planes only; its interface is not const.
    auto* data = const_cast<OPJ_BYTE*>(planes);
    if (!opj_start_compress(codec, image, stream) ||
        !opj_write_tile(codec, 0, data, bytes, stream) || !opj_end_compress(codec, stream))
        failWith(QStringLiteral("cannot encode a tile"));
    return out.bytes;
}

float tileRate(const Coding& coding, QSize size, int imageHeader, int tiles, int tileHeader) {
    if (coding.ratio <= 1)
        return 0;
    const double bits = 3.0 * 8.0 * size.width() * size.height();
    // OpenJPEG's own arithmetic in single precision, without the tile-part headers' allowance,
    // which is the same in both encoders.
    const float whole =
        float(bits / (float(coding.ratio) * 8.0f)) - float(imageHeader) / float(tiles);
    // Half a byte under the whole number that OpenJPEG rounds the image's tile up to, so that
    // the tile's own encoder rounds to the same.
    const double bytes = std::ceil(double(whole)) - 0.5 + tileHeader;
    return float(bits / (8.0 * bytes));
}

} // namespace tilecodec
