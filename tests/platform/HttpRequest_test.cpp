// HTTP transfers against a local server: what goes out on the wire (request line, encodings,
// fields in order, the streamed file part), what comes back, and every way a transfer fails.
#include "platform/Error.h"
#include "platform/HttpRequest.h"
#include "support/DiskFaults.h"
#include "support/Files.h"
#include "support/LocalHttpServer.h"
#include "support/Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using platform::HttpDownload;
using platform::HttpProgress;
using platform::HttpRequest;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

// Records the events in order; a test may act inside the progress event.
struct Events : platform::HttpTransferEvents {
    // Event names in order, with a run of progress events folded into one entry, so a good
    // transfer reads start, progress, complete.
    QStringList calls;
    // Every progress report, with nothing folded.
    std::vector<HttpProgress> progress;
    QString error;
    // Optional hook run inside each progress event. It may set cancel, and the tests clear it from
    // inside so they act only once.
    std::function<void(const HttpProgress&, bool&)> onProgress;

    void TransferStart() override { calls << QStringLiteral("start"); }
    void TransferProgress(const HttpProgress& p, bool& cancel) override {
        // Progress is added only when the entry before it is not progress, which is what folds a
        // run into one.
        if (calls.isEmpty() || calls.back() != QStringLiteral("progress"))
            calls << QStringLiteral("progress");
        progress.push_back(p);
        if (onProgress)
            onProgress(p, cancel);
    }
    void TransferComplete() override { calls << QStringLiteral("complete"); }
    void TransferError(const QString& description) override {
        calls << QStringLiteral("error");
        error = description;
    }
    // Empty when no event has come yet.
    QString last() const { return calls.isEmpty() ? QString() : calls.back(); }
};

// Random content, so a byte that is dropped, moved or altered in transit changes the comparison.
// The global generator gives different bytes on each run.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A failed open or a short write is recorded as a test failure, but the path is still returned so
// the caller goes on.
QString writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace

TEST(HttpRequest, AddressIsTheServerAsAuthorityOrAnHttpsBase) {
    const struct {
        const char* server;
        const char* path;
        const char* address; // "" when none
    } cases[] = {
        {"www.pelorix.com", "/OvoUpLoad/Default.asp",
         "http://www.pelorix.com/OvoUpLoad/Default.asp"},
        {"127.0.0.1:8080", "/a.asp", "http://127.0.0.1:8080/a.asp"},
        {"[::1]:8080", "/a", "http://[::1]:8080/a"},
        {"https://upload.example.com", "/a", "https://upload.example.com/a"},
        {"HTTPS://upload.example.com:8443/base/", "/a", "https://upload.example.com:8443/base/a"},
        {"", "/a", ""},
        {"www.pelorix.com", "a", ""},
        {"evil.example@www.pelorix.com", "/a", ""},
        {"www.pelorix.com/elsewhere", "/a", ""},
        {"www.pelorix.com?x=1", "/a", ""},
        {"www.pelorix.com#x", "/a", ""},
        {"www pelorix.com", "/a", ""},
        {"http://www.pelorix.com", "/a", ""},
        {"https://user:pw@upload.example.com", "/a", ""},
        {"https://upload.example.com?x=1", "/a", ""},
        {"https://", "/a", ""},
    };
    // A refused address is an empty QUrl, whose toString is the empty string compared here.
    for (const auto& c : cases)
        EXPECT_EQ(
            HttpRequest::Address(QString::fromUtf8(c.server), QString::fromUtf8(c.path)).toString(),
            QString::fromUtf8(c.address))
            << c.server;
}

TEST(HttpRequest, UrlEncodingKeepsOnlyLettersDigitsAndStarDashDotUnderscore) {
    // Every byte except letters, digits and * - . _ becomes %XX in upper-case hex, and space
    // becomes +. Bytes above 0x7F are encoded one by one as given, and even ~ is encoded.
    EXPECT_EQ(HttpRequest::UrlEncode("Az09*-._ ~!&=+%/\xE9\x80\n"),
              QByteArray("Az09*-._+%7E%21%26%3D%2B%25%2F%E9%80%0A"));
}

