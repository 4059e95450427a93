// Uploading one large gallery file: our gallery upload (frmUpload_SendGallery over the HTTP
// request object, with progress events that let window events run, as the upload window's do)
// against curl -F sending the same file, to the same local server, in the same run.
// See README.md.
//
//   bench_upload make FILE MB        writes a file of MB megabytes
//   bench_upload upload HOST FILE    one gallery upload of FILE to HOST (the measured job);
//                                    prints its time and how much its peak memory grew
//   bench_upload compare FILE [RUNS] starts a local upload server and runs both jobs in turn,
//                                    each as its own process, RUNS times (default 5)
//   bench_upload serve               runs the local upload server alone and prints its host;
//                                    ends when its standard input closes
#include "platform/HttpRequest.h"
#include "publish/UploadConnection.h"
#include "publish/frmUpload_SendGallery.h"
#include "support/LocalHttpServer.h"
#include "support/PrivateServices.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kPath = QStringLiteral("/OvoUpLoad/xferfile.asp");

// --- make -----------------------------------------------------------------------------------

int make(const QString& path, int megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < megabytes; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                              block.size() / 4);
        if (file.write(block) != block.size())
            return 1;
    }
    return 0;
}

// --- upload ---------------------------------------------------------------------------------

// The kernel's count of this process's resident memory, in KiB: "VmRSS" now or "VmHWM", the
// peak since the last reset.
long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ')[0].toLong();
    return -1;
}

// Events as the upload window handles them: every progress event lets window events run.
struct WindowLikeEvents : platform::HttpTransferEvents {
    int progressEvents = 0;
    void TransferStart() override { QCoreApplication::processEvents(); }
    void TransferProgress(const platform::HttpProgress&, bool&) override {
        ++progressEvents;
        QCoreApplication::processEvents();
    }
    void TransferComplete() override { QCoreApplication::processEvents(); }
};

int upload(const QString& host, const QString& file) {
    bench::PrivateServices own;
    platform::HttpRequest request;
    WindowLikeEvents events;
    request.SetEvents(&events);
    UploadConnection connection{request, own.prompts, own.settings, host, [](const QString&) {}};

    // Writing 5 to clear_refs resets the peak, so VmHWM afterwards is the upload's own peak.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const bool sent = frmUpload_SendGallery(connection, QStringLiteral("17"), 2041,
                                            QStringLiteral("Bench"), file, 0);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = statusKiB("VmHWM:");
    std::printf("ours: %.2f s, resident %.1f MB before, peak %.1f MB during: grew %.1f MB; "
                "%d progress events\n",
                seconds, before / 1024.0, peak / 1024.0, (peak - before) / 1024.0,
                events.progressEvents);
    if (!sent)
        std::fprintf(stderr, "the upload failed: %s\n", qPrintable(request.ErrorDescription()));
    return sent ? 0 : 1;
}

// --- compare --------------------------------------------------------------------------------

int compare(const QString& file, int runs, const QString& self) {
    const qint64 size = QFileInfo(file).size();
    if (size <= 0) {
        std::fprintf(stderr, "no file %s (run: bench_upload make %s 200)\n", qPrintable(file),
                     qPrintable(file));
        return 1;
    }
    testsupport::LocalHttpServer server;
    server.keepFileBytes(false);
    server.answer(kPath, testsupport::LocalHttpServer::Reply::text("FILEOK"));
    const QStringList ours{self, QStringLiteral("upload"), server.host(), file};
    const QStringList curl{QStringLiteral("curl"),
                           QStringLiteral("-sS"),
                           QStringLiteral("-o"),
                           QStringLiteral("/dev/null"),
                           QStringLiteral("--http1.0"),
                           QStringLiteral("-F"),
                           QStringLiteral("UserID=17"),
                           QStringLiteral("-F"),
                           QStringLiteral("UploadID=2041"),
                           QStringLiteral("-F"),
                           QStringLiteral("Name=Bench"),
                           QStringLiteral("-F"),
                           QStringLiteral("Type=0"),
                           QStringLiteral("-F"),
                           QStringLiteral("File=@") + file,
                           server.url(kPath)};

    // One of each first, to bring the file into the page cache; then in turn, pair by pair.
    bench::runProcess(ours);
    bench::runProcess(curl);
    bench::Measure oursRuns, curlRuns;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const bench::ProcessRun a = bench::runProcess(ours);
        const bench::ProcessRun b = bench::runProcess(curl);
        oursRuns.add(a);
        curlRuns.add(b);
        ratios.push_back(a.seconds / b.seconds);
    }
    bool ok = oursRuns.ok && curlRuns.ok;
    for (const auto& r : server.requests(kPath))
        if (r.fileSize != size) {
            std::fprintf(stderr, "a request carried %lld bytes, not %lld\n", r.fileSize, size);
            ok = false;
        }

    std::printf("%.0f MB file, %d runs each, median wall time and largest peak memory of the "
                "whole process\n",
                size / 1048576.0, runs);
    std::printf("%-40s %8.2f s %8.1f MB\n", "ours (frmUpload_SendGallery)",
                bench::median(oursRuns.seconds), oursRuns.peakKiB / 1024.0);
    std::printf("%-40s %8.2f s %8.1f MB\n", "curl -F", bench::median(curlRuns.seconds),
                curlRuns.peakKiB / 1024.0);
    std::printf("ours / curl, median of the pairs: %.3f\n", bench::median(ratios));
    return ok ? 0 : 1;
}

int serve() {
    testsupport::LocalHttpServer server;
    server.keepFileBytes(false);
    server.answer(kPath, testsupport::LocalHttpServer::Reply::text("FILEOK"));
    std::printf("%s\n", qPrintable(server.host()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("make") && args.size() == 4)
        return make(args[2], args[3].toInt());
    if (mode == QLatin1String("upload") && args.size() == 4)
        return upload(args[2], args[3]);
    if (mode == QLatin1String("compare") && args.size() >= 3)
        return compare(args[2], args.size() > 3 ? args[3].toInt() : 5,
                       QCoreApplication::applicationFilePath());
    if (mode == QLatin1String("serve"))
        return serve();
    std::fprintf(stderr,
                 "usage: %s make FILE MB | upload HOST FILE | compare FILE [RUNS] | serve\n",
                 argv[0]);
    return 2;
}
