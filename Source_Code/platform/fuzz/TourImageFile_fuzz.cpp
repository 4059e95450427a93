// Fuzz entry point of the tour image file reader (a project folder's tour files can be damaged
// or made by anyone). With libFuzzer (-fsanitize=fuzzer -DROAMCRAFT_LIBFUZZER) the engine drives
// it; without one it is a program that reads each file named on its command line (see
// FuzzReplay.h), so that a crashing input can be replayed under the sanitizers.
#include "platform/Error.h"
#include "platform/FuzzReplay.h"
#include "platform/TourImageFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!platform::TourImageFile::isTourImage(file))
        return 0;
    // decode reads the header through readSize before anything else.
    try {
        (void)platform::TourImageFile::decode(file, QStringLiteral("input"));
    } catch (const platform::Error&) {
        // Refusing bad input is the expected outcome.
    }
    return 0;
}

#ifndef ROAMCRAFT_LIBFUZZER
int main(int argc, char** argv) {
    return platform::fuzzReplayMain(argc, argv);
}
#endif