// Response decodes the reply's bytes as Windows-1252, so the single bytes in the reply come back
// as é and curly quotes. The form body goes the other way: é from José is sent as the one byte
// %E9.
TEST(HttpRequest, UrlEncodedPostSendsTheFieldsInOrderInWindows1252OverHttp10) {
    LocalHttpServer server;
    server.answer(QStringLiteral("/OvoUpLoad/Default.asp"),
                  Reply::text("Success USERID=17 Caf\xE9 \x93quoted\x94"));
    HttpRequest request;
    Events events;
    request.SetEvents(&events);
    request.Server(server.host());
    request.ObjectName(QStringLiteral("/OvoUpLoad/Default.asp"));
    request.TimeOut(60);
    request.AddFormElement(QStringLiteral("Username"), QStringLiteral("José"));
    request.AddFormElement(QStringLiteral("Password"), QStringLiteral("p&w =x"));
    request.AddFormElement(QStringLiteral("Size"), QStringLiteral("1000"));
    request.AddFormElement(QStringLiteral("Data"), QStringLiteral("<Project UpLoadID=\"é\"/>"));

    // On failure the message carries ErrorDescription, so the reason shows in the test log.
    ASSERT_TRUE(request.Start()) << request.ErrorDescription().toStdString();
    EXPECT_EQ(request.Response(), QStringLiteral("Success USERID=17 Café “quoted”"));
    EXPECT_EQ(request.StatusCode(), 200);
    EXPECT_EQ(events.calls.front(), QStringLiteral("start"));
    EXPECT_EQ(events.last(), QStringLiteral("complete"));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].method, QStringLiteral("POST"));
    EXPECT_EQ(seen[0].version, QStringLiteral("HTTP/1.0"));
    EXPECT_EQ(seen[0].contentType, QStringLiteral("application/x-www-form-urlencoded"));
    // Fields go out in the order they were added, joined by & with none at the end. In p&w =x the
    // space becomes +, and & and = are escaped, so a value cannot split into more fields.
    EXPECT_EQ(seen[0].body, QByteArray("Username=Jos%E9&Password=p%26w+%3Dx&Size=1000&"
                                       "Data=%3CProject+UpLoadID%3D%22%E9%22%2F%3E"));
    // The server parses the body back into fields, so names and decoded values can be checked as
    // well as the raw bytes.
    EXPECT_EQ(seen[0].fieldNames(), QStringList({"Username", "Password", "Size", "Data"}));
    EXPECT_EQ(seen[0].field(QStringLiteral("Username")), QStringLiteral("José"));
}

