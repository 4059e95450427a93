// The three requests to the upload server as the server sees them, and how each reply and each
// failure ends.
#include "PublishFixture.h"
#include "platform/TempFiles.h"
#include "platform/Windows1252.h"
#include "publish/frmUpload_Login.h"
#include "publish/frmUpload_Notify.h"
#include "publish/frmUpload_SendGallery.h"
#include "support/Files.h"
#include "support/Photos.h"

#include <QBuffer>
#include <QDomDocument>
#include <QImageReader>
#include <chrono>

using namespace publishtest;
using namespace std::chrono_literals;
using platform::Icon;

namespace {

// Lists the .dat files in the shared temporary folder. The gallery tests expect none to remain
// after a send, whatever its outcome.
QStringList datFiles() {
    return QDir(platform::TempFiles::folder()).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

} // namespace

using Login = ProtocolTest;

// Checks the log-in POST. The fields Username, Password, Size and Data go in that order,
// form-url-encoded over HTTP/1.0. The server decodes Username back to the original text.
TEST_F(Login, SendsTheAccountSizeAndManifestUrlEncodedInWindows1252) {
    server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
    QString userId;
    QString uploadId;
    ASSERT_TRUE(frmUpload_Login(connection, {QStringLiteral("José"), QStringLiteral("pa ss&")},
                                userId, uploadId, 204902,
                                QStringLiteral("<Project UpLoadID=\"\"><Location Title=\"Café\"/>"
                                               "</Project>")));
    EXPECT_EQ(userId, QStringLiteral("17"));
    EXPECT_EQ(uploadId, QStringLiteral("2041"));
    // The status callback sees exactly these two texts, and a success shows no box.
    EXPECT_EQ(statuses, QStringList({"Logging in...", "Logged in OK!"}));
    EXPECT_TRUE(env.prompts.shown().empty());

    const auto seen = server.requests(kLogin);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].method, QStringLiteral("POST"));
    EXPECT_EQ(seen[0].version, QStringLiteral("HTTP/1.0"));
    EXPECT_EQ(seen[0].contentType, QStringLiteral("application/x-www-form-urlencoded"));
    // é becomes the single Windows-1252 byte %E9, a blank becomes +, and &, <, >, =, quotes and /
    // become percent escapes.
    EXPECT_EQ(seen[0].body, QByteArray("Username=Jos%E9&Password=pa+ss%26&Size=204902&Data="
                                       "%3CProject+UpLoadID%3D%22%22%3E%3CLocation+Title%3D%22Caf"
                                       "%E9%22%2F%3E%3C%2FProject%3E"));
    EXPECT_EQ(seen[0].field(QStringLiteral("Username")), QStringLiteral("José"));
    EXPECT_EQ(request.TimeOut(), 60);
}

