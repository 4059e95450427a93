#pragma once

#include "platform/HttpRequestLimits.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Where a transfer stands, as its progress events report it.
struct HttpProgress {
    // Bytes of the request body sent so far (a download: of the reply body received) and the
    // whole body's size, 0 while it is not known.
    qint64 bytes = 0;
    qint64 totalBytes = 0;
    // The same for the transfer's one file: the uploaded file part, or the file downloaded into.
    qint64 fileBytes = 0;
    qint64 fileTotalBytes = 0;
    // That file's local path ("" when the request carries no file) and the request's address.
    QString fileName;
    QString address;
};

// What a transfer reports while it runs. Every call comes from inside Start, in the thread that
// called it, and a handler may let window events run. Start raises TransferStart first, then
// TransferProgress any number of times, then exactly one of TransferComplete and TransferError.
class HttpTransferEvents {
public:
    virtual ~HttpTransferEvents() = default;
    // Before anything is sent.
    virtual void TransferStart() {}
    // Whenever data moves, and about once a second while the transfer waits. Setting `cancel`
    // ends the transfer as failed.
    virtual void TransferProgress(const HttpProgress& progress, bool& cancel);
    // The whole reply has arrived, whatever its status code.
    virtual void TransferComplete() {}
    // The transfer failed (no address, no connection, a time-out, a stall or a transfer below
    // the floor, a reply over its cap, a file that could not be read or written, cancelled);
    // `description` says which in one plain sentence, as ErrorDescription does.
    virtual void TransferError(const QString& description);
};

// One HTTP POST of form fields to a server, the stand-in for the upload's request object:
//
//     HttpRequest r;                               // URL-encoded until told otherwise
//     r.Server("www.example.com");                 // or "127.0.0.1:8080", "https://host"
//     r.ObjectName("/upload/login.asp");
//     r.TimeOut(60);
//     r.AddFormElement("Username", name);          // sent in the order added
//     if (r.Start()) use(r.Response());
//
// The request line is HTTP/1.0. Field names and values go out in Windows-1252, the code page
// the server reads (an XML value with references for what it lacks); the body is URL-encoded
// (application/x-www-form-urlencoded: letters, digits and "*-._" as they are, a blank as "+", every
// other byte as %XX) or, with Encoding::Multipart, multipart/form-data as in RFC 1867: the fields
// in order, then the one file part, whose bytes are streamed from disk while they are sent.
//
// The request goes to the server named and nowhere else: a redirect in the reply is not
// followed (its own body is the reply), no proxy is used, and only http and https are spoken.
// The reply body is read into memory up to a cap (1 MB unless set), and a longer reply fails
// the request. The reply's status code is kept but does not decide success: any whole reply
// is a success. Besides the time-out, a transfer ends when it stalls or falls below the floor
// (HttpLimits); Limits() gives the limits the next request runs under.
//
// One request at a time: Start while a request runs throws. The object may be destroyed by an
// event handler; Start then ends the transfer and returns false without touching it again.
class HttpRequest {
public:
    enum class Encoding { UrlEncoded, Multipart };
    // How a field's value is turned into Windows-1252 (see AddFormElement).
    enum class FieldValue { Text, Secret, Xml };
    static constexpr qint64 kDefaultMaxResponseBytes = 1024 * 1024;

    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // The server: a host name or address with an optional port ("www.example.com",
    // "127.0.0.1:8080", "[::1]:8080"), reached over plain HTTP; or an address starting with
    // "https://" (a host, an optional port and an optional path that the object name follows),
    // reached over TLS with the server's certificate checked against the system's authorities.
    const QString& Server() const { return server_; }
    void Server(const QString& host) { server_ = host; }
    // The path on the server, starting with "/".
    const QString& ObjectName() const { return objectName_; }
    void ObjectName(const QString& path) { objectName_ = path; }
    // Whole seconds for the whole request; 0 or less: no total limit (the stall limit and the
    // floor hold). A time-out above 60 seconds also lets the server be silent or slow that long.
    int TimeOut() const { return limits_.timeOutSeconds; }
    void TimeOut(int seconds) { limits_.timeOutSeconds = seconds; }
    // Seconds without a byte moved after which the request fails (60 unless set).
    void StallSeconds(int seconds) { limits_.stallSeconds = seconds; }
    // The floor: fewer than `bytesPerSecond` a second over `seconds` fails the request (300 a
    // second over 60 seconds unless set; 0 bytes: no floor).
    void Floor(int bytesPerSecond, int seconds) {
        limits_.floorBytesPerSecond = bytesPerSecond;
        limits_.floorSeconds = seconds;
    }
    // The limits the next request runs under: those set, with a time-out above the default
    // stall limit stretching the stall limit and the floor's window to it.
    HttpLimits Limits() const { return limits_.followingTimeOut(); }
    // The body's encoding; it stays as set for later requests on this object.
    Encoding FormEncType() const { return encoding_; }
    void FormEncType(Encoding encoding) { encoding_ = encoding; }
    // The reply's size limit in bytes.
    void MaxResponseBytes(qint64 bytes) { maxResponseBytes_ = bytes; }