// A value with a character that Windows-1252 cannot hold throws at AddFormElement. The error names
// the field in quotes but never the value's first three letters. It names the refused character
// only for a Text field, never for a Secret one.
TEST(HttpRequest, ACharacterOutsideWindows1252IsRefusedBeforeAnythingIsSent) {
    HttpRequest request;
    request.AddFormElement(QStringLiteral("Username"), QStringLiteral("ok"));
    using Kind = HttpRequest::FieldValue;
    const struct {
        const char* field;
        QString value;
        QString refused;
        bool secret;
    } cases[] = {
        {"Username", QStringLiteral("Łukasz"), QStringLiteral("Ł"), false},
        {"Password", QStringLiteral("secret\u0142"), QStringLiteral("\u0142"), true},
    };
    for (const auto& c : cases) {
        try {
            // request already holds Username=ok, so a refused call must leave it as the only
            // field.
            request.AddFormElement(QString::fromUtf8(c.field), c.value,
                                   c.secret ? Kind::Secret : Kind::Text);
            ADD_FAILURE() << "no error for " << c.field;
        } catch (const platform::Error& e) {
            const QString d = e.description();
            EXPECT_TRUE(d.contains(QStringLiteral("\"%1\"").arg(c.field))) << d.toStdString();
            EXPECT_FALSE(d.contains(c.value.left(3))) << "the value itself is never named";
            EXPECT_EQ(d.contains(c.refused), !c.secret) << d.toStdString();
        }
    }
    LocalHttpServer server;
    server.answer(QStringLiteral("/a"), Reply::text("ok"));
    request.Server(server.host());
    request.ObjectName(QStringLiteral("/a"));
    // Kind::Xml writes a character outside the code page as a numeric character reference:
    // %26%23321%3B is &#321; and %26%23378%3B is &#378;. The ó fits the code page and goes as the
    // single byte %F3.
    request.AddFormElement(QStringLiteral("Data"), QStringLiteral("<L Title=\"Łódź\"/>"),
                           Kind::Xml);
    // Start needs no Encoding set here; the default sends the URL-encoded body checked below.
    ASSERT_TRUE(request.Start());
    EXPECT_EQ(server.requests()[0].body,
              QByteArray("Username=ok&Data=%3CL+Title%3D%22%26%23321%3B%F3d%26%23378%3B%22%2F%3E"))
        << "nothing was added for the refused ones; XML carries references";
}

// Runs once for an .ecw and once for a .jpg, and the expected content type follows each file's
// extension. The size, 3 MB and 17 bytes, is odd, so it is no whole number of any power-of-two
// block, and the last partial block must arrive too.
TEST(HttpRequest, MultipartSendsFieldsInOrderThenTheFileStreamedByteForByte) {
    QTemporaryDir dir;
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    const struct {
        QString name;
        QString contentType;
    } files[] = {
        {QStringLiteral("Lounge_ East.ecw"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("view.jpg"), QStringLiteral("image/jpeg")},
    };
    for (const auto& f : files) {
        // The name holds a space and an underscore, so the file part must carry it unchanged.
        const QString path = writeFile(dir.filePath(f.name), content);
        LocalHttpServer server;
        server.answer(QStringLiteral("/OvoUpLoad/xferfile.asp"), Reply::text("FILEOK"));
        HttpRequest request;
        Events events;
        request.SetEvents(&events);
        request.Server(server.host());
        request.ObjectName(QStringLiteral("/OvoUpLoad/xferfile.asp"));
        request.FormEncType(HttpRequest::Encoding::Multipart);
        request.AddFormElement(QStringLiteral("UserID"), QStringLiteral("17"));
        request.AddFormElement(QStringLiteral("UploadID"), QStringLiteral("2041"));
        request.AddFormElement(QStringLiteral("Name"), QStringLiteral("Salle à manger"));
        request.AddFormElement(QStringLiteral("Type"), QStringLiteral("0"));
        request.AddFile(path, QStringLiteral("File"));

        ASSERT_TRUE(request.Start()) << request.ErrorDescription().toStdString();
        EXPECT_EQ(request.Response(), QStringLiteral("FILEOK"));
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].version, QStringLiteral("HTTP/1.0"));
        EXPECT_TRUE(seen[0].contentType.startsWith(QStringLiteral("multipart/form-data")));
        EXPECT_EQ(seen[0].fieldNames(), QStringList({"UserID", "UploadID", "Name", "Type"}));
        // Multipart fields are also Windows-1252: à in Salle à manger arrives as the single byte
        // 0xE0.
        EXPECT_EQ(seen[0].fields[2].raw, QByteArray("Salle \xE0 manger"));
        ASSERT_TRUE(seen[0].hasFile);
        EXPECT_EQ(seen[0].filePartName, QStringLiteral("File"));
        EXPECT_EQ(seen[0].fileName, f.name) << "the file's own name, no folders";
        EXPECT_EQ(seen[0].fileContentType, f.contentType);
        EXPECT_TRUE(seen[0].fileBytes == content) << "the file arrives byte for byte";

        ASSERT_FALSE(events.progress.empty());
        const HttpProgress& end = events.progress.back();
        // fileBytes and fileTotalBytes count the file alone. totalBytes also counts the fields and
        // the multipart framing, so it is larger than the file.
        EXPECT_EQ(end.fileTotalBytes, content.size());
        EXPECT_EQ(end.fileBytes, content.size());
        EXPECT_GT(end.totalBytes, content.size());
        // Progress reports the full path given to AddFile, while the wire carries only the name.
        EXPECT_EQ(end.fileName, path);
        EXPECT_EQ(end.address, server.url(QStringLiteral("/OvoUpLoad/xferfile.asp")));
        EXPECT_EQ(events.last(), QStringLiteral("complete"));
    }
}

