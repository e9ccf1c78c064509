#include "fake_chat_server.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
// Serves both the query string and form bodies. Pairs keep their order, and repeated keys stay
// separate entries. Empty pieces, as in "a=1&&b=2", are dropped.
QList<QPair<QString, QString>> decodePairs(const QByteArray& text) {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& piece : text.split('&')) {
        if (piece.isEmpty()) continue;
        // Splits at the first '=' only: "k=a=b" gives the value "a=b", and a piece without '=' is
        // a key with an empty value.
        const qsizetype eq = piece.indexOf('=');
        QByteArray key = eq < 0 ? piece : piece.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : piece.mid(eq + 1);
        // Plus signs become spaces before percent-decoding, so an encoded plus survives: "x%2By+z"
        // ends as "x+y z". The other order would turn it into "x y z".
        key.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

// The first of repeated keys wins; a missing key gives a null string.
QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& key) {
    for (const auto& [k, v] : pairs) {
        if (k == key) return v;
    }
    return {};
}

// A route is exact or a pattern, never both: an empty pattern text marks the exact kind, which
// handle() then compares with the path.
struct Route {
    QString method;
    QString path;  // exact, when pattern is empty
    QRegularExpression pattern;
    FakeHandler handler;
};
}  // namespace

// Case does not matter because handle() stores header names in lower case and the wanted name is
// lowered here. Of repeated headers the first is returned.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& [k, v] : headers) {
        if (k == lower) return v;
    }
    return {};
}

// Tells a header sent with an empty value from one not sent, which header() alone answers alike.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& [k, v] : headers) {
        if (k == lower) return true;
    }
    return false;
}

QString RecordedRequest::queryValue(const QString& key) const {
    return valueOf(query, key);
}

// Decodes the body anew on each call and does not look at its content type; multipart fields are
// in the recorded parts instead.
QList<QPair<QString, QString>> RecordedRequest::form() const {
    return decodePairs(body);
}

QString RecordedRequest::formValue(const QString& key) const {
    return valueOf(form(), key);
}

// Anything but an array goes through toObject(), so a bare string, number or null is sent as "{}".
FakeResponse FakeResponse::json(const QJsonValue& value, int status) {
    FakeResponse response;
    response.status = status;
    response.body = value.isArray()
                        ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                        : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return response;
}

FakeResponse FakeResponse::success(const QJsonObject& fields) {
    QJsonObject body{{"result", "success"}, {"msg", ""}};
    // Inserted after the defaults, so a field named "result" or "msg" replaces the default one.
    for (auto it = fields.begin(); it != fields.end(); ++it) body.insert(it.key(), it.value());
    return json(body);
}

FakeResponse FakeResponse::error(int status, const QString& msg, const QString& code) {
    return json(QJsonObject{{"result", "error"}, {"msg", msg}, {"code", code}}, status);
}

FakeResponse FakeResponse::redirect(const QString& location, int status) {
    FakeResponse response;
    response.status = status;
    response.contentType = "text/plain";
    response.headers.append({"Location", location.toUtf8()});
    return response;
}

