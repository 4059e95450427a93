#include "platform/HttpRequest.h"

#include "platform/Error.h"
#include "platform/HttpRequestFailure.h"
#include "platform/SafeFile.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <optional>

namespace platform {

void HttpTransferEvents::TransferProgress(const HttpProgress&, bool&) {}
void HttpTransferEvents::TransferError(const QString&) {}

namespace {

const QString kSource = QStringLiteral("HttpRequest");

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one transfer, kept in Start's frame so that it outlives the object when an event
// handler destroys that.
struct Transfer {
    HttpTransferEvents* events = nullptr;
    std::shared_ptr<bool> alive;
    bool upload = true;
    HttpProgress progress{};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool cancelled = false;
    std::exception_ptr handlerError{};

    // The stall rule and the floor, over the bytes moved in either direction.
    HttpLimits limits{};
    std::optional<TransferWatch> watch{};
    TransferWatch::Clock::time_point started{};
    bool stalled = false;
    bool tooSlow = false;

    // The reply, into memory (a request) or into a file (a download), and its cap (0: none).
    QByteArray reply{};
    SafeFile* target = nullptr;
    qint64 received = 0;
    qint64 cap = 0;
    bool tooLarge = false;
    bool writeFailed = false;

    // The uploaded file part.
    QFile* file = nullptr;
    qint64 fileRead = 0;
    bool readFailed = false;