// AddFile throws for a file that does not exist and for a second file. Start throws when a file
// was added but the encoding is still the URL-encoded default.
TEST(HttpRequest, AFilePartNeedsMultipartAReadableFileAndIsOnlyOne) {
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.ecw")), "x");
    HttpRequest request;
    EXPECT_THROW(
        request.AddFile(dir.filePath(QStringLiteral("missing.ecw")), QStringLiteral("File")),
        platform::Error);
    request.AddFile(path, QStringLiteral("File"));
    EXPECT_THROW(request.AddFile(path, QStringLiteral("File")), platform::Error);
    request.Server(QStringLiteral("127.0.0.1:1"));
    request.ObjectName(QStringLiteral("/a"));
    EXPECT_THROW(request.Start(), platform::Error) << "URL-encoded with a file";
}

// Each failure ends the request with one TransferError and no reply, and says why in plain
// words.
TEST(HttpRequest, EveryFailureEndsInOneErrorEventWithItsReasonAndNoReply) {
    // The server is destroyed at the end of this block, which leaves a host and port with nobody
    // listening for the could-not-be-reached case.
    QString closedHost;
    {
        LocalHttpServer gone;
        closedHost = gone.host();
    }
    // timeOut 0 sets no total limit, and maxReply 0 keeps the default cap, which is why the 10 MB
    // reply names 1 MB. The trickle sends 5 bytes a second, below the floor of 300 over a 1 s
    // window, and the last case names a server that is a single space.
    const struct {
        const char* what;
        std::optional<Reply> reply; // none: the server is not asked
        QString host;               // empty: the local server
        int timeOut;
        int stall;
        qint64 maxReply;
        QString reason;
        int floorSeconds = 0; // 0: the default floor
    } cases[] = {
        {"connection closed mid-reply",
         Reply::closeConnection(),
         {},
         0,
         60,
         0,
         "The server closed the connection."},
        {"10 MB of HTML over the 1 MB cap",
         Reply::huge(10 * 1024 * 1024),
         {},
         0,
         60,
         0,
         "The server's reply was larger than 1 MB."},
        {"one byte over a small cap",
         Reply::text(QByteArray(101, 'a')),
         {},
         0,
         60,
         100,
         "The server's reply was larger than 100 bytes."},
        {"stalled after a few bytes, no time-out",
         Reply::stall("Success USERID=1"),
         {},
         0,
         1,
         0,
         "The server did not answer within 1 second."},
        {"slower than the time-out",
         Reply::slow("EMAIL SENT", 5s),
         {},
         1,
         60,
         0,
         "The server's answer did not arrive within the time-out of 1 second."},
        {"a byte every 200 ms, no time-out",
         Reply::trickle(QByteArray(100, 'F'), 200ms),
         {},
         0,
         60,
         0,
         "The server was too slow: fewer than 300 bytes a second over 1 second.",
         1},
        {"nobody listening", std::nullopt, closedHost, 0, 60, 0,
         QStringLiteral("The server \"%1\" could not be reached.").arg(closedHost)},
        {"no server named", std::nullopt, QStringLiteral(" "), 0, 60, 0, "No server is named."},
    };
    for (const auto& c : cases) {
        LocalHttpServer server;
        if (c.reply)
            server.answer(QStringLiteral("/x.asp"), *c.reply);
        HttpRequest request;
        Events events;
        request.SetEvents(&events);
        // An empty host in the case means the local server made for that case.
        request.Server(c.host.isEmpty() ? server.host() : c.host);
        request.ObjectName(QStringLiteral("/x.asp"));
        // Every case goes multipart with one field, so the failures come from the transfer, not
        // from the form.
        request.FormEncType(HttpRequest::Encoding::Multipart);
        request.AddFormElement(QStringLiteral("UploadID"), QStringLiteral("2041"));
        request.TimeOut(c.timeOut);
        request.StallSeconds(c.stall);
        // Only the trickle case sets a floor window, one second, so it ends quickly. The others
        // keep the default window, which never comes into play.
        if (c.floorSeconds > 0)
            request.Floor(300, c.floorSeconds);
        if (c.maxReply > 0)
            request.MaxResponseBytes(c.maxReply);

        // Each failure must give false and exactly one error event with no complete event, and the
        // start event still comes first. The error event's text must equal ErrorDescription, and
        // Response must stay empty.
        EXPECT_FALSE(request.Start()) << c.what;
        EXPECT_EQ(request.ErrorDescription(), c.reason) << c.what;
        EXPECT_EQ(events.calls.count(QStringLiteral("error")), 1) << c.what;
        EXPECT_EQ(events.calls.count(QStringLiteral("complete")), 0) << c.what;
        EXPECT_EQ(events.calls.front(), QStringLiteral("start")) << c.what;
        EXPECT_FALSE(events.error.isEmpty()) << c.what;
        EXPECT_EQ(events.error, request.ErrorDescription()) << c.what;
        EXPECT_TRUE(request.Response().isEmpty()) << c.what;
    }
}

