/*
 * Shared helpers for the credential interceptors: cookie assembly, reads of the store, and marks
 * kept in request.extra. On the way out an interceptor calls readCredential and then
 * markCredential. After a 401, credentialOf names the server and sentCredentialsStillStored
 * compares the marks with the store.
 */
#include "core/http_interceptors/credential_marks.h"

#include "core/http/http_error.h"
#include "core/http_interceptors/token_reader.h"
#include "core/utils/async_guard.h"

#include <QCryptographicHash>
#include <QSet>
#include <QStringList>

QByteArray mergeCookies(const QStringList& parts) {
    QStringList out;
    QSet<QString> seen;
    // Joining before splitting lets one part hold several cookies: "a=1; b=2" and "b=2" give "a=1;
    // b=2". Whole pairs are compared, so "b=2" and "b=3" would both stay.
    for (const QString& piece : parts.join(QStringLiteral("; ")).split(QLatin1Char(';'))) {
        const QString cookie = piece.trimmed();
        if (cookie.isEmpty() || seen.contains(cookie)) continue;
        seen.insert(cookie);
        out.append(cookie);
    }
    return out.join(QStringLiteral("; ")).toUtf8();
}

QStringList baseCookies(const HttpRequest& request) {
    QStringList cookies;
    const QString current = QString::fromUtf8(request.header("Cookie")).trimmed();
    if (!current.isEmpty()) cookies.append(current);
    cookies.append(QStringLiteral("django_language=ru"));
    return cookies;
}

namespace {
QString digestKey(CredentialKind kind) {
    // One key per kind, such as "credentialDigest.0" for the token, so the marks of several
    // interceptors coexist on one request.
    return QStringLiteral("credentialDigest.%1").arg(static_cast<int>(kind));
}
}  // namespace

void markCredential(HttpRequest& request, const QString& baseUrl, CredentialKind kind,
                    const QString& value) {
    // There is a single server entry and the last call wins, so all kinds marked on one request
    // must belong to the same server.
    request.extra.insert(QStringLiteral("credentialBaseUrl"), baseUrl);
    request.extra.insert(digestKey(kind), credentialDigest(value));
}

QString credentialOf(const HttpRequest& request) {
    return request.extra.value(QStringLiteral("credentialBaseUrl")).toString();
}

QByteArray sentCredentialDigest(const HttpRequest& request, CredentialKind kind) {
    return request.extra.value(digestKey(kind)).toByteArray();
}

QByteArray credentialDigest(const QString& value) {
    return QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256);
}

QCoro::Task<std::optional<QString>> readCredential(QCoro::Task<std::optional<QString>> read,
                                                   const HttpRequest& request, const char* where) {
    try {
        co_return co_await read;
    } catch (...) {
        inspectError(std::current_exception(), where);
    }
    throw HttpError(HttpError::Kind::unknown,
                    QStringLiteral("The stored credentials could not be read"), request);
}

// The parameters are taken by value because the coroutine frame must own them while it is
// suspended on the store.
QCoro::Task<bool> sentCredentialsStillStored(std::shared_ptr<TokenReader> storage,
                                             HttpRequest request, QString server) {
    try {
        const std::pair<CredentialKind,
                        QCoro::Task<std::optional<QString>> (TokenReader::*)(QString)>
            reads[] = {{CredentialKind::token, &TokenReader::getToken},
                       {CredentialKind::sessionId, &TokenReader::getSessionId},
                       {CredentialKind::csrfToken, &TokenReader::getCsrftoken}};
        for (const auto& [kind, read] : reads) {
            const QByteArray sent = sentCredentialDigest(request, kind);
            // No digest means that kind was not sent, so a value stored for it since then does not
            // matter.
            if (sent.isEmpty()) continue;
            const auto stored = co_await ((*storage).*read)(server);
            // A deleted value counts as changed, and one mismatch among the kinds sent is enough
            // to answer false.
            if (!stored || credentialDigest(*stored) != sent) co_return false;
        }
    } catch (...) {
        // Unreadable now: the rejection itself is the better evidence.
        inspectError(std::current_exception(), "sentCredentialsStillStored");
    }
    co_return true;
}