    bool gone() const { return !*alive; }
};

int onProgress(void* data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
               curl_off_t ulnow) {
    auto& t = *static_cast<Transfer*>(data);
    if (t.gone())
        return 1;
    // curl calls this about once a second while nothing moves, which is fine enough for limits
    // in whole seconds; its own low-speed check could not tell a stall from a trickle.
    switch (t.watch->check(TransferWatch::Clock::now(), dlnow + ulnow)) {
    case TransferWatch::Verdict::Stalled:
        t.stalled = true;
        return 1;
    case TransferWatch::Verdict::TooSlow:
        t.tooSlow = true;
        return 1;
    case TransferWatch::Verdict::Going:
        break;
    }
    HttpProgress& p = t.progress;
    if (t.upload) {
        p.bytes = ulnow;
        p.totalBytes = ultotal;
        // curl reads ahead of what it has sent; the whole body sent means the whole file.
        p.fileBytes = ultotal > 0 && ulnow >= ultotal ? p.fileTotalBytes
                                                      : std::min(t.fileRead, p.fileTotalBytes);
    } else {
        p.bytes = p.fileBytes = dlnow;
        p.totalBytes = p.fileTotalBytes = dltotal;
    }
    if (!t.events)
        return 0;
    bool cancel = false;
    try {
        t.events->TransferProgress(p, cancel);
    } catch (...) {
        t.handlerError = std::current_exception();
        return 1;
    }
    if (t.gone())
        return 1;
    if (cancel) {
        t.cancelled = true;
        return 1;
    }
    return 0;
}

size_t onReply(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const auto n = static_cast<qint64>(size * count);
    if (t.cap > 0 && t.received + n > t.cap) {
        t.tooLarge = true;
        return 0;
    }
    t.received += n;
    if (t.target) {
        if (!t.target->write(data, n)) {
            t.writeFailed = true;
            return 0;
        }
    } else {
        t.reply.append(data, n);
    }
    return static_cast<size_t>(n);
}

size_t onReadFile(char* buffer, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const qint64 got = t.file->read(buffer, static_cast<qint64>(size * count));
    // A file that ends early was changed while it was sent: curl would send short.
    if (got < 0 || (got == 0 && t.fileRead < t.progress.fileTotalBytes)) {
        t.readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    t.fileRead += got;
    return static_cast<size_t>(got);
}

int onSeekFile(void* user, curl_off_t offset, int origin) {
    auto& t = *static_cast<Transfer*>(user);
    if (origin != SEEK_SET || !t.file->seek(offset))
        return CURL_SEEKFUNC_FAIL;
    t.fileRead = offset;
    return CURL_SEEKFUNC_OK;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using MimeHandle = std::unique_ptr<curl_mime, MimeDeleter>;

void setLong(CURL* c, CURLoption option, long value) {
    curl_easy_setopt(c, option, value);
}

// The options every transfer shares: the address, where it may go, its limits and callbacks.
CurlHandle newHandle(const QUrl& url, const HttpLimits& limits, Transfer& t) {
    initialiseCurl();
    CurlHandle c(curl_easy_init());
    if (!c)
        throw Error(kSource, QStringLiteral("The HTTP library could not be started."));
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    setLong(h, CURLOPT_FOLLOWLOCATION, 0);
    // An empty proxy turns off the proxies named in the environment too.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    setLong(h, CURLOPT_NOSIGNAL, 1);
    setLong(h, CURLOPT_SSL_VERIFYPEER, 1);
    setLong(h, CURLOPT_SSL_VERIFYHOST, 2);
    t.limits = limits;
    setLong(h, CURLOPT_CONNECTTIMEOUT, std::max(1, limits.stallSeconds));
    if (limits.timeOutSeconds > 0)
        setLong(h, CURLOPT_TIMEOUT, limits.timeOutSeconds);
    const QByteArray agent = (QCoreApplication::applicationName() + QLatin1Char('/') +
                              QCoreApplication::applicationVersion())
                                 .toUtf8();
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorBuffer);
    setLong(h, CURLOPT_NOPROGRESS, 0);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    return c;
}

// Why a transfer that curl ended with `code` failed.
QString failure(const Transfer& t, const QString& server, CURLcode code) {
    using Cause = HttpFailure::Cause;
    HttpFailure f;
    f.code = code;
    f.server = server;
    f.seconds = int(t.watch->stallLimit().count());
    f.cap = t.cap;
    f.timeOutSeconds = std::max(0, t.limits.timeOutSeconds);
    f.file = t.progress.fileName;
    f.detail = QString::fromUtf8(t.errorBuffer);
    if (t.cancelled) {
        f.cause = Cause::Cancelled;
    } else if (t.stalled) {
        f.cause = Cause::Stalled;
    } else if (t.tooSlow) {
        f.cause = Cause::TooSlow;
        f.seconds = t.limits.floorSeconds;
        f.floorBytesPerSecond = t.limits.floorBytesPerSecond;
    } else if (t.tooLarge) {
        f.cause = Cause::TooLarge;
    } else if (t.readFailed) {
        f.cause = Cause::FileUnreadable;
    } else if (t.writeFailed) {
        f.cause = Cause::FileUnwritable;
        f.writeError = t.target->error();
    } else if (f.timeOutSeconds > 0) {
        // curl ends the transfer at its time-out, never before it.
        f.timeOutReached = TransferWatch::Clock::now() - t.started >=
                           std::chrono::seconds(f.timeOutSeconds) - std::chrono::milliseconds(50);
    }
    return HttpFailureReason(f);
}

int statusOf(CURL* h) {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

QString decodeReply(CURL* h, const QByteArray& body) {
    char* type = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
    if (type && QByteArray(type).toLower().replace(' ', "").contains("charset=utf-8"))
        return QString::fromUtf8(body);
    return Windows1252::decode(body);
}

QByteArray encodeOrThrow(const QString& text, const QString& what, bool secret = false) {
    const Windows1252::Encoded e = Windows1252::encode(text);
    if (!e.ok())
        throw Error(kSource,
                    secret ? QStringLiteral("%1 holds a character that cannot be sent to the "
                                            "server (Windows-1252).")
                                 .arg(what)
                           : QStringLiteral("%1 holds the character \"%2\", which cannot be sent "
                                            "to the server (Windows-1252).")
                                 .arg(what, QString(text.at(e.unencodable))));
    return e.bytes;
}

// Raises TransferStart; false when its handler destroyed the object.
bool raiseStart(Transfer& t) {
    if (t.events)
        t.events->TransferStart();
    return !t.gone();
}

// Runs the transfer to its end. Nothing when an event handler destroyed the object, which must
// then not be touched again; an exception of a handler goes on to the caller.
std::optional<CURLcode> perform(CURL* h, Transfer& t) {
    t.started = TransferWatch::Clock::now();
    t.watch.emplace(t.limits, t.started);
    const CURLcode code = curl_easy_perform(h);
    if (t.gone())
        return std::nullopt;
    if (t.handlerError)
        std::rethrow_exception(t.handlerError);
    return code;
}

// Ends a transfer of a living object as failed: keeps why in `error` and raises TransferError.
bool fail(const Transfer& t, QString& error, const QString& why) {
    error = why;
    if (t.events)
        t.events->TransferError(why);
    return false;
}

// Ends a transfer of a living object as done.
bool complete(const Transfer& t) {
    if (t.events)
        t.events->TransferComplete();
    return true;
}

// Clears a running flag when Start leaves, unless the object has gone.
class RunningScope {
public:
    RunningScope(bool& running, std::shared_ptr<bool> alive)
        : running_(running)
        , alive_(std::move(alive)) {
        running_ = true;
    }
    ~RunningScope() {
        if (*alive_)
            running_ = false;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& running_;
    std::shared_ptr<bool> alive_;
};

} // namespace

// --- HttpRequest -----------------------------------------------------------------------------

HttpRequest::HttpRequest()
    : alive_(std::make_shared<bool>(true)) {}

HttpRequest::~HttpRequest() {
    *alive_ = false;
}

void HttpRequest::AddFormElement(const QString& name, const QString& value, FieldValue kind) {
    const QString what = QStringLiteral("The field \"%1\"").arg(name);
    QByteArray encodedName = encodeOrThrow(name, what);
    fields_.push_back(
        {std::move(encodedName), kind == FieldValue::Xml
                                     ? Windows1252::encodeAsXml(value)
                                     : encodeOrThrow(value, what, kind == FieldValue::Secret)});
}

void HttpRequest::AddFile(const QString& path, const QString& partName) {
    if (file_)
        throw Error(kSource, QStringLiteral("The request carries a file already."));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw Error(kSource, QStringLiteral("The file \"%1\" cannot be read.").arg(path));
    // The server needs the name only: the folders around it are the user's business, and a
    // character it cannot read must not cost the upload.
    FilePart part{path, encodeOrThrow(partName, QStringLiteral("The part name")),
                  Windows1252::encodeReplacing(info.fileName()), QByteArray()};
    part.contentType =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
    file_ = std::move(part);
}

QUrl HttpRequest::Address(const QString& server, const QString& path) {
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    static const QString tls = QStringLiteral("https://");
    QString address;
    if (server.startsWith(tls, Qt::CaseInsensitive)) {
        QString base = server;
        while (base.endsWith(QLatin1Char('/')) && base.size() > tls.size())
            base.chop(1);
        address = base + path;
    } else {
        // A plain server is an authority only: anything that would end it early or carry a user
        // name could send the request elsewhere.
        for (const QChar c : server)
            if (c.isSpace() || c.unicode() < 0x20 || QStringLiteral("/\\?#@").contains(c))
                return {};
        address = QStringLiteral("http://") + server + path;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return {};
    return url;
}

QByteArray HttpRequest::UrlEncode(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '*' || b == '-' || b == '.' || b == '_') {
            out.append(ch);
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

bool HttpRequest::Start() {
    if (running_)
        throw Error(kSource, QStringLiteral("A request is running already."));
    if (file_ && encoding_ != Encoding::Multipart)
        throw Error(kSource, QStringLiteral("A file can only be sent with multipart/form-data."));
    response_.clear();
    statusCode_ = 0;
    error_.clear();
    const RunningScope running(running_, alive_);

    Transfer t{.events = events_, .alive = alive_, .upload = true, .cap = maxResponseBytes_};
    const QUrl url = Address(server_, objectName_);
    t.progress.address = url.isEmpty() ? server_ + objectName_ : url.toString();
    QFile file;
    if (file_) {
        t.progress.fileName = file_->path;
        file.setFileName(file_->path);
        t.file = &file;
    }

    if (!raiseStart(t))
        return false;
    if (url.isEmpty())
        return fail(t, error_,
                    server_.trimmed().isEmpty()
                        ? QStringLiteral("No server is named.")
                        : QStringLiteral("\"%1\" is no address of a server.").arg(server_));
    if (file_) {
        if (!file.open(QIODevice::ReadOnly))
            return fail(t, error_,
                        QStringLiteral("The file \"%1\" could not be read.").arg(file_->path));
        t.progress.fileTotalBytes = file.size();
    }

    // The form outlives the handle that refers to it.
    MimeHandle mime;
    CurlHandle handle = newHandle(url, Limits(), t);
    CURL* h = handle.get();
    setLong(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    setLong(h, CURLOPT_UPLOAD_BUFFERSIZE, 512 * 1024);
    if (encoding_ == Encoding::Multipart) {
        mime.reset(curl_mime_init(h));
        for (const Field& f : fields_) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, f.name.constData());
            curl_mime_data(part, f.value.constData(), static_cast<size_t>(f.value.size()));
        }
        if (file_) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, file_->partName.constData());
            curl_mime_data_cb(part, t.progress.fileTotalBytes, &onReadFile, &onSeekFile, nullptr,
                              &t);
            curl_mime_filename(part, file_->fileName.constData());
            curl_mime_type(part, file_->contentType.constData());
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    } else {
        QByteArray body;
        for (const Field& f : fields_) {
            if (!body.isEmpty())
                body.append('&');
            body.append(UrlEncode(f.name)).append('=').append(UrlEncode(f.value));
        }
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.constData());
    }

    const std::optional<CURLcode> code = perform(h, t);
    if (!code)
        return false;
    if (*code != CURLE_OK)
        return fail(t, error_, failure(t, url.authority(), *code));
    statusCode_ = statusOf(h);
    response_ = decodeReply(h, t.reply);
    return complete(t);
}

// --- HttpDownload ----------------------------------------------------------------------------

HttpDownload::HttpDownload()
    : alive_(std::make_shared<bool>(true)) {}

HttpDownload::~HttpDownload() {
    *alive_ = false;
}

bool HttpDownload::Start(const QUrl& url, const QString& path) {
    if (running_)
        throw Error(kSource, QStringLiteral("A download is running already."));
    statusCode_ = 0;
    error_.clear();
    const RunningScope running(running_, alive_);

    Transfer t{.events = events_, .alive = alive_, .upload = false, .cap = maxBytes_};
    t.progress.address = url.toString();
    t.progress.fileName = path;

    if (!raiseStart(t))
        return false;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return fail(t, error_,
                    QStringLiteral("\"%1\" is no address of a server.").arg(url.toString()));
    // Made before the request is sent, so that a target that is no regular file is refused
    // before anything is fetched; until commit() the file named keeps what it held.
    std::optional<SafeFile> target;
    try {
        target.emplace(path);
    } catch (const Error& e) {
        return fail(t, error_, e.description());
    }
    t.target = &*target;

    CurlHandle handle = newHandle(url, limits_, t);
    CURL* h = handle.get();
    setLong(h, CURLOPT_HTTPGET, 1);
    const std::optional<CURLcode> code = perform(h, t);
    if (!code)
        return false;
    if (*code != CURLE_OK)
        return fail(t, error_, failure(t, url.authority(), *code));
    try {
        target->commit();
    } catch (const Error& e) {
        return fail(t, error_, e.description());
    }
    statusCode_ = statusOf(h);
    return complete(t);
}

} // namespace platform