// Two limits at their edges: with TimeOut(0) a reply that takes 1.5 s still arrives, and a reply
// of exactly MaxResponseBytes passes. The 101-byte case above shows that one byte more fails.
TEST(HttpRequest, TimeOutZeroSetsNoTotalLimitAndAReplyAtTheCapPasses) {
    LocalHttpServer server;
    server.answer(QStringLiteral("/x.asp"), Reply::slow(QByteArray(100, 'a'), 1500ms));
    HttpRequest request;
    request.Server(server.host());
    request.ObjectName(QStringLiteral("/x.asp"));
    request.TimeOut(0);
    request.MaxResponseBytes(100);
    EXPECT_TRUE(request.Start()) << request.ErrorDescription().toStdString();
    EXPECT_EQ(request.Response().size(), 100);
}

TEST(HttpRequest, AnHttpsServerWhoseCertificateIsNotTrustedGetsNothing) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const testsupport::ToolRun made = testsupport::runTool(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    LocalHttpServer server(LocalHttpServer::Tls{cert, key});
    server.answer(QStringLiteral("/OvoUpLoad/Default.asp"), Reply::text("Success"));
    HttpRequest request;
    Events events;
    request.SetEvents(&events);
    request.Server(server.host());
    request.ObjectName(QStringLiteral("/OvoUpLoad/Default.asp"));
    request.AddFormElement(QStringLiteral("Password"), QStringLiteral("secret"));
    // Nothing vouches for this certificate, so Start fails with the trust reason. The server
    // records no request, so the Password field never left.
    EXPECT_FALSE(request.Start());
    EXPECT_EQ(events.last(), QStringLiteral("error"));
    EXPECT_EQ(events.error, QStringLiteral("The server's certificate is not trusted."));
    EXPECT_TRUE(server.requests().empty()) << "nothing was sent to a server not checked";
}