// Each case uses a fresh local server and clears the prompts and statuses, so nothing carries over
// between cases. On success, userId becomes 17, and uploadId takes the reply's id only when the
// project brought none. If the project brought no id, the reply's id must be a positive whole
// number that fits 32 bits after trimming; otherwise the whole reply is shown as a server error. A
// reply with no UPLOADID fails with no box and no error status.
TEST_F(Login, RepliesEndAsTheProtocolSaysWithTheirBoxes) {
    const QString page = QStringLiteral("<html><body><h1>500 Internal Server Error</h1></body>");
    const struct {
        const char* what;
        QString reply;
        QString uploadIdIn;
        bool loggedIn;
        QString uploadIdOut;
        QStringList boxes;
        QStringList statuses;
    } cases[] = {
        {"a greeting",
         "Success USERID=17 UPLOADID=2041 MSG:Hello Jo",
         "",
         true,
         "2041",
         {"Server Message:\r\nHello Jo"},
         {"Logging in...", "Logged in OK!"}},
        {"a project with an upload id keeps it",
         "Success USERID=17 UPLOADID=2041",
         "88",
         true,
         "88",
         {},
         {"Logging in...", "Logged in OK!"}},
        {"a project's own upload id stays, a number or not",
         "Success USERID=17 UPLOADID=2041",
         "x7",
         true,
         "x7",
         {},
         {"Logging in...", "Logged in OK!"}},
        {"an error page",
         page,
         "",
         false,
         "",
         {"Server Error:\r\n\r\n" + page},
         {"Logging in...", "Log in ERROR!"}},
        {"an upload id that is no number",
         "Success USERID=17 UPLOADID=<b>2041</b>",
         "",
         false,
         "",
         {"Server Error:\r\n\r\nSuccess USERID=17 UPLOADID=<b>2041</b>"},
         {"Logging in...", "Log in ERROR!"}},
        {"an upload id that begins with MSG:",
         "Success USERID=17 UPLOADID=MSG:hi",
         "",
         false,
         "",
         {"Server Error:\r\n\r\nSuccess USERID=17 UPLOADID=MSG:hi"},
         {"Logging in...", "Log in ERROR!"}},
        {"blanks and a line end around the upload id",
         "Success USERID=17 UPLOADID= 2041 \r\n",
         "",
         true,
         "2041",
         {},
         {"Logging in...", "Logged in OK!"}},
        {"a negative upload id",
         "Success USERID=17 UPLOADID=-5",
         "",
         false,
         "",
         {"Server Error:\r\n\r\nSuccess USERID=17 UPLOADID=-5"},
         {"Logging in...", "Log in ERROR!"}},
        {"an upload id of 2^40",
         "Success USERID=17 UPLOADID=1099511627776",
         "",
         false,
         "",
         {"Server Error:\r\n\r\nSuccess USERID=17 UPLOADID=1099511627776"},
         {"Logging in...", "Log in ERROR!"}},
        {"no UPLOADID", "Success USERID=17", "", false, "", {}, {"Logging in..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LocalHttpServer local;
        local.answer(kLogin, Reply::text(c.reply.toUtf8(), 200));
        connection.host = local.host();
        env.prompts.clear();
        statuses.clear();
        // userId starts at a marker value, so a failure that leaves it alone can be told from one
        // that sets it to empty.
        QString userId = QStringLiteral("before");
        QString uploadId = c.uploadIdIn;
        EXPECT_EQ(frmUpload_Login(connection, {QStringLiteral("jo"), QStringLiteral("pw")}, userId,
                                  uploadId, 0, QStringLiteral("<Project/>")),
                  c.loggedIn);
        // A failed log-in leaves both ids as they came in, so the project's id is never changed by
        // one.
        EXPECT_EQ(uploadId, c.loggedIn ? c.uploadIdOut : c.uploadIdIn);
        EXPECT_EQ(userId, c.loggedIn ? QStringLiteral("17") : QStringLiteral("before"));
        EXPECT_EQ(env.prompts.messages(), c.boxes);
        // Every box carries the application title. A greeting after success is informational; an
        // error is critical.
        for (const auto& shown : env.prompts.shown()) {
            EXPECT_EQ(shown.message.title, QStringLiteral("Pelorix Roamcraft"));
            EXPECT_EQ(shown.message.icon, c.loggedIn ? Icon::Information : Icon::Critical);
        }
        EXPECT_EQ(statuses, c.statuses);
    }
}

// Manifest characters that Windows-1252 lacks are sent as decimal XML character references. The
// emoji becomes one reference for its code point, not one per surrogate half, while ó and é stay
// the single bytes F3 and E9.
TEST_F(Login, AManifestCarriesWhatWindows1252LacksAsXmlCharacterReferences) {
    server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
    QString userId;
    QString uploadId;
    ASSERT_TRUE(frmUpload_Login(connection, {QStringLiteral("jo"), QStringLiteral("pw")}, userId,
                                uploadId, 0,
                                QStringLiteral("<Project UpLoadID=\"\"><Location Title=\"Łódź, "
                                               "Café Ωμέγα 😀\"/></Project>")));
    EXPECT_TRUE(env.prompts.shown().empty());
    const auto seen = server.requests(kLogin);
    ASSERT_EQ(seen.size(), 1U);
    // fields[3] is Data. Its raw bytes are compared, so both the single Windows-1252 bytes and the
    // references are checked exactly.
    EXPECT_EQ(seen[0].fields[3].raw,
              QByteArray("<Project UpLoadID=\"\"><Location Title=\"&#321;\xF3"
                         "d&#378;, Caf\xE9 "
                         "&#937;&#956;&#941;&#947;&#945; &#128512;\"/></Project>"));
    // Decoding Data as text and parsing it as XML gives the original title back.
    QDomDocument read;
    ASSERT_TRUE(read.setContent(seen[0].field(QStringLiteral("Data"))));
    EXPECT_EQ(read.documentElement().firstChildElement().attribute(QStringLiteral("Title")),
              QStringLiteral("Łódź, Café Ωμέγα 😀"))
        << "an XML reader gets every character back";
}

// A user name or password with a character Windows-1252 cannot hold fails the log-in with a single
// box that names the field. For a user name the box shows the offending character; for a password
// it shows no part of it.
TEST_F(Login, AnAccountOutsideWindows1252IsRefusedBeforeAnythingIsSent) {
    server.answer(kLogin, Reply::text("Success USERID=17 UPLOADID=2041"));
    const struct {
        QString user;
        QString password;
        QString field;
        QString shown;  // the character the box names
        QString hidden; // what the box must not show
    } cases[] = {
        {QStringLiteral("Łukasz"), QStringLiteral("pw"), QStringLiteral("\"Username\""),
         QStringLiteral("Ł"), QString()},
        {QStringLiteral("jo"), QStringLiteral("tajne\u0142"), QStringLiteral("\"Password\""),
         QString(), QStringLiteral("\u0142")},
    };
    for (const auto& c : cases) {
        env.prompts.clear();
        QString userId;
        QString uploadId;
        EXPECT_FALSE(frmUpload_Login(connection, {c.user, c.password}, userId, uploadId, 0,
                                     QStringLiteral("<Project/>")));
        // Exactly one box. Its text holds the dialog's name and the quoted field name.
        ASSERT_EQ(env.prompts.messages().size(), 1);
        const QString box = env.prompts.messages()[0];
        EXPECT_TRUE(box.contains(QStringLiteral("Upload: Login")));
        EXPECT_TRUE(box.contains(c.field));
        EXPECT_TRUE(box.contains(c.shown));
        if (!c.hidden.isEmpty()) {
            EXPECT_FALSE(box.contains(c.hidden)) << "no part of a password is shown";
        }
        // tajne is the start of the second case's password and appears in neither user name, so
        // this checks that no password text reaches the box.
        EXPECT_FALSE(box.contains(QStringLiteral("tajne")));
    }
    // The refusal comes before anything is sent, so the server saw no request in either case.
    EXPECT_TRUE(server.requests().empty());
}

using SendGallery = ProtocolTest;

// The zoom output is 300000 bytes of the values 0 to 250 repeating, in a path with blanks and
// underscores. A reply that holds FILEOK among other text counts as success. The multipart body
// carries the fields UserID, UploadID, Name and Type in that order, then a part named File with
// the file's own name and its exact bytes. The TimeOut setting of 30 is applied to the request.
TEST_F(SendGallery, AZoomGallerysFileArrivesByteForByteAfterItsFields) {
    QByteArray content;
    for (int i = 0; i < 300000; ++i)
        content.append(static_cast<char>(i % 251));
    const QString file =
        write(QStringLiteral("work/OvoUpload/12 Main St_/Lounge_ East.ecw"), content);
    server.answer(kGallery, Reply::text("<p>Result: FILEOK (300000 bytes)</p>"));
    setting(QStringLiteral("TimeOut"), 30, 4);

    EXPECT_TRUE(frmUpload_SendGallery(connection, QStringLiteral("17"), 2041,
                                      QStringLiteral("Lounge_ East"), file, 0));
    const auto seen = server.requests(kGallery);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].version, QStringLiteral("HTTP/1.0"));
    EXPECT_TRUE(seen[0].contentType.startsWith(QStringLiteral("multipart/form-data")));
    EXPECT_EQ(seen[0].fieldNames(), QStringList({"UserID", "UploadID", "Name", "Type"}));
    EXPECT_EQ(seen[0].field(QStringLiteral("UserID")), QStringLiteral("17"));
    EXPECT_EQ(seen[0].field(QStringLiteral("UploadID")), QStringLiteral("2041"));
    EXPECT_EQ(seen[0].field(QStringLiteral("Name")), QStringLiteral("Lounge_ East"));
    EXPECT_EQ(seen[0].field(QStringLiteral("Type")), QStringLiteral("0"));
    EXPECT_EQ(seen[0].filePartName, QStringLiteral("File"));
    EXPECT_EQ(seen[0].fileName, QStringLiteral("Lounge_ East.ecw"));
    EXPECT_EQ(seen[0].fileContentType, QStringLiteral("application/octet-stream"));
    // Compared with EXPECT_TRUE, so a mismatch does not print 300000 bytes.
    EXPECT_TRUE(seen[0].fileBytes == content);
    EXPECT_EQ(testsupport::readFile(file), content) << "the output file is left as it was";
    EXPECT_EQ(statuses, QStringList({"Uploading Gallery..."}));
    EXPECT_EQ(request.TimeOut(), 30);
    EXPECT_TRUE(env.prompts.shown().empty());
}

