#include "support/LocalHttpServer.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <httplib.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

// Everything the server thread and the tests share. Handlers and content providers hold a raw
// pointer to it, while LocalHttpServer keeps it alive through state_.
struct LocalHttpServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    // Set only by the destructor; waitForStop returns on it, which cuts Slow waits short and ends
    // Stall and Trickle bodies.
    bool stopping = false;
    // Read once at the start of each POST, so changing it while an upload is in progress does not
    // affect that upload.
    bool keepFileBytes = true;
    // The replies to give for each path, in order; respond keeps the last one so it answers every
    // later request.
    std::map<QString, std::deque<Reply>> replies;
    // Every request in arrival order, each recorded before it is answered.
    std::vector<Request> requests;

    // Waits until the server stops or `delay` passes; true when it stops.
    bool waitForStop(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        return released.wait_for(lock, delay, [this] { return stopping; });
    }
    void waitForStop() {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return stopping; });
    }
};

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes form encoding: '+' becomes a space and '%' with two hex digits becomes that byte, so
// "a%20b+c" gives "a b c". A '%' not followed by two valid hex digits, as in "100%" or "%zz", is
// kept as it stands.
QByteArray urlDecode(const QByteArray& in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < in.size() + 0 && hexValue(in.at(i + 1)) >= 0 &&
                   hexValue(in.at(i + 2)) >= 0) {
            out.append(static_cast<char>(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2))));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

// Splits an x-www-form-urlencoded body at '&' and each pair at its first '='. "a=1&b" gives a with
// value "1" and b with an empty value, and an empty body gives no fields. The third member keeps
// the percent-decoded bytes before Windows1252 decoding.
std::vector<LocalHttpServer::Field> urlEncodedFields(const QByteArray& body) {
    std::vector<LocalHttpServer::Field> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = urlDecode(eq < 0 ? pair : pair.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : urlDecode(pair.mid(eq + 1));
        fields.push_back(
            {platform::Windows1252::decode(name), platform::Windows1252::decode(value), value});
    }
    return fields;
}

} // namespace

// Returns the value of the first field with that name; the result is an empty string both when the
// field is absent and when its value is empty.
QString LocalHttpServer::Request::field(const QString& name) const {
    for (const Field& f : fields)
        if (f.name == name)
            return f.value;
    return {};
}

// Names come in the order received, duplicates included.
QStringList LocalHttpServer::Request::fieldNames() const {
    QStringList names;
    for (const Field& f : fields)
        names << f.name;
    return names;
}

