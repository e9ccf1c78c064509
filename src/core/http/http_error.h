#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

#include "core/http/http_response.h"

// A request that did not end with a 2xx answer.
class HttpError : public std::exception {
public:
    enum class Kind {
        badResponse,     // the server answered with a status outside 2xx, or an interceptor refused
        cancel,          // the caller cancelled
        receiveTimeout,  // no bytes arrived within the receive time-out
        deadline,        // the whole answer did not arrive within the request's deadline
        tooLarge,        // the answer is larger than the request accepts
        connection,      // no answer: refused, unreachable, TLS failure, dropped
        unknown,  // failed locally: before it was sent (a read failed, an interceptor threw),
                  // or writing the answer out failed
    };

    HttpError(Kind kind, QString message, HttpRequest request,
              std::optional<HttpResponse> response = std::nullopt);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const HttpRequest& request() const { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    // The answer's status, or 0 when there was no answer.
    int status() const { return m_response ? m_response->status : 0; }
    // The answer's body when it is a JSON object (the server's error body), else nothing.
    std::optional<QJsonObject> jsonObjectBody() const;
    // For a connection error: the network layer's code of what failed
    // (QNetworkReply::NetworkError: host not found, refused, TLS handshake...), else 0.
    int networkError() const { return m_networkError; }
    void setNetworkError(int code) { m_networkError = code; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    HttpRequest m_request;
    std::optional<HttpResponse> m_response;
    QByteArray m_what;
    int m_networkError = 0;
};

QString kindName(HttpError::Kind kind);
