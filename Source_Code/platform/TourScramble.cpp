/*
 * Scrambles and unscrambles an RGB32 picture under a pass phrase. Three KeyStream generators,
 * seeded from the phrase with the purposes "rows", "columns" and "colours", give a row
 * permutation, a column permutation and an XOR value per pixel. Each stream depends only on the
 * phrase, its purpose and the picture size, so unscramble regenerates exactly what scramble used.
 */
#include "platform/TourScramble.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <numeric>
#include <vector>

namespace platform::TourScramble {

namespace {

// xoshiro256**: a small generator whose output is fixed by its definition, so tour files
// written on one machine read back on any other.
class KeyStream {
public:
    // Hashing the purpose with the phrase makes the three streams of one phrase differ. The
    // 32-byte digest fills the four state words.
    explicit KeyStream(const QString& passPhrase, const char* purpose) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView("roamcraft tour scramble 1|"));
        hash.addData(QByteArrayView(purpose));
        hash.addData(QByteArrayView("|"));
        hash.addData(passPhrase.toUtf8());
        const QByteArray digest = hash.result();
        for (int i = 0; i < 4; ++i)
            s_[i] = qFromLittleEndian<quint64>(digest.constData() + 8 * i);
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
            s_[0] = 1;
    }

    quint64 next() {
        const quint64 result = rotl(s_[1] * 5, 7) * 9;
        const quint64 t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in 0 .. bound - 1 (bound > 0), without the bias of a plain modulo.
    quint32 below(quint32 bound) {
        // limit is a multiple of bound, so every residue is equally likely among accepted values.
        // For bound 3, only the single top value is rejected.
        const quint64 limit = ~quint64(0) - (~quint64(0) % bound);
        quint64 r;
        do
            r = next();
        while (r >= limit);
        return quint32(r % bound);
    }

private:
    static quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    quint64 s_[4];
};

std::vector<int> permutation(int n, const QString& passPhrase, const char* purpose) {
    std::vector<int> p(size_t(n), 0);
    std::iota(p.begin(), p.end(), 0);
    KeyStream ks(passPhrase, purpose);
    // Fisher–Yates shuffle from the end: each position i swaps with a uniform index in 0 .. i.
    for (int i = n - 1; i > 0; --i)
        std::swap(p[size_t(i)], p[ks.below(quint32(i + 1))]);
    return p;
}

// Scrambled (y, x) holds original (rows[y], cols[x]) XOR the colour stream at (y, x).
QImage run(const QImage& image, const QString& passPhrase, bool forward) {
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    const std::vector<int> rows = permutation(h, passPhrase, "rows");
    const std::vector<int> cols = permutation(w, passPhrase, "columns");
    // Both directions draw this stream in the same order, scrambled row by row and then column by
    // column. Each pixel therefore meets the same value, and the second XOR cancels the first.
    KeyStream colours(passPhrase, "colours");
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const int other = rows[size_t(y)];
        if (forward) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(other));
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                o[x] = 0xFF000000u | ((in[cols[size_t(x)]] ^ quint32(colours.next())) & 0xFFFFFFu);
        } else {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            // With cols {2, 0, 1}, scrambled column 0 came from original column 2, so it is
            // written back there.
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(other));
            for (int x = 0; x < w; ++x)
                o[cols[size_t(x)]] = 0xFF000000u | ((in[x] ^ quint32(colours.next())) & 0xFFFFFFu);
        }
    }
    return out;
}

} // namespace

QImage scramble(const QImage& image, const QString& passPhrase) {
    return run(image, passPhrase, true);
}

QImage unscramble(const QImage& image, const QString& passPhrase) {
    return run(image, passPhrase, false);
}

} // namespace platform::TourScramble