// A 302 is the result itself: Start succeeds, the status is 302, the body is not the page at
// /b.asp, and only one request reaches the server.
TEST(HttpRequest, ARedirectIsNotFollowed) {
    LocalHttpServer server;
    server.answer(QStringLiteral("/a.asp"), Reply::redirect(server.url(QStringLiteral("/b.asp"))));
    server.answer(QStringLiteral("/b.asp"), Reply::text("Success"));
    HttpRequest request;
    request.Server(server.host());
    request.ObjectName(QStringLiteral("/a.asp"));
    ASSERT_TRUE(request.Start());
    EXPECT_EQ(request.StatusCode(), 302);
    EXPECT_FALSE(request.Response().contains(QStringLiteral("Success")));
    EXPECT_EQ(server.requests().size(), 1U);
}

// The progress handler does one of three things. Setting cancel makes Start return false with an
// error event last. Calling Start again throws, and the running transfer still succeeds. Resetting
// the request makes Start return false, with no event after the progress.
TEST(HttpRequest, AHandlerMayCancelOrDestroyTheRequestButNotStartItAgain) {
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("big.ecw")), randomBytes(1 << 20));
    LocalHttpServer server;
    server.answer(QStringLiteral("/x.asp"), Reply::slow("FILEOK", 500ms));

    enum class Act { Cancel, StartAgain, Destroy };
    for (const Act act : {Act::Cancel, Act::StartAgain, Act::Destroy}) {
        auto request = std::make_unique<HttpRequest>();
        Events events;
        request->SetEvents(&events);
        request->Server(server.host());
        request->ObjectName(QStringLiteral("/x.asp"));
        request->FormEncType(HttpRequest::Encoding::Multipart);
        request->AddFile(path, QStringLiteral("File"));
        bool threw = false;
        events.onProgress = [&](const HttpProgress&, bool& cancel) {
            switch (act) {
            case Act::Cancel:
                cancel = true;
                break;
            case Act::StartAgain:
                try {
                    request->Start();
                } catch (const platform::Error&) {
                    threw = true;
                }
                break;
            case Act::Destroy:
                request.reset();
                break;
            }
            // The hook clears itself, so each act happens on the first progress event only.
            events.onProgress = nullptr;
        };
        // Start is called through raw because the Destroy case resets request from inside the
        // handler while that Start is still running.
        HttpRequest* raw = request.get();
        const bool sent = raw->Start();
        switch (act) {
        case Act::Cancel:
            EXPECT_FALSE(sent);
            EXPECT_EQ(events.last(), QStringLiteral("error"));
            break;
        case Act::StartAgain:
            EXPECT_TRUE(threw);
            EXPECT_TRUE(sent) << "the running request goes on";
            break;
        case Act::Destroy:
            EXPECT_FALSE(sent);
            EXPECT_EQ(events.last(), QStringLiteral("progress")) << "no event after it went";
            break;
        }
    }
}

// A cancel ends the transfer under way at once, whatever the server would still do: here a reply
// that would take 20 seconds, or a body that trickles for as long.
TEST(HttpRequest, CancelEndsTheTransferUnderWayAtOnce) {
    QTemporaryDir dir;
    LocalHttpServer server;
    server.answer(QStringLiteral("/x.asp"), Reply::slow("FILEOK", 20s));
    server.answer(QStringLiteral("/big.exe"), Reply::trickle(QByteArray(100, 'i'), 200ms));
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "request");
        Events events;
        // Cancelled once bytes have moved (the request has gone out, the download has begun).
        events.onProgress = [](const HttpProgress& p, bool& cancel) { cancel = p.bytes > 0; };
        QElapsedTimer clock;
        clock.start();
        QString why;
        if (download) {
            HttpDownload d;
            d.SetEvents(&events);
            EXPECT_FALSE(d.Start(QUrl(server.url(QStringLiteral("/big.exe"))),
                                 dir.filePath(QStringLiteral("big.exe"))));
            why = d.ErrorDescription();
        } else {
            HttpRequest r;
            r.SetEvents(&events);
            r.Server(server.host());
            r.ObjectName(QStringLiteral("/x.asp"));
            r.AddFormElement(QStringLiteral("UploadID"), QStringLiteral("2041"));
            EXPECT_FALSE(r.Start());
            why = r.ErrorDescription();
        }
        EXPECT_LT(clock.elapsed(), 10000) << "ended long before the server's answer";
        EXPECT_EQ(why, QStringLiteral("The transfer was cancelled."));
        EXPECT_EQ(events.last(), QStringLiteral("error"));
    }
}

