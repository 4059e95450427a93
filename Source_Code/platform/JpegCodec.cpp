#include "platform/JpegCodec.h"

#include "platform/Error.h"
#include "platform/PictureError.h"

#include <QFile>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// jpeglib.h needs size_t and FILE declared first; jerror.h needs jpeglib.h's configuration to
// declare every warning.
#include <jpeglib.h>
// clang-format off
#include <jerror.h>
// clang-format on

namespace platform::JpegCodec {

namespace {

// 32-bit pixels in QImage's Format_RGB32 memory order, with the fourth byte set to 0xFF.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kDecodeSpace = JCS_EXT_BGRA;
constexpr J_COLOR_SPACE kEncodeSpace = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kDecodeSpace = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kEncodeSpace = JCS_EXT_XRGB;
#endif

constexpr quint64 kMaxPixels = quint64(1) << 28;
constexpr quint64 kMaxCoefficientBytes = quint64(1) << 30;
constexpr quint64 kMinScaledPixels = 2'000'000;

Error codecError(const QString& text) {
    return Error(QStringLiteral("ImgX"), text);
}

// libjpeg reports fatal errors through error_exit, which must not return: we jump back to the
// function that started the work. Damaged data come as warnings, after which libjpeg goes on
// and fills what is missing with grey: those warnings are kept, and the decode fails on them.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    // The fatal error, or the first warning that the picture's data are damaged.
    char message[JMSG_LENGTH_MAX];
    // The code of the fatal error; 0 when there was none.
    int fatalCode;
    // The data do not hold the whole picture that the header declares.
    bool damaged;
    // The code of the first warning that made the picture damaged.
    int damageCode;
    // Of which: the data end before the picture does.
    bool truncated;
};

void onErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->fatalCode = err->pub.msg_code;
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Whether the warning `code` means that pixels are missing or wrong. Other warnings (bytes
// between segments, an unknown JFIF revision or colour transform, a bad ICC profile) leave the
// picture whole.
bool losesPixels(j_common_ptr cinfo, int code, bool& truncated) {
    switch (code) {
    case JWRN_JPEG_EOF:
        // Data that end in the last row of blocks miss at most their end marker and the
        // decoder's read-ahead: the picture is whole, as every viewer shows it. When they end
        // inside a row the decoder needs, it also says so with JWRN_HIT_MARKER.
        if (cinfo->is_decompressor) {
            const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
            if (d->input_iMCU_row + 1 < d->total_iMCU_rows)
                truncated = true;
        }
        return truncated;
    case JWRN_HIT_MARKER: // a segment (or the file, before an end marker) ends too early
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC: // restart markers out of step: blocks were lost
        return true;
    default:
        return false;
    }
}

void onEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    ++err->pub.num_warnings;
    if (losesPixels(cinfo, err->pub.msg_code, err->truncated) && !err->damaged) {
        err->damaged = true;
        err->damageCode = err->pub.msg_code;
        (*cinfo->err->format_message)(cinfo, err->message);
    }
}

void installErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onErrorExit;
    err.pub.emit_message = onEmitMessage;
    err.message[0] = '\0';
    err.fatalCode = 0;
    err.damaged = false;
    err.damageCode = 0;
    err.truncated = false;
}

// What a fatal libjpeg error says of the file.
PictureProblem fatalProblem(int code) {
    switch (code) {
    case JERR_SOF_UNSUPPORTED: // lossless and hierarchical files
    case JERR_BAD_PRECISION:   // 12-bit and 16-bit samples
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_CCIR601_NOTIMPL:
        return PictureProblem::Unsupported;
    case JERR_OUT_OF_MEMORY:
        return PictureProblem::NoMemory;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return PictureProblem::TooLarge;
    default:
        return PictureProblem::Broken;
    }
}

// Adobe CMYK as photo programs write it (stored inverted), turned into RGB in place the way
// Qt's reader does, so that a CMYK photo looks the same whichever reader took it.
void cmykToRgb32(uchar* row, int width) {
    auto* out = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x) {
        const uchar* p = row + 4 * x;
        const int k = p[3];
        out[x] = qRgb(k * p[0] / 255, k * p[1] / 255, k * p[2] / 255);
    }
}

struct DecodeState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr monitor;
    const unsigned char* data;
    unsigned long size;
    int maxWidth;
    int fullWidth;
    int fullHeight;
    const RowProgress* progress;
    QImage* out;
    bool multiScan;
    // The scans the monitor has seen begin.
    int scansSeen;
    bool cancelled;
    bool tooManyScans;
    bool tooLarge;
    bool noMemory;
};

