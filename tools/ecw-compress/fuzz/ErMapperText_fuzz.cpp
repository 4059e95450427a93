// Fuzz entry point of the ER Mapper text reader (.alg and .ers files reach the compressor from
// outside). With libFuzzer (-fsanitize=fuzzer -DROAMCRAFT_LIBFUZZER) the engine drives it;
// without one it is a program that reads each file named on its command line, so that a
// crashing input can be replayed under the sanitizers.
#include "platform/ErMapperText.h"
#include "platform/Error.h"
#include "platform/FuzzReplay.h"

#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const platform::ErMapperBlock root = platform::parseErMapperText(
            QByteArrayView(data, qsizetype(size)), QStringLiteral("input"));
        // Walk what was read, as the compressor does.
        for (const platform::ErMapperBlock& block : root.blocks)
            if (const platform::ErMapperEntry* e = block.entry(u"DataFile"))
                (void)platform::erMapperUnquote(e->value);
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