// Worked from the table: with no stall set, the stall limit and the floor window are each 60, or
// the time-out when it is above 60, so 61 gives 61 and 3600 gives 3600. A stall set shorter, such
// as 1, stays at a time-out of 60 or less but rises with a longer one. A stall set longer, such as
// 300, is never lowered. The floor rate stays 300 bytes a second.
TEST(HttpRequest, ATimeOutAboveSixtySecondsStretchesTheStallLimitAndTheFloorsWindow) {
    const struct {
        int timeOut;
        int stall; // as set; 0: the default
        int stallUsed;
        int floorUsed;
    } cases[] = {
        {0, 0, 60, 60},       {30, 0, 60, 60},       {60, 0, 60, 60}, {61, 0, 61, 61},
        {120, 0, 120, 120},   {3600, 0, 3600, 3600}, {60, 1, 1, 60}, // a short test window stays
        {120, 1, 120, 120},   // and grows with a long time-out like the default
        {120, 300, 300, 120}, // never shrinks
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.TimeOut(c.timeOut);
        if (c.stall > 0)
            request.StallSeconds(c.stall);
        // Limits gives the values a transfer would run with, after any time-out has stretched
        // them.
        const platform::HttpLimits used = request.Limits();
        EXPECT_EQ(used.stallSeconds, c.stallUsed) << c.timeOut << " / " << c.stall;
        EXPECT_EQ(used.floorSeconds, c.floorUsed) << c.timeOut << " / " << c.stall;
        EXPECT_EQ(used.timeOutSeconds, c.timeOut);
        EXPECT_EQ(used.floorBytesPerSecond, 300);
    }
}

// 2 MB and 5 bytes are served from a file. The download must be a GET, the target must match byte
// for byte, and the last progress report must count every byte against the target's path.
TEST(HttpDownload, StreamsTheBodyIntoTheFileWithProgress) {
    QTemporaryDir dir;
    const QByteArray content = randomBytes(2 * 1024 * 1024 + 5);
    const QString source = writeFile(dir.filePath(QStringLiteral("served.bin")), content);
    LocalHttpServer server;
    server.answer(QStringLiteral("/download/installer.exe"), Reply::fromFile(source));
    HttpDownload download;
    Events events;
    download.SetEvents(&events);
    // A one-hour time-out sets no tighter limit than this transfer needs.
    download.TimeOut(3600);
    const QString target = dir.filePath(QStringLiteral("installer.exe"));

    ASSERT_TRUE(download.Start(QUrl(server.url(QStringLiteral("/download/installer.exe"))), target))
        << download.ErrorDescription().toStdString();
    EXPECT_EQ(download.StatusCode(), 200);
    EXPECT_TRUE(testsupport::readFile(target) == content);
    EXPECT_EQ(server.requests()[0].method, QStringLiteral("GET"));
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back().fileBytes, content.size());
    EXPECT_EQ(events.progress.back().fileTotalBytes, content.size());
    EXPECT_EQ(events.progress.back().fileName, target);
    EXPECT_EQ(events.last(), QStringLiteral("complete"));
}