// libjpeg calls this often while it works (every row of blocks while it reads a multi-scan
// file's data, every few rows while it puts out a picture): it counts the scans as they begin,
// so that the many-scan file is refused after its first hundred scans rather than after all of
// them, and lets a stop be asked for while a progressive file's data are read, before any row
// comes out. Both leave libjpeg the way its errors do.
void onProgress(j_common_ptr cinfo) {
    auto& st = *static_cast<DecodeState*>(cinfo->client_data);
    const int scan = st.cinfo.input_scan_number;
    if (scan == st.scansSeen)
        return;
    st.scansSeen = scan;
    if (scan > kMaxScans) {
        st.tooManyScans = true;
        std::longjmp(st.err.jump, 1);
    }
    if (st.multiScan && st.progress && *st.progress && !(*st.progress)(0)) {
        st.cancelled = true;
        std::longjmp(st.err.jump, 1);
    }
}

// The memory that libjpeg takes for a multi-scan (progressive) file before the first row comes
// out: the coefficients of the whole picture at full size, whatever the output scale. It fills
// them all in even when the data stop after a few bytes, so a tiny file with a large header
// would cost that much. 0 for a single-scan file, which is decoded a few rows at a time.
quint64 bufferedCoefficientBytes(jpeg_decompress_struct& cinfo) {
    if (!jpeg_has_multiple_scans(&cinfo))
        return 0;
    quint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        bytes += quint64(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks *
                 DCTSIZE2 * sizeof(JCOEF);
    return bytes;
}

// The libjpeg part of decode. Holds no object with a destructor, so that a jump out of
// libjpeg leaves nothing behind; the picture lives in the caller's frame.
bool runDecode(DecodeState& st) {
    st.cinfo.err = &st.err.pub;
    installErrorManager(st.err);
    if (setjmp(st.err.jump)) {
        jpeg_destroy_decompress(&st.cinfo);
        return false;
    }
    jpeg_create_decompress(&st.cinfo);
    st.cinfo.client_data = &st;
    st.monitor.progress_monitor = onProgress;
    st.cinfo.progress = &st.monitor;
    jpeg_mem_src(&st.cinfo, st.data, st.size);
    jpeg_read_header(&st.cinfo, TRUE);
    st.multiScan = jpeg_has_multiple_scans(&st.cinfo);

    // CMYK comes out as four bytes a pixel, as RGB32 has, and is turned into RGB row by row.
    const bool cmyk =
        st.cinfo.jpeg_color_space == JCS_CMYK || st.cinfo.jpeg_color_space == JCS_YCCK;
    st.cinfo.out_color_space = cmyk ? JCS_CMYK : kDecodeSpace;
    st.cinfo.dct_method = JDCT_ISLOW;
    st.cinfo.scale_denom = 8;
    st.cinfo.scale_num = 8;
    st.fullWidth = int(st.cinfo.image_width);
    st.fullHeight = int(st.cinfo.image_height);
    // Small pictures are decoded whole: it costs little, and a scaled decode differs most from
    // a smooth resize where a few pixels carry a large share of the picture.
    if (st.maxWidth > 0 && st.fullWidth > st.maxWidth &&
        quint64(st.fullWidth) * quint64(st.fullHeight) >= kMinScaledPixels) {
        const QSize target = sizeForWidth(QSize(st.fullWidth, st.fullHeight), st.maxWidth);
        // The smallest n/8 that still covers the wanted size; libjpeg rounds the scaled size up.
        for (unsigned int n = 1; n < 8; ++n) {
            st.cinfo.scale_num = n;
            jpeg_calc_output_dimensions(&st.cinfo);
            if (int(st.cinfo.output_width) >= target.width() &&
                int(st.cinfo.output_height) >= target.height())
                break;
            st.cinfo.scale_num = 8;
        }
    }
    // A header may claim any size up to 65500 x 65500; refuse to allocate beyond 1 GB, and do
    // so before libjpeg allocates anything of that size.
    jpeg_calc_output_dimensions(&st.cinfo);
    if (quint64(st.cinfo.output_width) * st.cinfo.output_height > kMaxPixels ||
        bufferedCoefficientBytes(st.cinfo) > kMaxCoefficientBytes) {
        std::snprintf(st.err.message, sizeof st.err.message,
                      "%ux%u pixels are more than the program can hold", st.cinfo.image_width,
                      st.cinfo.image_height);
        st.tooLarge = true;
        jpeg_destroy_decompress(&st.cinfo);
        return false;
    }
    jpeg_start_decompress(&st.cinfo);
    *st.out = QImage(int(st.cinfo.output_width), int(st.cinfo.output_height), QImage::Format_RGB32);
    if (st.out->isNull()) {
        std::snprintf(st.err.message, sizeof st.err.message, "Not enough memory for %ux%u pixels",
                      st.cinfo.output_width, st.cinfo.output_height);
        st.noMemory = true;
        jpeg_destroy_decompress(&st.cinfo);
        return false;
    }
    const int rows = int(st.cinfo.output_height);
    const int step = qMax(1, rows / 10);
    int nextReport = step;
    while (st.cinfo.output_scanline < st.cinfo.output_height) {
        JSAMPROW row[4];
        const int first = int(st.cinfo.output_scanline);
        const int count = qMin(4, rows - first);
        for (int i = 0; i < count; ++i)
            row[i] = st.out->scanLine(first + i);
        const int got = int(jpeg_read_scanlines(&st.cinfo, row, JDIMENSION(count)));
        if (cmyk)
            for (int i = 0; i < got; ++i)
                cmykToRgb32(row[i], int(st.cinfo.output_width));
        if (st.progress && *st.progress && int(st.cinfo.output_scanline) >= nextReport) {
            nextReport += step;
            if (!(*st.progress)(int(100LL * st.cinfo.output_scanline / rows))) {
                st.cancelled = true;
                jpeg_destroy_decompress(&st.cinfo);
                return false;
            }
        }
        if (st.err.damaged)
            break;
    }
    if (!st.err.damaged)
        jpeg_finish_decompress(&st.cinfo);
    jpeg_destroy_decompress(&st.cinfo);
    return true;
}

// The encoder writes into a chunk of its own and appends each full chunk to the result.
constexpr size_t kChunk = 1 << 16;

struct EncodeState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    jpeg_destination_mgr dest;
    const QImage* image;
    int quality;
    QByteArray* out;
    unsigned char chunk[kChunk];
};