// The mutex guards what worker threads and the test share: routes, hooks, records and the hold
// counters. The port is set before the listening thread starts, so workers read it without the
// lock.
struct FakeChatServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;
    QString certificateFile;
    QString privateKeyFile;
    QList<std::function<void()>> listenAgainHooks;
    mutable std::mutex mutex;
    QList<Route> routes;
    FakeGate gate;
    FakeAnswered answered;
    FakeAnswerFilter answerFilter;
    QList<RecordedRequest> requests;
    QList<std::function<void()>> stopHooks;
    std::condition_variable holdEnded;
    quint64 releases = 0;  // counts releaseHeld() calls: a hold ends when it changes
    int held = 0;
    bool stopping = false;

    // False when the server is stopping.
    bool hold() {
        // Counting the waiter and starting to wait happen under one lock, so once heldCount()
        // shows a request, a following releaseHeld() cannot miss it.
        std::unique_lock lock(mutex);
        // The count on entry decides which release ends this hold: entered at 2, it waits for 3. A
        // release made earlier does not let it through.
        const quint64 entered = releases;
        ++held;
        holdEnded.wait(lock, [&] { return stopping || releases != entered; });
        --held;
        return !stopping;
    }

    // Waits that long; false when the server is stopping.
    bool pause(int ms) {
        // A release also notifies this condition, but the predicate looks at stopping alone, so
        // the pause goes on for its full time.
        std::unique_lock lock(mutex);
        return !holdEnded.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
    }

    // Sends the answer's body over and over as one piece until totalBytes is reached, or without
    // end when that is negative. A negative announcedLength means chunked encoding; otherwise that
    // length is announced, whatever is really sent.
    void stream(const FakeResponse& answer, const httplib::Request& request,
                httplib::Response& response) {
        // Sent as it is, so what the client receives is what the test counts.
        const_cast<httplib::Headers&>(request.headers).erase("Accept-Encoding");
        // The library calls the provider after handle() has returned and its answer is gone, so
        // the piece and the running count are shared with the lambda and the rest is copied.
        auto piece = std::make_shared<std::string>(answer.body.toStdString());
        const FakeResponse::Stream stream = *answer.stream;
        auto sent = std::make_shared<qint64>(0);
        const auto provide = [this, piece, stream, sent](size_t, httplib::DataSink& sink) {
            if (stream.totalBytes >= 0 && *sent >= stream.totalBytes) {
                // Short of an announced length, the connection drops.
                if (stream.announcedLength >= 0) return false;
                sink.done();
                return true;
            }
            if (stream.pauseMs > 0 && !pause(stream.pauseMs)) return false;
            // The last piece is shortened to hit the total exactly: a 4-byte body with totalBytes
            // 10 goes out as 4, 4 and 2 bytes.
            size_t length = piece->size();
            if (stream.totalBytes >= 0)
                length = std::min<size_t>(length, static_cast<size_t>(stream.totalBytes - *sent));
            // A client that hung up ends the stream here, which is how an endless one stops before
            // the server does.
            if (!sink.is_writable() || !sink.write(piece->data(), length)) return false;
            *sent += static_cast<qint64>(length);
            return true;
        };
        if (stream.announcedLength < 0) {
            response.set_chunked_content_provider(
                answer.contentType.toStdString(),
                [provide](size_t offset, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        } else {
            response.set_content_provider(
                static_cast<size_t>(stream.announcedLength), answer.contentType.toStdString(),
                [provide](size_t offset, size_t, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        }
    }

    // The library compresses an answer after the handler, as the request's Accept-Encoding
    // allows, and prefers brotli at its slowest setting: seconds for a page of 5,000 messages,
    // which a client sees as a server that sends nothing. Answers go out gzip-compressed, as
    // the chat server sends them. The request object is the library's own, not const.
    static void offerGzipOnly(const httplib::Request& request) {
        auto& headers = const_cast<httplib::Headers&>(request.headers);
        const auto found = headers.find("Accept-Encoding");
        if (found == headers.end()) return;
        // "br, gzip" becomes "gzip"; a request that accepts only other encodings loses the header
        // and gets its answer uncompressed.
        const bool gzip = found->second.find("gzip") != std::string::npos;
        headers.erase(found);
        if (gzip) headers.emplace("Accept-Encoding", "gzip");
    }

    // Runs on the library's worker threads, several at a time, so gates, handlers, filters and
    // hooks may be called concurrently.
    void handle(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded;
        recorded.method = QString::fromStdString(request.method);
        recorded.target = QString::fromStdString(request.target);
        const qsizetype queryStart = recorded.target.indexOf(QLatin1Char('?'));
        recorded.path = queryStart < 0 ? recorded.target : recorded.target.left(queryStart);
        if (queryStart >= 0)
            recorded.query = decodePairs(recorded.target.mid(queryStart + 1).toUtf8());
        for (const auto& [name, value] : request.headers) {
            recorded.headers.append(
                {QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value)});
        }
        recorded.body = QByteArray::fromStdString(request.body);
        for (const auto& [name, file] : request.files) {
            recorded.parts.append({QString::fromStdString(file.name),
                                   QString::fromStdString(file.filename),
                                   QByteArray::fromStdString(file.content_type),
                                   QByteArray::fromStdString(file.content)});
        }
        recorded.port = static_cast<quint16>(port);
        // Routes are matched against the decoded path while the record keeps the raw one: a
        // request for "/a%20b" finds the route "/a b".
        const QString decodedPath = QUrl::fromPercentEncoding(recorded.path.toUtf8());

        // Copied under the lock and called after it is released, so they may call this server's
        // own methods, which take the same mutex, without a deadlock.
        FakeHandler handler;
        FakeGate gateNow;
        FakeAnswered answeredNow;
        FakeAnswerFilter filterNow;
        {
            std::lock_guard lock(mutex);
            requests.append(recorded);
            gateNow = gate;
            answeredNow = answered;
            filterNow = answerFilter;
            // HEAD is answered by the GET handler unless one of its own exists.
            for (const QString& method :
                 {recorded.method,
                  recorded.method == QLatin1String("HEAD") ? QStringLiteral("GET") : QString()}) {
                // Searched from the newest, so registering a route again overrides the earlier
                // one, and a later pattern can override an exact path.
                for (auto it = routes.crbegin(); it != routes.crend() && !handler; ++it) {
                    if (it->method != method) continue;
                    const bool matches = it->pattern.pattern().isEmpty()
                                             ? it->path == decodedPath
                                             : it->pattern.match(decodedPath).hasMatch();
                    if (matches) handler = it->handler;
                }
                if (handler) break;
            }
        }
        // When the gate returns an answer, the handler is not called at all; the request is
        // already recorded by then.
        std::optional<FakeResponse> gated = gateNow ? gateNow(recorded) : std::nullopt;
        FakeResponse answer = gated     ? *gated
                              : handler ? handler(recorded)
                                        : FakeResponse::error(404, QStringLiteral("Not Found"),
                                                              QStringLiteral("BAD_REQUEST"));
        // The filter comes before the hook, so the hook hears the filtered status. It hears it
        // before a hold or delay, thus before the client has the answer.
        if (filterNow) filterNow(recorded, answer);
        if (answeredNow) answeredNow(recorded, answer.status);
        if (answer.held) hold();
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            response.set_header(name.toStdString(), value.toStdString());
        // A streamed answer ignores cutAfter, ranges and the gzip choice below.
        if (answer.stream) {
            stream(answer, request, response);
            return;
        }
        if (answer.cutAfter < 0) {
            // The library cuts the body to the ranges asked for; the status says so.
            if (answer.status == 200 && !request.ranges.empty()) response.status = 206;
            offerGzipOnly(request);
            response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
            return;
        }
        // A provider that stops early makes the server close the connection after the bytes
        // written so far, with the full length already announced.
        auto body = std::make_shared<std::string>(answer.body.toStdString());
        // Limited to the body's size, so a cut beyond the end does not read past it.
        const size_t kept = std::min(static_cast<size_t>(answer.cutAfter), body->size());
        const bool stall = answer.stallAfterCut;
        response.set_content_provider(
            body->size(), answer.contentType.toStdString(),
            [this, body, kept, stall](size_t offset, size_t, httplib::DataSink& sink) {
                // With a 100-byte body cut after 30, the first call writes 30 bytes. Without a
                // stall it returns false and the connection closes; with one, the library calls
                // again at offset 30, which waits in hold() and then writes the other 70.
                if (offset < kept) {
                    sink.write(body->data() + offset, kept - offset);
                    return stall;
                }
                if (!stall || !hold()) return false;
                sink.write(body->data() + offset, body->size() - offset);
                return true;
            });
    }
};

FakeChatServer::FakeChatServer() : FakeChatServer(Options{}) {}

FakeChatServer::FakeChatServer(const Options& options) : d(std::make_unique<Impl>()) {
    // TLS needs both file names; otherwise the server speaks plain HTTP.
    d->tls = !options.certificateFile.isEmpty() && !options.privateKeyFile.isEmpty();
    d->certificateFile = options.certificateFile;
    d->privateKeyFile = options.privateKeyFile;
    listen(options.port);
}

// Returns once the server accepts requests, and throws std::runtime_error when it cannot read the
// certificate or bind the port. Port 0 takes a free one.
void FakeChatServer::listen(quint16 port) {
    if (d->tls) {
        const QByteArray certificate = d->certificateFile.toLocal8Bit();
        const QByteArray key = d->privateKeyFile.toLocal8Bit();
        d->server = std::make_unique<httplib::SSLServer>(certificate.constData(), key.constData());
        if (!d->server->is_valid())
            throw std::runtime_error("the certificate or its key cannot be read");
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    // Every path, line breaks included (a decoded "%0A"), goes to the recording handler.
    static const char* const kAnyPath = R"([\s\S]*)";
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        d->handle(request, response);
    };
    // The library sends HEAD requests to the GET handlers too, so HEAD needs no registration of
    // its own.
    d->server->Get(kAnyPath, handler);
    d->server->Post(kAnyPath, handler);
    d->server->Put(kAnyPath, handler);
    d->server->Patch(kAnyPath, handler);
    d->server->Delete(kAnyPath, handler);
    d->server->Options(kAnyPath, handler);
    // Long polls hold a worker each, and the client keeps connections open: more workers than
    // the default so waiting requests never starve the others.
    d->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    int bound = 0;
    if (port == 0) {
        bound = d->server->bind_to_any_port("127.0.0.1");
    } else if (d->server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        // A null server is what listening() reports as not listening, so a failed bind must not
        // leave one behind.
        d->server.reset();
        throw std::runtime_error("the port cannot be bound");
    }
    // Keeps the port really bound, so baseUrl() is right after asking for port 0 and listenAgain()
    // returns to the same one.
    d->port = bound;
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // stop() is ignored until the loop runs, so a server destroyed at once would never end.
    while (!d->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeChatServer::~FakeChatServer() {
    stopListening();
}

// Does nothing when already stopped. The stop hooks run first, without the lock, while requests
// can still be answered.
void FakeChatServer::stopListening() {
    if (!d->server) return;
    QList<std::function<void()>> hooks;
    {
        std::lock_guard lock(d->mutex);
        hooks = d->stopHooks;
    }
    for (const auto& hook : hooks) hook();
    {
        std::lock_guard lock(d->mutex);
        // Set and announced before the join: a worker waiting in hold() would otherwise never
        // finish, and the join would wait for it forever.
        d->stopping = true;
    }
    d->holdEnded.notify_all();
    d->server->stop();
    if (d->thread.joinable()) d->thread.join();
    // Only after the join, since the listening thread uses the server object until then.
    d->server.reset();
}

void FakeChatServer::listenAgain() {
    if (d->server) return;
    QList<std::function<void()>> hooks;
    {
        std::lock_guard lock(d->mutex);
        // Cleared before listening, or every new hold and pause would end at once.
        d->stopping = false;
        hooks = d->listenAgainHooks;
    }
    // Run before the port opens, so what they reset is ready for the first request.
    for (const auto& hook : hooks) hook();
    listen(static_cast<quint16>(d->port));
}

bool FakeChatServer::listening() const {
    return d->server != nullptr;
}

void FakeChatServer::onListenAgain(std::function<void()> hook) {
    std::lock_guard lock(d->mutex);
    d->listenAgainHooks.append(std::move(hook));
}

quint16 FakeChatServer::port() const {
    return static_cast<quint16>(d->port);
}

QString FakeChatServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(d->tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(d->port);
}

// Replaces the previous gate; an empty one removes it. A request already past the lookup keeps the
// copy it took.
void FakeChatServer::setGate(FakeGate gate) {
    std::lock_guard lock(d->mutex);
    d->gate = std::move(gate);
}

void FakeChatServer::onAnswered(FakeAnswered hook) {
    std::lock_guard lock(d->mutex);
    d->answered = std::move(hook);
}

void FakeChatServer::setAnswerFilter(FakeAnswerFilter filter) {
    std::lock_guard lock(d->mutex);
    d->answerFilter = std::move(filter);
}

void FakeChatServer::on(const QString& method, const QString& path, FakeHandler handler) {
    std::lock_guard lock(d->mutex);
    d->routes.append({method, path, QRegularExpression(), std::move(handler)});
}

void FakeChatServer::on(const QString& method, const QString& path, const FakeResponse& response) {
    on(method, path, [response](const RecordedRequest&) { return response; });
}

// The pattern must match the whole decoded path, without the query: "/messages/\d+" takes
// "/messages/12" but not "/messages/12/x". The dot matches line breaks too.
void FakeChatServer::onPattern(const QString& method, const QString& pattern, FakeHandler handler) {
    std::lock_guard lock(d->mutex);
    d->routes.append({method, QString(),
                      QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                         QRegularExpression::DotMatchesEverythingOption),
                      std::move(handler)});
}

// Registers three GET routes: the file at its path, an API answer at "/api/v1" plus that path
// naming a temporary URL, and the file again at that URL. The token is the path's SHA-1 in hex, so
// the same path gives the same URL each time.
QString FakeChatServer::serveUpload(const QString& path, const FakeResponse& file) {
    static const QString prefix = QStringLiteral("/user_uploads/");
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString temporary = prefix + QStringLiteral("temporary/") + token;
    on("GET", path, file);
    on("GET", QStringLiteral("/api/v1") + path,
       FakeResponse::success(QJsonObject{{"url", temporary}}));
    on("GET", temporary, file);
    return temporary;
}

void FakeChatServer::onStop(std::function<void()> hook) {
    std::lock_guard lock(d->mutex);
    d->stopHooks.append(std::move(hook));
}

// Ends the holds in progress, including answers stalled after a cut; later requests are held anew.
void FakeChatServer::releaseHeld() {
    {
        std::lock_guard lock(d->mutex);
        ++d->releases;
    }
    d->holdEnded.notify_all();
}

int FakeChatServer::heldCount() const {
    std::lock_guard lock(d->mutex);
    return d->held;
}

QList<RecordedRequest> FakeChatServer::requests() const {
    std::lock_guard lock(d->mutex);
    return d->requests;
}

// An empty record when nothing has been recorded, so check requestCount() to tell the two apart.
RecordedRequest FakeChatServer::lastRequest() const {
    std::lock_guard lock(d->mutex);
    return d->requests.isEmpty() ? RecordedRequest{} : d->requests.last();
}

int FakeChatServer::requestCount() const {
    std::lock_guard lock(d->mutex);
    return static_cast<int>(d->requests.size());
}

void FakeChatServer::clearRequests() {
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}