// Four failures: over the cap, a dropped connection, a stall and a trickle. Each must leave the
// old target's content and no extra file in the folder.
TEST(HttpDownload, AFailedDownloadLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        Reply reply;
        qint64 cap;
    } cases[] = {
        {"over the cap", Reply::text(QByteArray(5000, 'v')), 4096},
        {"connection closed", Reply::closeConnection(), 0},
        {"stalled", Reply::stall("1\r\n1\r\n"), 0},
        {"trickling below the floor", Reply::trickle(QByteArray(100, 'v'), 200ms), 0},
    };
    for (const auto& c : cases) {
        LocalHttpServer server;
        server.answer(QStringLiteral("/currentversion.asp"), c.reply);
        // The target is rewritten as "old" before each case, so each case checks its own outcome.
        const QString target = writeFile(dir.filePath(QStringLiteral("current.upd")), "old");
        HttpDownload download;
        Events events;
        download.SetEvents(&events);
        download.MaxBytes(c.cap);
        // A one-second stall limit and floor window keep the stalled and trickling cases short.
        // The trickle moves 5 bytes a second against a floor of 300.
        download.StallSeconds(1);
        download.Floor(300, 1);
        EXPECT_FALSE(
            download.Start(QUrl(server.url(QStringLiteral("/currentversion.asp"))), target))
            << c.what;
        EXPECT_EQ(events.last(), QStringLiteral("error")) << c.what;
        EXPECT_EQ(testsupport::readFile(target), QByteArray("old")) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"current.upd"}))
            << c.what << ": no partial file left";
    }
}

TEST(HttpDownload, ADiskThatFillsUpFailsTheDownloadAndKeepsTheOldFile) {
    QTemporaryDir dir;
    LocalHttpServer server;
    server.answer(QStringLiteral("/installer.exe"), Reply::text(QByteArray(300000, 'i')));
    const QString target = writeFile(dir.filePath(QStringLiteral("installer.exe")), "old");
    HttpDownload download;
    Events events;
    download.SetEvents(&events);
    {
        testsupport::DiskFaults disk;
        // spaceLeft(100000) leaves room for less than the 300000-byte body, and the error text
        // must carry the system's wording for a full disk.
        disk.spaceLeft(100000);
        EXPECT_FALSE(download.Start(QUrl(server.url(QStringLiteral("/installer.exe"))), target));
    }
    // The check comes after DiskFaults has gone out of scope, so it reads only what the failed
    // Start recorded.
    EXPECT_TRUE(download.ErrorDescription().contains(QStringLiteral("No space left on device")))
        << download.ErrorDescription().toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("error"));
    EXPECT_EQ(testsupport::readFile(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"installer.exe"}));
}

TEST(HttpDownload, ARedirectIsSavedNotFollowed) {
    QTemporaryDir dir;
    LocalHttpServer server;
    server.answer(QStringLiteral("/a"), Reply::redirect(QStringLiteral("http://example.com/")));
    HttpDownload download;
    const QString target = dir.filePath(QStringLiteral("a"));
    // The 302 reply is kept like any other reply: Start succeeds, the status is 302, and the
    // redirect's small HTML body becomes the target's content.
    ASSERT_TRUE(download.Start(QUrl(server.url(QStringLiteral("/a"))), target));
    EXPECT_EQ(download.StatusCode(), 302);
    EXPECT_EQ(testsupport::readFile(target), QByteArray("<html><body>Moved</body></html>"));
}

TEST(HttpDownload, ATargetThatIsAFolderIsRefusedBeforeAnythingIsFetched) {
    QTemporaryDir dir;
    LocalHttpServer server;
    server.answer(QStringLiteral("/a"), Reply::text("a"));
    HttpDownload download;
    Events events;
    download.SetEvents(&events);
    // A folder as the target fails Start. The events still go start then error, and the server
    // receives no request.
    EXPECT_FALSE(download.Start(QUrl(server.url(QStringLiteral("/a"))), dir.path()));
    EXPECT_EQ(events.calls, QStringList({"start", "error"})) << "the events keep their order";
    EXPECT_TRUE(events.error.contains(QStringLiteral("it is a folder")))
        << events.error.toStdString();
    EXPECT_TRUE(server.requests().empty());
}
