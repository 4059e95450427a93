// Fuzz entry point of the reading of the upload server's log-in reply (the server is outside
// the program, and its reply decides the upload id stored in the project). With libFuzzer
// (-fsanitize=fuzzer -DROAMCRAFT_LIBFUZZER) the engine drives it; without one it is a program
// that reads each file named on its command line, so that an input can be replayed under the
// sanitizers.
#include "platform/FuzzReplay.h"
#include "platform/Windows1252.h"
#include "publish/UploadReplies.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reply text as the request object gives it.
    const QString reply = platform::Windows1252::decode(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& uploadIdIn : {QString(), QStringLiteral("2041")}) {
        const UploadLoginReply r = frmUpload_ParseLogin(reply, uploadIdIn);
        // An upload id the project had is never replaced by the reply.
        if (r.userId && !uploadIdIn.isEmpty() && r.uploadId != uploadIdIn)
            std::abort();
        // Only a whole number from 1 to 2^31 - 1 is ever an upload id.
        if (const std::optional<qint32> id = frmUpload_UploadIdNumber(r.uploadId); id && *id < 1)
            std::abort();
    }
    return 0;
}

#ifndef ROAMCRAFT_LIBFUZZER
int main(int argc, char** argv) {
    return platform::fuzzReplayMain(argc, argv);
}
#endif
