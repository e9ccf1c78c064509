/*
 * Writes one log entry per request, answer and failure, with credentials masked. Each handler
 * first calls heldBy to collect the secret values the request carried, then passes that list to
 * the masking functions for the address, body, headers or message. This lets a secret be
 * recognized by its value where the server repeats it. Exceptions raised while recording are
 * swallowed, so the request goes on.
 */
#include "core/http_interceptors/request_logger.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/utils/app_logger.h"
#include "core/utils/secret_mask.h"

namespace {
// Gives the method in capitals and the masked address, the title shared by all three kinds of
// entry.
QString titleOf(const HttpRequest& request, const QUrl& url, const QStringList& held) {
    return QString::fromLatin1(request.method.toUpper()) + QLatin1Char(' ') + maskUrl(url, held);
}

// The credential an Authorization header carries: the whole value, its part after the scheme
// and, for Basic, the "email:key" pair and the key.
void addAuthorization(QStringList& values, const QByteArray& header) {
    // For Basic with the encoded pair "user:key" the list gains four values: the whole header, the
    // encoded part, "user:key" and "key". Another scheme stops after the first two, as does Basic
    // with invalid Base64.
    const QString value = QString::fromLatin1(header).trimmed();
    values.append(value);
    const qsizetype space = value.indexOf(QLatin1Char(' '));
    if (space < 0) return;
    const QString credential = value.mid(space + 1).trimmed();
    values.append(credential);
    if (!value.startsWith(QLatin1String("basic "), Qt::CaseInsensitive)) return;
    const auto decoded = QByteArray::fromBase64Encoding(credential.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return;
    const QString pair = QString::fromUtf8(*decoded);
    values.append(pair);
    const qsizetype colon = pair.indexOf(QLatin1Char(':'));
    // Splitting at the first colon keeps a key that itself contains colons whole.
    if (colon >= 0) values.append(pair.mid(colon + 1));
}

// Every credential value the request carried: in its headers, its cookies, its query and its
// form or JSON body under a secret's name. The answer may echo any of them under another name.
QStringList heldBy(const HttpRequest& request) {
    QStringList values;
    for (const auto& [name, value] : request.headers) {
        // HTTP header names are case-insensitive, so "authorization" must match as well.
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 ||
            name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0) {
            addAuthorization(values, value);
        } else if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& piece : value.split(';')) {
                const qsizetype eq = piece.indexOf('=');
                // eq > 0 skips pieces without "=" or without a name. Only the first "=" separates,
                // so a value of "ab=c" is kept whole, and trimming the name removes the space
                // after each ";".
                if (eq > 0 && isSecretName(QString::fromLatin1(piece.left(eq).trimmed())))
                    values.append(QString::fromLatin1(piece.mid(eq + 1).trimmed()));
            }
        } else if (isSecretName(QString::fromLatin1(name))) {
            values.append(QString::fromLatin1(value).trimmed());
        }
    }
    for (const auto& [key, value] : request.query) {
        // Only text alternatives can hold a secret here; a query value of another type, such as an
        // enumeration member, is passed over.
        if (const auto* text = std::get_if<QString>(&value); text && isSecretName(key))
            values.append(*text);
    }
    if (const auto* form = std::get_if<FormBody>(&request.body)) {
        for (const auto& [key, value] : form->fields) {
            if (isSecretName(key)) values.append(value);
        }
    } else if (const auto* json = std::get_if<JsonBody>(&request.body)) {
        // toObject() yields an empty object for a body that is not a JSON object, so the loop then
        // adds nothing.
        const QJsonObject object = json->json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isSecretName(it.key()) && it.value().isString())
                values.append(it.value().toString());
        }
    }
    return heldSecrets(std::move(values));
}
}  // namespace

RequestLogger::RequestLogger(std::shared_ptr<AppLogger> logger) : m_logger(std::move(logger)) {}

QCoro::Task<> RequestLogger::onRequest(HttpRequest& request) {
    try {
        const QUrl url = request.url();
        const QStringList held = heldBy(request);
        m_logger->add({{},
                       AppLogger::Kind::request,
                       titleOf(request, url, held),
                       {},
                       maskUrl(url, held),
                       {}});
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> RequestLogger::onResponse(HttpResponse& response) {
    try {
        // The request stored in the response is the one that was sent, so its headers include what
        // the interceptors added.
        const QStringList held = heldBy(response.request);
        const QString body = maskBody(response.body, 8000, held);
        // The status is substituted before the body, so a "%1" inside the body stays plain text
        // instead of being taken for a placeholder.
        m_logger->add({{},
                       AppLogger::Kind::response,
                       titleOf(response.request, response.url, held),
                       QStringLiteral("Status: %1\n%2").arg(response.status).arg(body),
                       maskUrl(response.url, held),
                       body});
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> RequestLogger::onError(HttpError& error) {
    try {
        const auto& response = error.response();
        const QStringList held = heldBy(error.request());
        // After a redirect the answering address can differ from the one requested, so the
        // response's is preferred; a failure without any response falls back to the request's.
        const QUrl url = response ? response->url : error.request().url();
        QString text = QStringLiteral("Status: %1\nError: %2")
                           .arg(error.status())
                           .arg(maskText(error.message(), held));
        // Headers exist only when the server answered; a connection failure is logged with status
        // and message alone.
        if (response) {
            text += QStringLiteral("\nHeaders: ") +
                    QString::fromUtf8(QJsonDocument(maskHeaders(response->headers, held)).toJson());
        }
        m_logger->add({{},
                       AppLogger::Kind::error,
                       titleOf(error.request(), url, held),
                       text,
                       maskUrl(url, held),
                       {}});
    } catch (...) {
    }
    co_return;
}
