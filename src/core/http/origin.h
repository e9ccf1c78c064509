#pragma once

#include <QString>
#include <QUrl>

// Scheme, host and port of two addresses agree (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

// https, or plain http to a loopback host: the transports trusted with credentials and code.
bool isTrustedTransport(const QUrl& url);

// Whether the credentials of the server at `serverBaseUrl` may go with a request to `target`:
// only to that server's own origin, and only over https unless the host is a loopback address.
bool credentialsAllowed(const QUrl& target, const QString& serverBaseUrl);
