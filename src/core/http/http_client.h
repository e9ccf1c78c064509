#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QSet>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "core/http/http_error.h"
#include "core/http/http_response.h"
#include "core/http/interceptor.h"

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

// JSON answers are read whole into memory: a generous bound on what one may take.
inline constexpr qint64 kMaxJsonAnswerBytes = 64LL * 1024 * 1024;
// However the bytes trickle in, an answer ends within this time unless its request says otherwise.
inline constexpr std::chrono::milliseconds kDefaultDeadline = std::chrono::minutes(2);

struct HttpClientOptions {
    // Used by requests that bring no base address of their own.
    QString baseUrl;
    // Added to every request that does not set the header itself.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Longest wait for the next bytes of an answer (none: wait as long as the transport does).
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Longest wait for an answer to start arriving after sending began.
    std::optional<std::chrono::milliseconds> connectTimeout;
    // Longest wait for the whole answer once the request is sent, however steadily bytes come
    // (none: no bound).
    std::optional<std::chrono::milliseconds> deadline = kDefaultDeadline;
    // Largest answer body accepted: a longer one, by its Content-Length or as it arrives, ends
    // the transfer and fails the request (HttpError::Kind::tooLarge).
    qint64 maxAnswerBytes = kMaxJsonAnswerBytes;
    // Off: a 3xx answer is handed back as it is (a success), its Location not followed.
    bool followRedirects = true;
    // Sent as the User-Agent, in place of the request's own, to any origin a redirect leads to
    // other than the one the request was sent to; empty: the request's own.
    QByteArray foreignUserAgent;
};

// A User-Agent that names no program nor version: the one the transport itself would send.
inline constexpr auto kGenericUserAgent = "Mozilla/5.0";

class PendingTransfer;

// The HTTP client under every REST client: runs a request through its interceptors, sends it
// with QNetworkAccessManager and hands back the answer or throws HttpError. It keeps no cookies
// (the cookie interceptors build the header) and follows redirects itself, at most five, never
// carrying credentials (nor the Referer that goes with them) to another origin or where the
// request's credentialsMayFollow turns them down, nor a body to another origin. Requests still
// under way when the client is destroyed end with a cancellation.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(HttpClientOptions options = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    HttpClientOptions& options() { return m_options; }
    const HttpClientOptions& options() const { return m_options; }
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return m_interceptors; }

    // Sends the request; a status outside 2xx throws HttpError with the answer.
    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    QCoro::Task<HttpResponse> transport(const HttpRequest& request);
    QCoro::Task<HttpResponse> transfer(const HttpRequest& request, const QUrl& url,
                                       const QByteArray& method, const QByteArray& body,
                                       const QList<QPair<QByteArray, QByteArray>>& headers);

    HttpClientOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    QNetworkAccessManager* m_manager;
    QSet<PendingTransfer*> m_pending;
};