// The server gets the file's own name: no folders, and a character Windows-1252 lacks as "?",
// so neither the user's folders nor their names can stop an upload.
TEST_F(SendGallery, TheFilePartCarriesTheFilesOwnNameOnly) {
    // Each case has its own server and writes the same seven-byte content, so only the name
    // differs. received is given as Windows-1252 bytes and decoded before it is compared with the
    // name the server read.
    const struct {
        QString path; // below the test's folder
        QByteArray received;
    } cases[] = {
        {QStringLiteral("OvoUpload/12 Main St_/Lounge.ecw"), "Lounge.ecw"},
        {QStringLiteral("home/łukasz/OvoUpload/Łódź 1_/Gallery 1.ecw"), "Gallery 1.ecw"},
        {QStringLiteral("OvoUpload/Main/Łazienka Ωμέγα.ecw"), "?azienka ?????.ecw"},
        {QStringLiteral("OvoUpload/Main/Café.ecw"), "Caf\xE9.ecw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        testsupport::LocalHttpServer local;
        local.answer(kGallery, Reply::text("FILEOK"));
        connection.host = local.host();
        const QString file = write(c.path, "gallery");
        EXPECT_TRUE(frmUpload_SendGallery(connection, QStringLiteral("17"), 2041,
                                          QStringLiteral("G"), file, 0));
        EXPECT_TRUE(env.prompts.shown().empty());
        const auto seen = local.requests(kGallery);
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].fileName, platform::Windows1252::decode(c.received));
        EXPECT_EQ(seen[0].fileBytes, QByteArray("gallery"));
    }
}

