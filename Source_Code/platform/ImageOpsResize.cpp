// The Lanczos-3 resize of ImageOps: a separable windowed-sinc filter in fixed point, one output
// row at a time (the columns of the rows it needs, then along the row), so that it holds no
// picture between the two passes.
#include "platform/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::ImageOps {

namespace {

// Weights are fixed point with 14 fraction bits; the row between the passes keeps 6.
constexpr int weightBits = 14;
constexpr int rowBits = 6;

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The filter along one axis: output sample o is the sum of `count[o]` input samples from
// `first[o]` on, weighted by weights[start[o] ...], which add up to exactly 1 << weightBits.
struct Axis {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> start;
    std::vector<std::int16_t> weights;
};

Axis axis(int in, int out) {
    // Shrinking stretches the kernel over 1 / scale input samples, so that it also filters out
    // what the smaller picture cannot hold.
    const double scale = double(out) / in;
    const double stretch = std::min(scale, 1.0);
    const double support = 3.0 / stretch;
    Axis a;
    std::vector<double> w;
    for (int o = 0; o < out; ++o) {
        const double centre = (o + 0.5) / scale - 0.5;
        // Samples beyond the edges repeat the edge sample: their weight goes to it.
        const int lo = std::max(0, int(std::floor(centre - support)) + 1);
        const int hi = std::min(in - 1, int(std::ceil(centre + support)) - 1);
        w.assign(std::size_t(hi - lo + 1), 0.0);
        double sum = 0;
        for (int i = int(std::floor(centre - support)) + 1; i < centre + support; ++i) {
            const double v = lanczos3((i - centre) * stretch);
            w[std::size_t(std::clamp(i, lo, hi) - lo)] += v;
            sum += v;
        }
        a.first.push_back(lo);
        a.count.push_back(hi - lo + 1);
        a.start.push_back(int(a.weights.size()));
        int total = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            const int q = int(std::lround(w[k] / sum * (1 << weightBits)));
            a.weights.push_back(std::int16_t(q));
            total += q;
            if (std::abs(w[k]) > std::abs(w[largest]))
                largest = k;
        }
        // Rounding must not lighten or darken a flat area.
        a.weights[a.start.back() + largest] += std::int16_t((1 << weightBits) - total);
    }
    return a;
}

// One output row's columns: `row` (4 samples a pixel, 6 fraction bits) from the input rows.
__attribute__((target_clones("avx2", "default"))) void
filterColumns(const QImage& in, const Axis& v, int y, std::vector<std::int32_t>& sums,
              std::vector<std::int16_t>& row) {
    const std::size_t n = std::size_t(in.width()) * 4;
    const std::int16_t* w = v.weights.data() + v.start[y];
    const uchar* src = in.constScanLine(v.first[y]);
    for (std::size_t x = 0; x < n; ++x)
        sums[x] = w[0] * src[x];
    for (int k = 1; k < v.count[y]; ++k) {
        src = in.constScanLine(v.first[y] + k);
        const std::int32_t wk = w[k];
        for (std::size_t x = 0; x < n; ++x)
            sums[x] += wk * src[x];
    }
    constexpr int shift = weightBits - rowBits;
    for (std::size_t x = 0; x < n; ++x)
        row[x] = std::int16_t((sums[x] + (1 << (shift - 1))) >> shift);
}

// Along the row: output pixels from `row`, rounded and clamped to bytes; in a premultiplied
// picture no colour may exceed its alpha. `row` holds one more pixel than the input row, zero,
// for the taps taken in pairs.
void filterRow(const std::vector<std::int16_t>& row, const Axis& h, bool premultiplied,
               uchar* out) {
    constexpr int shift = weightBits + rowBits;
    // Alpha is the fourth byte of a little-endian ARGB32 pixel, the first of a big-endian one.
    const int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    for (std::size_t x = 0; x < h.first.size(); ++x) {
        const std::int16_t* w = h.weights.data() + h.start[x];
        const std::int16_t* p = row.data() + std::size_t(h.first[x]) * 4;
        const int n = h.count[x];
#if defined(__SSE2__)
        // Two taps at a time: the channels of two neighbouring pixels interleaved, multiplied
        // by the two weights and added pairwise, four channels at once.
        __m128i sum = _mm_set1_epi32(1 << (shift - 1));
        for (int k = 0; k < n; k += 2, p += 8) {
            const int w1 = k + 1 < n ? w[k + 1] : 0;
            const __m128i pixels =
                _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4)));
            const __m128i weights =
                _mm_set1_epi32(int(std::uint16_t(w[k])) | int(std::uint32_t(w1) << 16));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels, weights));
        }
        sum = _mm_srai_epi32(sum, shift);
        // Saturating packs clamp to 0..255.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        std::uint32_t pixel = std::uint32_t(_mm_cvtsi128_si32(bytes));
        uchar* o = out + 4 * x;
        std::memcpy(o, &pixel, 4);
#else
        std::int32_t s[4] = {1 << (shift - 1), 1 << (shift - 1), 1 << (shift - 1),
                             1 << (shift - 1)};
        for (int k = 0; k < n; ++k, p += 4)
            for (int c = 0; c < 4; ++c)
                s[c] += w[k] * p[c];
        uchar* o = out + 4 * x;
        for (int c = 0; c < 4; ++c)
            o[c] = uchar(std::clamp(s[c] >> shift, 0, 255));
#endif
        if (premultiplied)
            for (int c = 0; c < 4; ++c)
                o[c] = std::min(o[c], o[alpha]);
    }
}

} // namespace

QImage lanczosResize(const QImage& image, QSize size) {
    if (image.size() == size)
        return image;
    const QImage in = normalised(image);
    QImage out = allocate(size.width(), size.height(), in.format());
    const Axis v = axis(in.height(), size.height());
    const Axis h = axis(in.width(), size.width());
    const bool premultiplied = in.format() == QImage::Format_ARGB32_Premultiplied;
    std::vector<std::int32_t> sums(std::size_t(in.width()) * 4);
    std::vector<std::int16_t> row(sums.size() + 4, 0);
    for (int y = 0; y < size.height(); ++y) {
        filterColumns(in, v, y, sums, row);
        filterRow(row, h, premultiplied, out.scanLine(y));
    }
    return out;
}

} // namespace platform::ImageOps