    // Appends a field. Throws platform::Error, and adds nothing, when the name or a Text or
    // Secret value holds a character that Windows-1252 cannot hold; the description names the
    // field and the character, never the value, and for a Secret value (a password) not the
    // character either. An Xml value (an XML document's text) is never refused: a character
    // the code page lacks goes out as an XML character reference (Windows1252::encodeAsXml).
    void AddFormElement(const QString& name, const QString& value,
                        FieldValue kind = FieldValue::Text);
    // Sets the one file part: the file at `path` under the part name `partName`, sent with the
    // file's own name (no folders; a character Windows-1252 lacks sent as "?") and the content
    // type registered for its extension (application/octet-stream when none is). Needs
    // Encoding::Multipart by the time Start runs. Throws platform::Error, and sets nothing, when
    // a file part is set already, the file cannot be read, or the part name cannot be held in
    // Windows-1252.
    void AddFile(const QString& path, const QString& partName);
    void ClearFormElements() { fields_.clear(); }
    void ClearFiles() { file_.reset(); }

    // Who hears the transfer events; null for nobody. Not owned.
    void SetEvents(HttpTransferEvents* events) { events_ = events; }

    // Sends the request and returns when the reply has arrived (true) or the request has failed
    // (false, after TransferError). Throws platform::Error without sending anything when a
    // request is running already or a file part is set on a URL-encoded request.
    bool Start();
    // The last reply's body as text (decoded from UTF-8 when its content type says so, else
    // from Windows-1252); empty after a failure.
    const QString& Response() const { return response_; }
    // The last reply's HTTP status; 0 after a failure.
    int StatusCode() const { return statusCode_; }
    // Why the last request failed, one sentence in plain words (HttpFailureReason); empty after
    // a success.
    const QString& ErrorDescription() const { return error_; }

    // The address that `server` and `path` give, as described at Server; empty when they give
    // none (an empty server, one with blanks, a user name, a path or a query of its own, ...).
    static QUrl Address(const QString& server, const QString& path);
    // The URL-encoded form of Windows-1252 bytes.
    static QByteArray UrlEncode(const QByteArray& bytes);

private:
    struct Field {
        QByteArray name;
        QByteArray value;
    };
    struct FilePart {
        QString path;
        QByteArray partName;
        QByteArray fileName;
        QByteArray contentType;
    };

    QString server_;
    QString objectName_;
    HttpLimits limits_;
    Encoding encoding_ = Encoding::UrlEncoded;
    qint64 maxResponseBytes_ = kDefaultMaxResponseBytes;
    std::vector<Field> fields_;
    std::optional<FilePart> file_;
    HttpTransferEvents* events_ = nullptr;
    QString response_;
    int statusCode_ = 0;
    QString error_;
    bool running_ = false;
    // Cleared when the object is destroyed, so a transfer whose handler destroyed it can tell.
    std::shared_ptr<bool> alive_;
};

// A GET of one address into a file, for downloads:
//
//     HttpDownload d;
//     d.TimeOut(3600);
//     if (d.Start(QUrl("https://www.example.com/a/installer.exe"), folder + "installer.exe")) ...
//
// The reply body is streamed to disk into a temporary file beside the target, which replaces
// the target only once the whole reply has arrived; after a failure the target is as it was.
// A redirect is not followed (the redirect's own body is what is saved), no proxy is used, and
// only http and https are spoken. The reply's status code is kept but does not decide success.
// The same rules as HttpRequest hold for events, one transfer at a time and destruction.
class HttpDownload {
public:
    HttpDownload();
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // Whole seconds for the whole download (0: none); the stall limit and the floor stay as set.
    void TimeOut(int seconds) { limits_.timeOutSeconds = seconds; }
    void StallSeconds(int seconds) { limits_.stallSeconds = seconds; }
    void Floor(int bytesPerSecond, int seconds) {
        limits_.floorBytesPerSecond = bytesPerSecond;
        limits_.floorSeconds = seconds;
    }
    // The most bytes the file may get, for a reply that is read as text; 0 (the default): no cap.
    // A longer reply fails the download.
    void MaxBytes(qint64 bytes) { maxBytes_ = bytes; }
    void SetEvents(HttpTransferEvents* events) { events_ = events; }

    // Fetches `url` (http or https, no user name) into the file `path`. True when the whole
    // reply arrived and the file was written; false after TransferError. Throws platform::Error
    // when a download is running already.
    bool Start(const QUrl& url, const QString& path);
    int StatusCode() const { return statusCode_; }
    const QString& ErrorDescription() const { return error_; }

private:
    HttpLimits limits_;
    qint64 maxBytes_ = 0;
    HttpTransferEvents* events_ = nullptr;
    int statusCode_ = 0;
    QString error_;
    bool running_ = false;
    std::shared_ptr<bool> alive_;
};

} // namespace platform
