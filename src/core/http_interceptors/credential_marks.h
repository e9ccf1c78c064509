#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/http/http_request.h"

class TokenReader;

// The credential interceptors note on the request which server's credential it carries, and a
// digest of each value sent, so the reaction to a 401 knows whom it concerns and whether the
// rejected credential is still the stored one.
enum class CredentialKind { token, sessionId, csrfToken };

void markCredential(HttpRequest& request, const QString& baseUrl, CredentialKind kind,
                    const QString& value);
// The server whose credential the request carried, "" when none.
QString credentialOf(const HttpRequest& request);
// The digest of the value of that kind the request carried, empty when it carried none.
QByteArray sentCredentialDigest(const HttpRequest& request, CredentialKind kind);
QByteArray credentialDigest(const QString& value);

// Joins cookie lists: split at ";", trim, drop empty and exact repeats, keep first-seen order.
QByteArray mergeCookies(const QStringList& parts);

// The request's current Cookie header and "django_language=ru", the start of both cookie lists.
QStringList baseCookies(const HttpRequest& request);

// Awaits one read of the credential store. A failed read fails the request: sent without its
// credential, it would come back rejected and sign the user out.
QCoro::Task<std::optional<QString>> readCredential(QCoro::Task<std::optional<QString>> read,
                                                   const HttpRequest& request, const char* where);

// Whether every credential the request carried is still the one stored for the server: a
// rejection of a credential deleted or replaced meanwhile concerns nobody.
QCoro::Task<bool> sentCredentialsStillStored(std::shared_ptr<TokenReader> storage,
                                             HttpRequest request, QString server);