LocalHttpServer::Reply LocalHttpServer::Reply::text(const QByteArray& body, int status) {
    Reply r;
    r.body = body;
    r.status = status;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::slow(const QByteArray& body,
                                                    std::chrono::milliseconds delay) {
    Reply r = text(body);
    r.kind = Kind::Slow;
    r.delay = delay;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::stall(const QByteArray& prefix) {
    Reply r = text(prefix);
    r.kind = Kind::Stall;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::trickle(const QByteArray& body,
                                                       std::chrono::milliseconds delay) {
    Reply r = text(body);
    r.kind = Kind::Trickle;
    r.delay = delay;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::closeConnection() {
    Reply r;
    r.kind = Kind::Close;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::huge(qint64 bytes) {
    Reply r;
    r.kind = Kind::Huge;
    r.size = bytes;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::fromFile(const QString& path) {
    Reply r;
    r.kind = Kind::File;
    r.file = path;
    r.contentType = QStringLiteral("application/octet-stream");
    return r;
}

// The location is kept in the file member, and respond sends it as the Location header.
LocalHttpServer::Reply LocalHttpServer::Reply::redirect(const QString& location) {
    Reply r = text("<html><body>Moved</body></html>", 302);
    r.kind = Kind::Redirect;
    r.file = location;
    return r;
}

namespace {

void respond(LocalHttpServer::State& st, const QString& path, httplib::Response& res);

} // namespace

LocalHttpServer::LocalHttpServer()
    : LocalHttpServer(Tls{}) {}

// TLS is on when a certificate path is given; the key path is used only in that case.
LocalHttpServer::LocalHttpServer(const Tls& tls)
    : state_(std::make_shared<State>())
    , tls_(!tls.certificate.isEmpty()) {
    State& st = *state_;
    if (tls_)
        st.server = std::make_unique<httplib::SSLServer>(
            QFile::encodeName(tls.certificate).constData(), QFile::encodeName(tls.key).constData());
    else
        st.server = std::make_unique<httplib::Server>();
    if (!st.server->is_valid())
        throw std::runtime_error("LocalHttpServer: the server cannot be made");
    // Long enough for a slow client on a loaded machine; the tests' own limits are shorter.
    st.server->set_read_timeout(30);
    st.server->set_write_timeout(30);

    // The handlers get a raw pointer to the state; the destructor stops the server and joins its
    // thread before state_ is released.
    State* s = &st;
    st.server->Post(".*", [s](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
        Request rec;
        rec.method = text(req.method);
        rec.path = text(req.path);
        rec.version = text(req.version);
        rec.contentType = text(req.get_header_value("Content-Type"));
        bool keep = true;
        {
            const std::lock_guard lock(s->mutex);
            keep = s->keepFileBytes;
        }
        if (req.is_multipart_form_data()) {
            // Each part's header, then its bytes; a part with a file name is the file.
            bool inFile = false;
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // Each part header resets inFile, so the data callbacks that follow go either
                    // to the file or to the field just pushed.
                    inFile = !part.filename.empty();
                    if (inFile) {
                        rec.hasFile = true;
                        rec.filePartName = text(part.name);
                        rec.fileName =
                            platform::Windows1252::decode(QByteArray::fromStdString(part.filename));
                        rec.fileContentType = text(part.content_type);
                    } else {
                        // The value is filled in after the whole body is read, from the raw bytes
                        // collected below.
                        rec.fields.push_back(
                            {platform::Windows1252::decode(QByteArray::fromStdString(part.name)),
                             QString(), QByteArray()});
                    }
                    return true;
                },
                [&](const char* data, size_t length) {
                    if (inFile) {
                        // The size counts every byte even when keepFileBytes is off, so tests can
                        // check large uploads without holding their bytes.
                        rec.fileSize += static_cast<qint64>(length);
                        if (keep)
                            rec.fileBytes.append(data, static_cast<qsizetype>(length));
                    } else {
                        rec.fields.back().raw.append(data, static_cast<qsizetype>(length));
                    }
                    return true;
                });
            for (Field& f : rec.fields)
                f.value = platform::Windows1252::decode(f.raw);
        } else {
            reader([&](const char* data, size_t length) {
                rec.body.append(data, static_cast<qsizetype>(length));
                return true;
            });
            // Only form-encoded bodies are parsed into fields; any other body stays in body alone.
            if (rec.contentType.startsWith(QStringLiteral("application/x-www-form-urlencoded")))
                rec.fields = urlEncodedFields(rec.body);
        }
        {
            const std::lock_guard lock(s->mutex);
            // The request is recorded before respond runs, so a request whose reply stalls is
            // already visible through requests().
            s->requests.push_back(rec);
        }
        respond(*s, rec.path, res);
    });
    // GET requests carry no body, so only the method, path and version are recorded.
    st.server->Get(".*", [s](const httplib::Request& req, httplib::Response& res) {
        Request rec;
        rec.method = text(req.method);
        rec.path = text(req.path);
        rec.version = text(req.version);
        {
            const std::lock_guard lock(s->mutex);
            s->requests.push_back(rec);
        }
        respond(*s, rec.path, res);
    });

    // The system chooses the port; a value not above zero means binding failed.
    port_ = st.server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("LocalHttpServer: no free port on 127.0.0.1");
    st.thread = std::thread([s] { s->server->listen_after_bind(); });
    // Polls every millisecond, up to 5000 times, until the thread is listening; if it never is,
    // the constructor still returns.
    for (int i = 0; i < 5000 && !st.server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Wakes every reply blocked in waitForStop before stopping the server, so Slow, Stall and Trickle
// replies end instead of holding their connections; the listening thread is then joined.
LocalHttpServer::~LocalHttpServer() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->released.notify_all();
    state_->server->stop();
    if (state_->thread.joinable())
        state_->thread.join();
}

QString LocalHttpServer::host() const {
    return (tls_ ? QStringLiteral("https://") : QString()) +
           QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString LocalHttpServer::url(const QString& path) const {
    return (tls_ ? QString() : QStringLiteral("http://")) + host() + path;
}

// Queues the reply behind any others for the path. answer("/x", A) followed by answer("/x", B)
// makes the first request get A and every later one get B.
void LocalHttpServer::answer(const QString& path, Reply reply) {
    const std::lock_guard lock(state_->mutex);
    state_->replies[path].push_back(std::move(reply));
}

void LocalHttpServer::keepFileBytes(bool keep) {
    const std::lock_guard lock(state_->mutex);
    state_->keepFileBytes = keep;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests(const QString& path) const {
    std::vector<Request> matching;
    // Copies the requests under the lock through requests(), then filters that copy without
    // holding the lock.
    for (Request& r : requests())
        if (r.path == path)
            matching.push_back(std::move(r));
    return matching;
}

namespace {

void respond(LocalHttpServer::State& st, const QString& path, httplib::Response& res) {
    using Kind = LocalHttpServer::Reply::Kind;
    LocalHttpServer::Reply r;
    {
        const std::lock_guard lock(st.mutex);
        auto found = st.replies.find(path);
        // A path with no queued reply gets 404 Not Found.
        if (found == st.replies.end() || found->second.empty()) {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        }
        // Each reply except the last is used once; the last one is copied and stays in the queue.
        r = found->second.front();
        if (found->second.size() > 1)
            found->second.pop_front();
    }
    // The before hook runs outside the lock, so it may call answer or requests without deadlocking
    // on the same mutex.
    if (r.before)
        r.before();
    const std::string type = r.contentType.toStdString();
    res.status = r.status;
    switch (r.kind) {
    case Kind::Slow:
        // Waits for the delay, or less if the server stops, then sends the body as a Text reply
        // would.
        st.waitForStop(r.delay);
        [[fallthrough]];
    case Kind::Text:
        res.set_content(r.body.toStdString(), type);
        return;
    case Kind::Redirect:
        res.set_header("Location", r.file.toStdString());
        res.set_content(r.body.toStdString(), type);
        return;
    case Kind::Stall: {
        const std::string prefix = r.body.toStdString();
        LocalHttpServer::State* s = &st;
        // Declares 1000 bytes more than the prefix, so the client keeps waiting for the rest.
        // After the stop, returning false aborts the response.
        res.set_content_provider(prefix.size() + 1000, type,
                                 [s, prefix](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(prefix.data(), prefix.size());
                                     s->waitForStop();
                                     return false;
                                 });
        return;
    }
    case Kind::Trickle: {
        const std::string body = r.body.toStdString();
        LocalHttpServer::State* s = &st;
        const std::chrono::milliseconds delay = r.delay;
        res.set_content_provider(
            body.size(), type, [s, body, delay](size_t offset, size_t, httplib::DataSink& sink) {
                // Sends one byte per call, each after a wait of the delay; the provider is called
                // again at the next offset until the body is sent, and a stop ends it.
                return !s->waitForStop(delay) && sink.write(body.data() + offset, 1);
            });
        return;
    }
    case Kind::Close:
        // Declares 1000 bytes but sends none: returning false at once ends the connection without
        // the promised body.
        res.set_content_provider(1000, type,
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    case Kind::Huge: {
        const std::string head = "<html><body>";
        // Sends r.size bytes in chunks of at most 64 KiB, the first 12 bytes being "<html><body>"
        // and the rest 'x'. A call at offset 0 with length 100000 gives 65536 bytes, 12 of them
        // from head.
        res.set_content_provider(static_cast<size_t>(r.size), type,
                                 [head](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::string chunk(std::min<size_t>(length, 64 * 1024), 'x');
                                     for (size_t i = 0;
                                          i < chunk.size() && offset + i < head.size(); ++i)
                                         chunk[i] = head[offset + i];
                                     return sink.write(chunk.data(), chunk.size());
                                 });
        return;
    }
    case Kind::File: {
        // The provider shares the file, so it stays open across calls; Content-Length is its size
        // when it was opened.
        auto file = std::make_shared<QFile>(r.file);
        if (!file->open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        }
        res.set_content_provider(
            static_cast<size_t>(file->size()), type,
            [file](size_t offset, size_t length, httplib::DataSink& sink) {
                QByteArray chunk(static_cast<qsizetype>(std::min<size_t>(length, 256 * 1024)),
                                 Qt::Uninitialized);
                if (!file->seek(static_cast<qint64>(offset)))
                    return false;
                const qint64 got = file->read(chunk.data(), chunk.size());
                // Ends the response when seeking fails or nothing more can be read, as when the
                // file has shrunk since it was opened.
                return got > 0 && sink.write(chunk.constData(), static_cast<size_t>(got));
            });
        return;
    }
    }
}

} // namespace

// Returns the request paths in the order given.
QStringList pathsOf(const std::vector<LocalHttpServer::Request>& requests) {
    QStringList paths;
    for (const LocalHttpServer::Request& r : requests)
        paths << r.path;
    return paths;
}

} // namespace testsupport
