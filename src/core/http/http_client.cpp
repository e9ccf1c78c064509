#include "core/http/http_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <QCoroSignal>

#include "core/http/cancel_token.h"
#include "core/http/origin.h"

Q_LOGGING_CATEGORY(lcHttp, "corvalund.http", QtWarningMsg)

namespace {
constexpr int kMaxRedirects = 5;
// The most an answer's bytes wait in the reply before they are taken: the transport reads no
// further ahead, so a flood from the server waits in the socket, not in memory.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Stores nothing and offers nothing: cookies travel only in the header the interceptors build.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

struct EncodedBody {
    QByteArray data;
    QByteArray contentType;
};

EncodedBody encodeBody(const RequestBody& body) {
    if (const auto* form = std::get_if<FormBody>(&body)) {
        QByteArray data;
        for (const auto& [key, value] : form->fields) {
            if (!data.isEmpty()) data += '&';
            data += percentEncode(key) + '=' + percentEncode(value);
        }
        return {data, "application/x-www-form-urlencoded"};
    }
    if (const auto* json = std::get_if<JsonBody>(&body)) {
        const QJsonDocument document = json->json.isArray() ? QJsonDocument(json->json.toArray())
                                                            : QJsonDocument(json->json.toObject());
        return {document.toJson(QJsonDocument::Compact), "application/json"};
    }
    if (const auto* bytes = std::get_if<BytesBody>(&body)) return {bytes->data, bytes->contentType};
    return {};
}

QHttpMultiPart* buildMultipart(const MultipartBody& body, const HttpRequest& request) {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartFile& file : body.parts) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                .arg(dispositionFileName(file.fieldName), dispositionFileName(file.fileName)));
        part.setHeader(
            QNetworkRequest::ContentTypeHeader,
            file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType);
        if (file.filePath.isEmpty()) {
            part.setBody(file.data);
        } else {
            auto* device = new QFile(file.filePath, multipart);
            if (!device->open(QIODevice::ReadOnly)) {
                const QString reason = device->errorString();
                delete multipart;
                throw HttpError(HttpError::Kind::unknown,
                                QStringLiteral("Cannot read %1: %2").arg(file.fileName, reason),
                                request);
            }
            part.setBodyDevice(device);
        }
        multipart->append(part);
    }
    return multipart;
}

// Whether the reply failed in transit, not merely by its status (Qt makes an error of its own
// out of a status of 400 or more): then whatever arrived is not the whole answer.
bool failedInTransit(QNetworkReply::NetworkError error, int status) {
    if (error == QNetworkReply::NoError) return false;
    if (error >= QNetworkReply::ConnectionRefusedError &&
        error <= QNetworkReply::UnknownNetworkError)
        return true;
    return status < 400;
}

HttpError clientClosed(const HttpRequest& request) {
    return HttpError(HttpError::Kind::cancel,
                     QStringLiteral("The request was cancelled: its client was closed"), request);
}

