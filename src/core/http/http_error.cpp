/*
 * Builds the error that a failed request throws, with its readable text prepared once at
 * construction, and reads a JSON object out of the answer it may carry.
 */
#include "core/http/http_error.h"

#include <QJsonDocument>

// The text is built from the members because the parameters have already been moved from.
HttpError::HttpError(Kind kind, QString message, HttpRequest request,
                     std::optional<HttpResponse> response)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_request(std::move(request))
    , m_response(std::move(response)) {
    // The address is left out of what(): its query may hold values the log masks.
    m_what = (kindName(m_kind) + QStringLiteral(": ") + m_message).toUtf8();
    // With an answer of status 404 the text ends in " (HTTP 404)"; without an answer nothing is
    // added.
    if (m_response) m_what += " (HTTP " + QByteArray::number(m_response->status) + ')';
}

// An absent or empty body, malformed JSON and a top-level array all give nullopt, so callers need
// no parse check of their own.
std::optional<QJsonObject> HttpError::jsonObjectBody() const {
    if (!m_response || m_response->body.isEmpty()) return std::nullopt;
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(m_response->body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

QString kindName(HttpError::Kind kind) {
    switch (kind) {
        case HttpError::Kind::badResponse:
            return QStringLiteral("bad response");
        case HttpError::Kind::cancel:
            return QStringLiteral("cancelled");
        case HttpError::Kind::receiveTimeout:
            return QStringLiteral("receive time-out");
        case HttpError::Kind::deadline:
            return QStringLiteral("deadline passed");
        case HttpError::Kind::tooLarge:
            return QStringLiteral("answer too large");
        case HttpError::Kind::connection:
            return QStringLiteral("connection error");
        case HttpError::Kind::unknown:
            return QStringLiteral("request failed");
    }
    // Reached only by a value outside the enumerators; it yields a null string.
    return {};
}
