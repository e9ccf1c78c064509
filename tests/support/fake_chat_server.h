#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One part of a multipart/form-data body, as the server parsed it.
struct RecordedPart {
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray content;
};

// One request as the fake server received it.
struct RecordedRequest {
    QString method;
    QString target;  // the raw request target, as sent (percent-encoding kept)
    QString path;    // the raw path part of the target
    QList<QPair<QString, QString>> query;          // decoded, in order
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;                               // empty for multipart bodies: see parts
    QList<RecordedPart> parts;
    quint16 port = 0;  // the server port that received it

    QByteArray header(const QByteArray& name) const;  // "" when absent
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& key) const;
    // The body read as application/x-www-form-urlencoded, decoded, in order.
    QList<QPair<QString, QString>> form() const;
    QString formValue(const QString& key) const;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;  // wait before answering
    // Sends the headers announcing the whole body, then only this many bytes of it, then drops
    // the connection: an answer cut off mid-way. Negative: the whole body.
    qint64 cutAfter = -1;
    // With cutAfter: instead of dropping the connection after those bytes, waits as `held`
    // does and then sends the rest: a transfer caught part way (its progress shown).
    bool stallAfterCut = false;
    // Waits, before answering, until the test calls releaseHeld() or the server is destroyed:
    // an answer that stays open as long as the test needs (a long-poll, a stalled server).
    bool held = false;
    // Sends the body over and over, each time after `pauseMs`, until `totalBytes` went out
    // (negative: until the client leaves or the server stops): a flood or a trickle. The length
    // announced is `announcedLength`, or none (chunked) when it is negative.
    struct Stream {
        qint64 totalBytes = -1;
        int pauseMs = 0;
        qint64 announcedLength = -1;
    };
    std::optional<Stream> stream = std::nullopt;

    static FakeResponse json(const QJsonValue& value, int status = 200);
    // {"result": "success", "msg": ""} plus the given fields.
    static FakeResponse success(const QJsonObject& fields = {});
    // The server's error body: {"result": "error", "msg": msg, "code": code}.
    static FakeResponse error(int status, const QString& msg, const QString& code = "BAD_REQUEST");
    static FakeResponse redirect(const QString& location, int status = 302);
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;
// Runs before the handlers: an answer it gives goes out instead of theirs.
using FakeGate = std::function<std::optional<FakeResponse>(const RecordedRequest&)>;
// Told of every request once its answer is decided, with the answer's status.
using FakeAnswered = std::function<void(const RecordedRequest&, int status)>;
// Sees every answer (the gate's or a handler's) before it goes out, and may change it.
using FakeAnswerFilter = std::function<void(const RecordedRequest&, FakeResponse&)>;

// The chat server of the tests: an HTTP server on 127.0.0.1 at a free port, inside the test
// process. It records every request and answers from the handlers the tests add; a request no
// handler takes gets the server's 404 error body. A whole 200 answer to a request naming a byte
// range goes out as that range (206), as a file server sends it: media players read so.
class FakeChatServer {
public:
    struct Options {
        // 0: a free port.
        quint16 port = 0;
        // Both set: the server speaks TLS with this certificate and key (PEM files).
        QString certificateFile;
        QString privateKeyFile;
    };

    FakeChatServer();
    // Throws std::runtime_error when the port cannot be bound or the certificate not read.
    explicit FakeChatServer(const Options& options);
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>", or "https://..." with TLS.
    QString baseUrl() const;

    void setGate(FakeGate gate);
    void onAnswered(FakeAnswered hook);
    void setAnswerFilter(FakeAnswerFilter filter);

    // Answers `method` requests whose path (without the query, percent-decoded) equals `path`.
    // A later handler for the same method and path replaces the earlier one.
    void on(const QString& method, const QString& path, FakeHandler handler);
    void on(const QString& method, const QString& path, const FakeResponse& response);
    // Answers `method` requests whose decoded path matches the regular expression.
    void onPattern(const QString& method, const QString& pattern, FakeHandler handler);

    // Serves an upload as the chat server does: at its own path (which the server guards with
    // the account's credentials), through the temporary-address endpoint
    // (GET /api/v1/user_uploads/{realm_id}/{filename}, answering {"url": <temporary path>}), and
    // at that temporary path, which needs none. `path` begins with "/user_uploads/". Returns the
    // temporary path.
    QString serveUpload(const QString& path, const FakeResponse& file);

    // Runs before the server stops (first thing in its destructor, and in stopListening):
    // handlers that wait must be woken there, or stopping would wait for them.
    void onStop(std::function<void()> hook);

    // A server that went down and comes back: stopListening closes the port and every open
    // connection (after the stop hooks ran) and keeps the handlers, the gate and the recorded
    // requests; listenAgain runs the hooks given to onListenAgain, then takes the same port
    // again (std::runtime_error when it cannot). Either does nothing when already so.
    void stopListening();
    void listenAgain();
    bool listening() const;
    void onListenAgain(std::function<void()> hook);

    // Lets the answers held now go out; later ones are held again.
    void releaseHeld();
    // Answers waiting in a hold now.
    int heldCount() const;

    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    int requestCount() const;
    void clearRequests();

private:
    // Binds the port (0: any free one) and starts answering on it.
    void listen(quint16 port);

    struct Impl;
    std::unique_ptr<Impl> d;
};
