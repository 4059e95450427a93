#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace testsupport {

// An HTTP server on 127.0.0.1 for tests, on a free port, in a thread of its own:
//
//     LocalHttpServer server;
//     server.answer("/upload/login.asp", LocalHttpServer::Reply::text("OK USERID=17"));
//     request.Server(server.host());                   // "127.0.0.1:<port>"
//     ... run the client ...
//     const auto seen = server.requests();             // what arrived, in order
//
// It records every request: method, path, protocol version, content type and the form it
// carried. A URL-encoded body is split into its fields and a multipart body into its parts
// (fields in the order sent, the file part's bytes apart), each value decoded from
// Windows-1252. It answers each path as the test says: replies given for a path are used in
// order, and the last one answers every later request; a path with none gets 404.
// A stopping server first releases every reply that waits or stalls.
class LocalHttpServer {
public:
    struct Field {
        QString name;
        QString value;  // decoded from Windows-1252
        QByteArray raw; // the value's bytes as they arrived
    };
    struct Request {
        QString method;
        QString path;
        QString version; // "HTTP/1.0"
        QString contentType;
        QByteArray body; // a body that is not multipart, as it arrived
        std::vector<Field> fields;
        bool hasFile = false;
        QString filePartName;
        QString fileName; // decoded from Windows-1252
        QString fileContentType;
        QByteArray fileBytes; // empty when the server keeps no file bytes
        qint64 fileSize = 0;

        // The value of the first field of that name; empty when there is none.
        QString field(const QString& name) const;
        QStringList fieldNames() const;
    };

    struct Reply {
        enum class Kind { Text, Slow, Stall, Trickle, Close, Huge, File, Redirect };
        Kind kind = Kind::Text;
        QByteArray body;
        QString contentType = QStringLiteral("text/html");
        int status = 200;
        std::chrono::milliseconds delay{0};
        qint64 size = 0;
        QString file;
        // Runs in the server's thread when the request has been read, before the answer.
        std::function<void()> before;

        static Reply text(const QByteArray& body, int status = 200);
        // The text after `delay` (cut short when the server stops).
        static Reply slow(const QByteArray& body, std::chrono::milliseconds delay);
        // Headers announcing more, `prefix`, then nothing until the server stops.
        static Reply stall(const QByteArray& prefix);
        // Headers announcing `body`, then its bytes one at a time, `delay` apart (cut short when
        // the server stops): never stalled, far too slow.
        static Reply trickle(const QByteArray& body, std::chrono::milliseconds delay);
        // Headers announcing a body, then the connection closed without one.
        static Reply closeConnection();
        // An HTML page of `bytes` bytes, made as it is sent.
        static Reply huge(qint64 bytes);
        // The bytes of the file at `path`, streamed.
        static Reply fromFile(const QString& path);
        // 302 to `location`, with a short body of its own.
        static Reply redirect(const QString& location);
    };

    // A certificate and its private key, PEM files, for a server that speaks TLS only.
    struct Tls {
        QString certificate;
        QString key;
    };

    LocalHttpServer();
    explicit LocalHttpServer(const Tls& tls);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>" (with TLS "https://127.0.0.1:<port>"), a server entry for the client.
    QString host() const;
    // "http://127.0.0.1:<port>" (or https) + path.
    QString url(const QString& path) const;

    void answer(const QString& path, Reply reply);
    // Whether uploaded file bytes are kept (the default) or only counted.
    void keepFileBytes(bool keep);

    // Every request recorded so far, in the order their bodies were read.
    std::vector<Request> requests() const;
    // The requests to one path.
    std::vector<Request> requests(const QString& path) const;

    // The server's insides, shared with its thread.
    struct State;

private:
    std::shared_ptr<State> state_;
    int port_ = 0;
    bool tls_ = false;
};

// The paths of `requests`, in their order.
QStringList pathsOf(const std::vector<LocalHttpServer::Request>& requests);

} // namespace testsupport
