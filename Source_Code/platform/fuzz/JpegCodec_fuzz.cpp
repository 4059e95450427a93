// Fuzz entry point of the JPEG decoder (photos come from anywhere, damaged ones included). With
// libFuzzer (-fsanitize=fuzzer -DROAMCRAFT_LIBFUZZER) the engine drives it; without one it is a
// program that reads each file named on its command line (see FuzzReplay.h), so that a crashing
// input can be replayed under the sanitizers.
#include "platform/Error.h"
#include "platform/FuzzReplay.h"
#include "platform/JpegCodec.h"

#include <QString>
#include <cstdint>

namespace {

// The pixels that the first frame header declares; 0 without one.
std::uint64_t declaredPixels(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 9 <= size; ++i)
        if (data[i] == 0xFF && (data[i + 1] == 0xC0 || data[i + 1] == 0xC1 || data[i + 1] == 0xC2))
            return std::uint64_t(data[i + 5] << 8 | data[i + 6]) * (data[i + 7] << 8 | data[i + 8]);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Large declared pictures take time and memory in proportion, not new paths through the
    // code; the decoder's limits for them are tested on their own.
    if (declaredPixels(data, size) > (std::uint64_t(1) << 22))
        return 0;
    // Whole, and shrunk in the DCT as a bounded load does it.
    for (int maxWidth : {0, 16}) {
        try {
            (void)platform::JpegCodec::decode(reinterpret_cast<const char*>(data), qsizetype(size),
                                              maxWidth, QStringLiteral("input"));
        } catch (const platform::Error&) {
            // Refusing bad input is the expected outcome.
        }
    }
    return 0;
}

#ifndef ROAMCRAFT_LIBFUZZER
int main(int argc, char** argv) {
    return platform::fuzzReplayMain(argc, argv);
}
#endif
