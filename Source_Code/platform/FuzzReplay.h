#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace platform {

namespace fuzzreplay {

// A damaged copy of `seed`: one to eight edits, each a byte replaced (often by one that means
// something to a parser), a run removed, a run repeated elsewhere, or the end cut off.
inline QByteArray mutate(const QByteArray& seed, std::mt19937& random) {
    static const char telling[] = "<>/=\"'&[]!-?\x00\xff\xd8\xd9\xda\xc0\xc2\r\n";
    const auto below = [&random](std::size_t n) {
        return n == 0 ? std::size_t(0) : std::size_t(random() % n);
    };
    QByteArray data = seed;
    const int edits = 1 + int(below(8));
    for (int e = 0; e < edits && !data.isEmpty(); ++e) {
        const auto size = std::size_t(data.size());
        const auto at = qsizetype(below(size));
        switch (below(5)) {
        case 0:
            data[at] = telling[below(sizeof telling - 1)];
            break;
        case 1:
            data[at] = char(random());
            break;
        case 2:
            data.remove(at, qsizetype(1 + below(32)));
            break;
        case 3:
            data.insert(at, data.mid(qsizetype(below(size)), qsizetype(below(64))));
            break;
        default:
            data.truncate(at);
        }
    }
    return data;
}

inline void feed(const QByteArray& data) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                           std::size_t(data.size()));
}

} // namespace fuzzreplay

// main() of a fuzz entry point built without a fuzzing engine:
//
//     fuzz_<reader> [--mutations N] file...
//
// feeds each file named on the command line to LLVMFuzzerTestOneInput, so that a crashing input
// can be replayed under the sanitizers; with --mutations N, also N damaged copies of each file,
// the same ones on every run, so that a short run in CI covers damaged input without a fuzzing
// engine. A crash or a sanitizer report ends the program with a failure.
inline int fuzzReplayMain(int argc, char** argv) {
    int mutations = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--mutations") == 0) {
        mutations = std::atoi(argv[2]);
        first = 3;
    }
    for (int i = first; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray seed = file.readAll();
        fuzzreplay::feed(seed);
        std::mt19937 random{std::uint32_t(i)};
        for (int m = 0; m < mutations; ++m)
            fuzzreplay::feed(fuzzreplay::mutate(seed, random));
    }
    return 0;
}

} // namespace platform
