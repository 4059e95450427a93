// Fuzz entry point of what the online update reads from the maker's server: the version page
// and a downloaded installer's signature block. With libFuzzer (-fsanitize=fuzzer
// -DROAMCRAFT_LIBFUZZER) the engine drives it; without one it is a program that reads each file
// named on its command line, so that a crashing input can be replayed under the sanitizers.
#include "platform/FuzzReplay.h"
#include "platform/UpdateSignature.h"
#include "publish/UpdateVersionPage.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

struct Harness {
    QTemporaryDir dir;
    QByteArray key = platform::UpdateSignature::makeKeys().publicKey;
};

Harness& harness() {
    static Harness h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<UpdateVersionPage> page = readUpdateVersionPage(bytes);
    if (page)
        (void)isNewerThanOwn(*page);

    const QString file = h.dir.filePath(QStringLiteral("installer.exe"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return 0;
    out.close();
    namespace sig = platform::UpdateSignature;
    const sig::InstallerCheck check =
        sig::verifyInstaller(file, page ? page->version : QStringLiteral("1.2.0"), {h.key});
    // The same bytes as a data file held to a signed size and hash, as the window does next.
    (void)sig::verifyData(file, {check.data.hash, qint64(size)});
    return 0;
}

#ifndef ROAMCRAFT_LIBFUZZER
int main(int argc, char** argv) {
    return platform::fuzzReplayMain(argc, argv);
}
#endif