// The credentials and the Referer, which names the organization they belong to.
bool isCredentialHeader(const QByteArray& name) {
    for (const char* credential :
         {"authorization", "cookie", "x-csrftoken", "proxy-authorization", "referer"}) {
        if (name.compare(credential, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
}  // namespace

// One transfer's wait for its answer. It lives in the transfer's own frame, not with the reply
// in the manager, so the wait can still end when the client, manager and reply are destroyed.
class PendingTransfer : public QObject {
    Q_OBJECT
public:
    bool clientGone = false;

    void end() {
        if (m_ended) return;
        m_ended = true;
        Q_EMIT ended();
    }

Q_SIGNALS:
    void ended();

private:
    bool m_ended = false;
};

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_manager(new QNetworkAccessManager(this)) {
    m_manager->setCookieJar(new NoCookieJar(m_manager));
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() {
    // The waits resume on a later turn of the event loop (queued), never inside this destructor,
    // and then touch nothing of this client.
    const auto pending = std::exchange(m_pending, {});
    for (PendingTransfer* transfer : pending) {
        transfer->clientGone = true;
        transfer->end();
    }
}

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    if (request.baseUrl.isEmpty()) request.baseUrl = m_options.baseUrl;
    for (const auto& [name, value] : m_options.headers) {
        if (!request.hasHeader(name)) request.headers.append({name, value});
    }
    // The chain is copied so an interceptor added meanwhile does not shift a running request.
    const auto chain = m_interceptors;
    const QPointer<HttpClient> self(this);
    for (const auto& interceptor : chain) co_await interceptor->onRequest(request);
    if (!self) throw clientClosed(request);

    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await transport(request);
        for (const auto& interceptor : chain) co_await interceptor->onResponse(response);
        co_return response;
    } catch (HttpError& error) {
        failure.emplace(std::move(error));
    }
    for (const auto& interceptor : chain) co_await interceptor->onError(*failure);
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::transport(const HttpRequest& request) {
    if (request.cancelToken && request.cancelToken->isCancelled())
        throw HttpError(HttpError::Kind::cancel, QStringLiteral("The request was cancelled"),
                        request);

    const EncodedBody encoded = encodeBody(request.body);
    auto headers = request.headers;
    if (!encoded.contentType.isEmpty() && !request.hasHeader("Content-Type"))
        headers.append({"Content-Type", encoded.contentType});

    QUrl url = request.url();
    const QUrl first = url;
    QByteArray method = request.method.toUpper();
    QByteArray body = encoded.data;
    bool credentialsLeftBehind = false;
    for (int hop = 0;; ++hop) {
        HttpResponse response = co_await transfer(request, url, method, body, headers);
        response.credentialsLeftBehind = credentialsLeftBehind;
        const QByteArray location = response.header("Location");
        const bool redirect = m_options.followRedirects && response.status >= 300 &&
                              response.status < 400 && response.status != 304 &&
                              !location.isEmpty() &&
                              !std::holds_alternative<MultipartBody>(request.body);
        if (!redirect) {
            const int lastSuccess = m_options.followRedirects ? 299 : 399;
            if (response.status < 200 || response.status > lastSuccess) {
                throw HttpError(
                    HttpError::Kind::badResponse,
                    QStringLiteral("The server answered with status %1").arg(response.status),
                    request, std::move(response));
            }
            co_return response;
        }
        if (hop == kMaxRedirects) {
            throw HttpError(HttpError::Kind::badResponse, QStringLiteral("Too many redirects"),
                            request, std::move(response));
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        // 303, and 301/302 after anything but GET or HEAD, continue as a GET without a body.
        if (response.status == 303 || ((response.status == 301 || response.status == 302) &&
                                       method != "GET" && method != "HEAD")) {
            if (method != "HEAD") method = "GET";
            body.clear();
            headers.removeIf([](const auto& h) {
                return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
        const bool sameOriginHop = sameOrigin(next, url);
        // The others repeat the request as it was: its body (a password, a message) goes only
        // where it was sent.
        if (!sameOriginHop && !body.isEmpty()) {
            throw HttpError(HttpError::Kind::badResponse,
                            QStringLiteral("Redirect to another origin refused: it would "
                                           "send the request's body there"),
                            request, std::move(response));
        }
        if (!sameOriginHop ||
            (request.credentialsMayFollow && !request.credentialsMayFollow(next))) {
            const qsizetype before = headers.size();
            headers.removeIf([](const auto& h) { return isCredentialHeader(h.first); });
            credentialsLeftBehind = credentialsLeftBehind || headers.size() != before;
        }
        if (!m_options.foreignUserAgent.isEmpty()) {
            headers.removeIf([](const auto& h) {
                return h.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
            });
            const QByteArray agent =
                sameOrigin(next, first) ? request.header("User-Agent") : m_options.foreignUserAgent;
            if (!agent.isEmpty()) headers.append({"User-Agent", agent});
        }
        url = next;
    }
}

QCoro::Task<HttpResponse> HttpClient::transfer(
    const HttpRequest& request, const QUrl& url, const QByteArray& method, const QByteArray& body,
    const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                                QNetworkRequest::Manual);
    for (const auto& [name, value] : headers) networkRequest.setRawHeader(name, value);

    QNetworkReply* reply = nullptr;
    if (const auto* multipart = std::get_if<MultipartBody>(&request.body)) {
        QHttpMultiPart* parts = buildMultipart(*multipart, request);
        reply = m_manager->sendCustomRequest(networkRequest, method, parts);
        parts->setParent(reply);
    } else if (method == "HEAD") {
        reply = m_manager->head(networkRequest);
    } else {
        reply = m_manager->sendCustomRequest(networkRequest, method, body);
    }

    bool cancelled = false;
    bool timedOut = false;
    bool deadlinePassed = false;
    bool tooLarge = false;
    bool writeFailed = false;
    // The receive time-out bounds each wait for bytes; the connect time-out, when set, bounds
    // the first wait instead.
    const auto receive = request.receiveTimeout ? request.receiveTimeout : m_options.receiveTimeout;
    const auto first = m_options.connectTimeout ? m_options.connectTimeout : receive;
    const auto deadline = request.deadline ? request.deadline : m_options.deadline;
    const bool hasDeadline = deadline && deadline->count() > 0;
    const qint64 maxBytes = request.maxAnswerBytes.value_or(m_options.maxAnswerBytes);
    // A sink takes only a successful answer, decided once its status is known; anything else
    // (a redirect, an error body) is read into memory under the client's own bound.
    const QPointer<QIODevice> sink = request.bodySink;
    bool statusKnown = false;
    bool sinking = false;
    qint64 sunk = 0;
    const qint64 memoryMaxBytes = sink ? m_options.maxAnswerBytes : maxBytes;
    const auto learnStatus = [&] {
        if (statusKnown) return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        statusKnown = true;
        sinking = sink && status.toInt() >= 200 && status.toInt() < 300;
    };
    const auto limit = [&] { return sinking ? maxBytes : memoryMaxBytes; };
    QTimer idle;
    idle.setSingleShot(true);
    const auto rearm = [&] {
        if (receive)
            idle.start(*receive);
        else
            idle.stop();
    };
    // Bytes re-arm the receive time-out; only this one bounds a body that trickles in for ever.
    QTimer whole;
    whole.setSingleShot(true);
    PendingTransfer pending;
    // A cancelled or timed-out transfer stops waiting without aborting the reply: Qt 6.4
    // warns when a reply it has already failed (its error still queued) is aborted. Deleting
    // the reply, below, ends its transfer. Queued so this frame is not resumed (and its timer
    // destroyed) inside the timer's or the token's own signal.
    const auto giveUpSoon = [reply, waiting = QPointer<PendingTransfer>(&pending)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [reply = QPointer<QNetworkReply>(reply), waiting] {
                if (reply && waiting && !reply->isFinished()) waiting->end();
            },
            Qt::QueuedConnection);
    };
    const auto givenUp = [&] {
        return cancelled || timedOut || deadlinePassed || tooLarge || writeFailed;
    };
    QObject::connect(&idle, &QTimer::timeout, reply, [&] {
        timedOut = true;
        giveUpSoon();
    });
    QObject::connect(&whole, &QTimer::timeout, reply, [&] {
        deadlinePassed = true;
        giveUpSoon();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64 total) {
        rearm();
        // The deadline is the answer's: it runs from the last byte of the body sent, so a long
        // upload is bounded by the receive time-out alone.
        if (hasDeadline && total > 0 && !givenUp()) whole.start(*deadline);
        if (request.onSendProgress && total > 0) request.onSendProgress(sent, total);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64 received, qint64 total) {
                         rearm();
                         // A sink's progress is told as its bytes are written.
                         if (request.onReceiveProgress && !sink)
                             request.onReceiveProgress(received, total);
                     });
    // The body is taken as it arrives, so its size is known at every step and the transfer ends
    // as soon as it passes the bound; the reply's own buffer stays small.
    QByteArray received;
    const auto refuse = [&] {
        tooLarge = true;
        received = QByteArray();
        giveUpSoon();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        rearm();
        learnStatus();
        // Set again now that the transfer is under way: set only before, it may not reach the
        // network thread, which then reads as fast as the server sends.
        reply->setReadBufferSize(kReadBufferBytes);
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid() || givenUp()) return;
        if (announced.toLongLong() > limit())
            refuse();
        else if (!sinking && announced.toLongLong() > received.size())
            received.reserve(announced.toLongLong());
    });
    const auto take = [&] {
        if (givenUp()) return;
        learnStatus();
        if (!sinking) {
            received += reply->readAll();
            if (received.size() > limit()) refuse();
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (sunk + chunk.size() > limit()) {
            refuse();
        } else if (!sink || sink->write(chunk) != chunk.size()) {
            writeFailed = true;
            giveUpSoon();
        } else if (!chunk.isEmpty()) {
            sunk += chunk.size();
            // Told for every piece: the reply's own progress signal skips pieces that arrive
            // within 100 ms of the last, so a transfer that stalls would show too little.
            if (request.onReceiveProgress) {
                const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
                request.onReceiveProgress(sunk, announced.isValid() ? announced.toLongLong() : -1);
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    reply->setReadBufferSize(kReadBufferBytes);
    QMetaObject::Connection onCancel;
    if (request.cancelToken) {
        onCancel = QObject::connect(request.cancelToken.get(), &CancelToken::cancelled, reply, [&] {
            cancelled = true;
            giveUpSoon();
        });
    }
    if (first) idle.start(*first);
    if (hasDeadline) whole.start(*deadline);

    QObject::connect(reply, &QNetworkReply::finished, &pending, &PendingTransfer::end);
    m_pending.insert(&pending);
    const auto unregister = qScopeGuard([this, &pending] {
        if (!pending.clientGone) m_pending.remove(&pending);
    });
    if (!reply->isFinished()) co_await qCoro(&pending, &PendingTransfer::ended);
    // The manager took the reply with it: neither may be touched.
    if (pending.clientGone) throw clientClosed(request);
    idle.stop();
    whole.stop();
    QObject::disconnect(onCancel);
    // What a finished reply still holds.
    if (reply->isFinished()) take();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();

    if (cancelled)
        throw HttpError(HttpError::Kind::cancel, QStringLiteral("The request was cancelled"),
                        request);
    if (tooLarge) {
        throw HttpError(HttpError::Kind::tooLarge,
                        QStringLiteral("The answer is larger than %1 bytes: refused").arg(limit()),
                        request);
    }
    if (writeFailed) {
        throw HttpError(HttpError::Kind::unknown,
                        QStringLiteral("The answer could not be written: %1")
                            .arg(sink ? sink->errorString() : QStringLiteral("its file is gone")),
                        request);
    }
    if (deadlinePassed) {
        throw HttpError(HttpError::Kind::deadline,
                        QStringLiteral("The answer did not arrive whole within %1 s")
                            .arg(whole.interval() / 1000.0),
                        request);
    }
    if (timedOut) {
        throw HttpError(HttpError::Kind::receiveTimeout,
                        QStringLiteral("No answer within %1 ms").arg(idle.interval()), request);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status followed by a failure is an answer cut off part-way: as good as none.
    if (!status.isValid() || failedInTransit(reply->error(), status.toInt())) {
        HttpError failure(HttpError::Kind::connection, reply->errorString(), request);
        failure.setNetworkError(reply->error());
        throw failure;
    }
    HttpResponse response;
    response.status = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.append({name, value});
    response.body = std::move(received);
    response.url = url;
    response.request = request;
    co_return response;
}

#include "http_client.moc"
