#pragma once

#include <QString>
#include <QUrl>

// The address's port, or its scheme's default (443 for https, 80 for http, -1 for others).
int effectivePort(const QUrl& url);

// Scheme, host and port of two addresses agree (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

// https, or plain http to a loopback host: the transports trusted with credentials and code.
bool isTrustedTransport(const QUrl& url);

// Whether the credentials of the server at `serverBaseUrl` may go with a request to `target`:
// only to that server's own origin, and only over https unless the host is a loopback address.
bool credentialsAllowed(const QUrl& target, const QString& serverBaseUrl);

// Whether a media fetch to `target` may carry the server's credentials: credentialsAllowed, and
// a path under the server's own uploads ("/user_uploads/...") that cannot be read as any other
// path once decoded: no "." or ".." segment, no empty segment, no backslash, no encoded slash.
// Links in messages come from other people; one crafted to reach another server path would
// send the credential there, and a rejection there would sign the user out.
bool uploadCredentialsAllowed(const QUrl& target, const QString& serverBaseUrl);