EncodeState& stateOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<EncodeState*>(reinterpret_cast<char*>(cinfo) -
                                           offsetof(EncodeState, cinfo));
}

void onInitDestination(j_compress_ptr cinfo) {
    EncodeState& st = stateOf(cinfo);
    st.dest.next_output_byte = st.chunk;
    st.dest.free_in_buffer = kChunk;
}

boolean onEmptyOutput(j_compress_ptr cinfo) {
    EncodeState& st = stateOf(cinfo);
    st.out->append(reinterpret_cast<const char*>(st.chunk), qsizetype(kChunk));
    st.dest.next_output_byte = st.chunk;
    st.dest.free_in_buffer = kChunk;
    return TRUE;
}

void onTermDestination(j_compress_ptr cinfo) {
    EncodeState& st = stateOf(cinfo);
    st.out->append(reinterpret_cast<const char*>(st.chunk),
                   qsizetype(kChunk - st.dest.free_in_buffer));
}

bool runEncode(EncodeState& st) {
    st.cinfo.err = &st.err.pub;
    installErrorManager(st.err);
    if (setjmp(st.err.jump)) {
        jpeg_destroy_compress(&st.cinfo);
        return false;
    }
    jpeg_create_compress(&st.cinfo);
    st.dest.init_destination = onInitDestination;
    st.dest.empty_output_buffer = onEmptyOutput;
    st.dest.term_destination = onTermDestination;
    st.cinfo.dest = &st.dest;
    st.cinfo.image_width = JDIMENSION(st.image->width());
    st.cinfo.image_height = JDIMENSION(st.image->height());
    st.cinfo.input_components = 4;
    st.cinfo.in_color_space = kEncodeSpace;
    jpeg_set_defaults(&st.cinfo);
    jpeg_set_quality(&st.cinfo, st.quality, TRUE);
    st.cinfo.dct_method = JDCT_ISLOW;
    if (st.quality >= 90) {
        // Chroma at full resolution: at high quality the subsampling would be the largest loss.
        for (int c = 0; c < st.cinfo.num_components; ++c) {
            st.cinfo.comp_info[c].h_samp_factor = 1;
            st.cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&st.cinfo, TRUE);
    while (st.cinfo.next_scanline < st.cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<uchar*>(st.image->constScanLine(int(st.cinfo.next_scanline)));
        jpeg_write_scanlines(&st.cinfo, &row, 1);
    }
    jpeg_finish_compress(&st.cinfo);
    jpeg_destroy_compress(&st.cinfo);
    return true;
}

} // namespace