// A scrambled tour file is sent as Type 1 under a .dat name: the server gets the JPEG of the
// unscrambled panorama with every byte complemented. A negative upload id of -3 is sent as given.
// The temporary .dat file is removed, and the tour file is unchanged.
TEST_F(SendGallery, ATourArrivesAsTheInvertedJpegOfItsPanoramaAndLeavesNoDatFile) {
    const QImage panorama = testsupport::quadrants(640, 160);
    const QString file = tour(QStringLiteral("View.ecw"), panorama);
    const QByteArray stored = testsupport::readFile(file);
    server.answer(kGallery, Reply::text("FILEOK"));

    EXPECT_TRUE(frmUpload_SendGallery(connection, QStringLiteral("17"), -3, QStringLiteral("View"),
                                      file, 1));
    const auto seen = server.requests(kGallery);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].field(QStringLiteral("Type")), QStringLiteral("1"));
    EXPECT_EQ(seen[0].field(QStringLiteral("UploadID")), QStringLiteral("-3"));
    EXPECT_TRUE(seen[0].fileName.endsWith(QStringLiteral(".dat")));
    EXPECT_FALSE(seen[0].fileName.contains(QLatin1Char('/'))) << "no folders";
    // Complementing the received bytes undoes the inversion.
    QByteArray jpeg = inverted(seen[0].fileBytes);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "a JPEG once inverted";
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    const QImage received = reader.read();
    // The image keeps its 640x160 size. A mean difference under 6 allows for JPEG loss but fails
    // if the scrambled picture had been encoded.
    ASSERT_EQ(received.size(), panorama.size());
    EXPECT_LT(testsupport::meanDifference(received.convertToFormat(QImage::Format_RGB32),
                                          panorama.convertToFormat(QImage::Format_RGB32)),
              6.0)
        << "unscrambled before it was encoded";
    EXPECT_EQ(statuses, QStringList({"Compacting Virtual Tour...", "Uploading Virtual Tour..."}));
    EXPECT_TRUE(datFiles().isEmpty());
    EXPECT_EQ(testsupport::readFile(file), stored) << "the tour file is left as it was";
}

