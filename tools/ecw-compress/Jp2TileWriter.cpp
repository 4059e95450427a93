#include "Jp2TileWriter.h"

#include "Fail.h"

#include <QString>
#include <openjpeg.h>

using ecwcompress::fail;

namespace {

// OpenJPEG stream callbacks over the output file; its first failure is kept in it.
OPJ_SIZE_T writeTo(void* buffer, OPJ_SIZE_T size, void* file) {
    return static_cast<platform::SafeFile*>(file)->write(static_cast<const char*>(buffer),
                                                         qint64(size))
               ? size
               : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_OFF_T skipIn(OPJ_OFF_T offset, void* file) {
    auto* out = static_cast<platform::SafeFile*>(file);
    return out->seek(out->position() + offset) ? offset : -1;
}

OPJ_BOOL seekIn(OPJ_OFF_T offset, void* file) {
    return static_cast<platform::SafeFile*>(file)->seek(offset) ? OPJ_TRUE : OPJ_FALSE;
}

void keepError(const char* message, void* target) {
    // OpenJPEG's messages end with a line feed; only the first error is kept.
    auto* text = static_cast<QString*>(target);
    if (text->isEmpty())
        *text = QString::fromLocal8Bit(message).trimmed();
}

int resolutionsFor(int width, int height) {
    int levels = 1;
    const int longer = std::max(width, height);
    while ((longer >> (levels - 1)) > 256 && (1 << levels) <= Jp2TileWriter::tileSize)
        ++levels;
    return levels;
}

} // namespace

struct Jp2TileWriter::Codec {
    explicit Codec(platform::SafeFile& file)
        : out(file) {}
    platform::SafeFile& out;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    QString error;

    ~Codec() {
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        if (image)
            opj_image_destroy(image);
    }

    // A failed write is the cause of whatever the encoder says after it.
    [[noreturn]] void fail(const QString& what) const {
        if (!out.error().isEmpty())
            ::fail(out.error());
        ::fail(error.isEmpty() ? what : what + QStringLiteral(": ") + error);
    }
};

Jp2TileWriter::Jp2TileWriter(platform::SafeFile& out, int width, int height, double ratio,
                             int threads)
    : codec_(std::make_unique<Codec>(out))
    , width_(width)
    , height_(height)
    , across_((width + tileSize - 1) / tileSize)
    , down_((height + tileSize - 1) / tileSize)
    , resolutions_(resolutionsFor(width, height)) {
    Codec& c = *codec_;

    opj_image_cmptparm_t components[3] = {};
    for (opj_image_cmptparm_t& p : components) {
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(width);
        p.h = static_cast<OPJ_UINT32>(height);
        p.prec = 8;
        p.sgnd = 0;
    }
    c.image = opj_image_tile_create(3, components, OPJ_CLRSPC_SRGB);
    if (!c.image)
        fail(QStringLiteral("out of memory"));
    c.image->x0 = c.image->y0 = 0;
    c.image->x1 = static_cast<OPJ_UINT32>(width);
    c.image->y1 = static_cast<OPJ_UINT32>(height);

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    p.tcp_rates[0] = ratio > 1 ? static_cast<float>(ratio) : 0.0f;
    p.irreversible = ratio > 1 ? 1 : 0;
    p.tcp_mct = 1;
    p.tile_size_on = OPJ_TRUE;
    p.cp_tx0 = p.cp_ty0 = 0;
    p.cp_tdx = p.cp_tdy = tileSize;
    p.numresolution = resolutions_;
    p.prog_order = OPJ_RPCL;
    p.tp_on = 1;
    p.tp_flag = 'R';

    c.codec = opj_create_compress(OPJ_CODEC_JP2);
    if (!c.codec)
        fail(QStringLiteral("cannot start the JPEG 2000 encoder"));
    opj_set_error_handler(c.codec, keepError, &c.error);
    if (!opj_setup_encoder(c.codec, &p, c.image))
        c.fail(QStringLiteral("cannot set up the JPEG 2000 encoder"));
    const char* const extra[] = {"TLM=YES", "PLT=YES", nullptr};
    if (!opj_encoder_set_extra_options(c.codec, extra))
        c.fail(QStringLiteral("cannot set up the JPEG 2000 encoder"));
    if (threads > 1)
        opj_codec_set_threads(c.codec, threads); // one thread only when this fails

    c.stream = opj_stream_create(1 << 20, OPJ_FALSE);
    if (!c.stream)
        fail(QStringLiteral("out of memory"));
    opj_stream_set_user_data(c.stream, &out, nullptr);
    opj_stream_set_write_function(c.stream, writeTo);
    opj_stream_set_skip_function(c.stream, skipIn);
    opj_stream_set_seek_function(c.stream, seekIn);
    if (!opj_start_compress(c.codec, c.image, c.stream))
        c.fail(QStringLiteral("cannot write the JPEG 2000 header"));
}

Jp2TileWriter::~Jp2TileWriter() = default;

QRect Jp2TileWriter::tile(int index) const {
    const int x = (index % across_) * tileSize;
    const int y = (index / across_) * tileSize;
    return QRect(x, y, std::min(tileSize, width_ - x), std::min(tileSize, height_ - y));
}

void Jp2TileWriter::writeTile(int index, std::uint8_t* planes) {
    const QRect r = tile(index);
    const auto size = static_cast<OPJ_UINT32>(3 * r.width() * r.height());
    if (!opj_write_tile(codec_->codec, static_cast<OPJ_UINT32>(index), planes, size,
                        codec_->stream))
        codec_->fail(QStringLiteral("cannot encode tile %1").arg(index));
}

void Jp2TileWriter::finish() {
    if (!opj_end_compress(codec_->codec, codec_->stream))
        codec_->fail(QStringLiteral("cannot finish the JPEG 2000 file"));
}