bool isJpeg(const QByteArray& head) {
    return head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8;
}

QSize sizeForWidth(QSize full, int width) {
    if (full.width() <= 0)
        return QSize(width, 1);
    const double h = double(full.height()) * width / full.width();
    return QSize(width, qMax(1, int(h + 0.5)));
}

Decoded decode(const char* data, qsizetype size, int maxWidth, const QString& name,
               const RowProgress& progress) {
    Decoded result;
    DecodeState st;
    std::memset(&st, 0, sizeof st);
    st.data = reinterpret_cast<const unsigned char*>(data);
    st.size = static_cast<unsigned long>(size);
    st.maxWidth = maxWidth;
    st.progress = &progress;
    st.out = &result.image;
    if (!runDecode(st)) {
        if (st.cancelled)
            throw codecError(QStringLiteral("Loading %1 was cancelled").arg(name));
        if (st.tooManyScans)
            throw PictureError(PictureProblem::TooManyScans,
                               QStringLiteral("%1 is damaged: it has more than %2 scans")
                                   .arg(name)
                                   .arg(kMaxScans));
        const QString text = QStringLiteral("%1 is not a readable JPEG picture: %2")
                                 .arg(name, QString::fromLocal8Bit(st.err.message));
        if (st.tooLarge)
            throw PictureError(PictureProblem::TooLarge, text,
                               QStringLiteral("%1 x %2").arg(st.fullWidth).arg(st.fullHeight));
        throw PictureError(st.noMemory ? PictureProblem::NoMemory : fatalProblem(st.err.fatalCode),
                           text);
    }
    if (st.err.truncated)
        throw PictureError(
            PictureProblem::EndsEarly,
            QStringLiteral("%1 is incomplete: the JPEG data ends before the picture").arg(name));
    if (st.err.damaged)
        throw PictureError(
            st.err.damageCode == JWRN_HIT_MARKER ? PictureProblem::EndsEarly
                                                 : PictureProblem::Corrupt,
            QStringLiteral("%1 is damaged: %2").arg(name, QString::fromLocal8Bit(st.err.message)));
    result.fullSize = QSize(st.fullWidth, st.fullHeight);
    return result;
}

namespace {

struct HeaderState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::FILE* file;
};

// The libjpeg part of readSize; nothing in it has a destructor (see runDecode).
bool runReadHeader(HeaderState& st) {
    st.cinfo.err = &st.err.pub;
    installErrorManager(st.err);
    if (setjmp(st.err.jump)) {
        jpeg_destroy_decompress(&st.cinfo);
        return false;
    }
    jpeg_create_decompress(&st.cinfo);
    jpeg_stdio_src(&st.cinfo, st.file);
    jpeg_read_header(&st.cinfo, TRUE);
    jpeg_destroy_decompress(&st.cinfo);
    return true;
}

} // namespace

QSize readSize(const QString& path) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        const QString reason = systemErrorText(errno);
        throw PictureError(PictureProblem::CannotOpen,
                           QStringLiteral("Cannot read %1: %2").arg(path, reason), reason);
    }
    HeaderState st;
    std::memset(&st, 0, sizeof st);
    st.file = file;
    const bool read = runReadHeader(st);
    std::fclose(file);
    if (!read)
        throw PictureError(fatalProblem(st.err.fatalCode),
                           QStringLiteral("%1 is not a readable JPEG picture: %2")
                               .arg(path, QString::fromLocal8Bit(st.err.message)));
    return QSize(int(st.cinfo.image_width), int(st.cinfo.image_height));
}

QByteArray encode(const QImage& image, int quality) {
    if (image.isNull())
        throw codecError(QStringLiteral("There is no picture to write"));
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    // The state holds the output chunk: too large for the stack of a user-interface thread.
    auto st = std::make_unique<EncodeState>();
    std::memset(st.get(), 0, sizeof *st);
    st->image = &rgb;
    st->quality = qBound(1, quality, 100);
    st->out = &bytes;
    if (!runEncode(*st))
        throw codecError(QStringLiteral("Cannot encode the picture as JPEG: %1")
                             .arg(QString::fromLocal8Bit(st->err.message)));
    return bytes;
}

} // namespace platform::JpegCodec