// Every case must fail. A tour that cannot be read sends nothing and shows no box. A missing zoom
// file shows the program's error box. A dropped connection, a 10 MB reply and a reply slower than
// the time-out each give one TransferError and no box. Only cases that set a reply reach the
// server, and no .dat file is left in any case.
TEST_F(SendGallery, RepliesAndFailuresEndWithTheirBoxAndNoDatFileLeft) {
    const QString zoom = write(QStringLiteral("Lounge.ecw"), "zoom");
    const QString broken = write(QStringLiteral("Broken.ecw"), "not a tour at all");
    const QString view = tour(QStringLiteral("View.ecw"), testsupport::quadrants(64, 32));
    const struct {
        const char* what;
        std::optional<Reply> reply;
        QString file;
        int type;
        QStringList boxes;
        int transferErrors;
    } cases[] = {
        {"a refusal", Reply::text("Quota exceeded"), zoom, 0, {"Quota exceeded"}, 0},
        {"a refusal of a tour", Reply::text("Bad type"), view, 1, {"Bad type"}, 0},
        {"a tour that cannot be read", std::nullopt, broken, 1, {}, 0},
        {"a zoom output that is gone",
         std::nullopt,
         env.path(QStringLiteral("gone.ecw")),
         0,
         {"Pelorix Roamcraft has encountered an error!"},
         0},
        {"a connection closed", Reply::closeConnection(), view, 1, {}, 1},
        {"10 MB of HTML", Reply::huge(10 * 1024 * 1024), zoom, 0, {}, 1},
        {"slower than the time-out", Reply::slow("FILEOK", 5s), view, 1, {}, 1},
    };
    // One second, so the five-second slow reply runs over it.
    setting(QStringLiteral("TimeOut"), 1, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LocalHttpServer local;
        if (c.reply)
            local.answer(kGallery, *c.reply);
        connection.host = local.host();
        env.prompts.clear();
        transferErrors.clear();
        EXPECT_FALSE(frmUpload_SendGallery(connection, QStringLiteral("17"), 2041,
                                           QStringLiteral("G"), c.file, c.type));
        QStringList boxes = env.prompts.messages();
        // Keeps each box's first line only, since boxes may add detail below it.
        for (QString& b : boxes)
            b = b.section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(transferErrors.size(), c.transferErrors);
        EXPECT_EQ(local.requests().size(), c.reply ? 1U : 0U);
        EXPECT_TRUE(datFiles().isEmpty());
    }
}

using Notify = ProtocolTest;

// A reply with EMAIL SENT confirms and shows no box. An error page with status 500 is not
// confirmed, and its body alone becomes the box. A reply that stalls after EMAIL is cut off with
// no box. Each case sends one multipart request whose only field is UploadID.
TEST_F(Notify, ConfirmsOnEmailSentAndShowsAnyOtherReplyAlone) {
    const struct {
        const char* what;
        Reply reply;
        bool confirmed;
        QStringList boxes;
    } cases[] = {
        {"confirmed", Reply::text("OK - EMAIL SENT to jo"), true, {}},
        {"an error page",
         Reply::text("<b>Database busy</b>", 500),
         false,
         {"<b>Database busy</b>"}},
        {"a stalled reply", Reply::stall("EMAIL"), false, {}},
    };
    // A stall limit of one second, set once on the shared request for all cases, so the stalled
    // reply ends quickly.
    request.StallSeconds(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LocalHttpServer local;
        local.answer(kNotify, c.reply);
        connection.host = local.host();
        env.prompts.clear();
        EXPECT_EQ(frmUpload_Notify(connection, 2041), c.confirmed);
        EXPECT_EQ(env.prompts.messages(), c.boxes);
        const auto seen = local.requests(kNotify);
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].fieldNames(), QStringList({"UploadID"}));
        EXPECT_EQ(seen[0].field(QStringLiteral("UploadID")), QStringLiteral("2041"));
        EXPECT_TRUE(seen[0].contentType.startsWith(QStringLiteral("multipart/form-data")));
    }
    EXPECT_EQ(request.TimeOut(), 0) << "TimeOut missing: no total limit";
}
