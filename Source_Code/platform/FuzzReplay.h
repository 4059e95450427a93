#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace platform {

// main() of a fuzz entry point built without a fuzzing engine: feeds each file named on the
// command line to LLVMFuzzerTestOneInput, so that a crashing input can be replayed under the
// sanitizers.
inline int fuzzReplayMain(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray data = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                               std::size_t(data.size()));
    }
    return 0;
}

} // namespace platform
