/*
 * Decides whether the server's credentials may go to an address, in steps that get stricter.
 * uploadCredentialsAllowed() builds on credentialsAllowed(), which needs both sameOrigin() and
 * isTrustedTransport(), and then checks the path. No state is kept between calls, so callers must
 * ask again for each new address.
 */
#include "core/http/origin.h"

#include <QHostAddress>

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
}

namespace {
bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
}  // namespace

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(a) == effectivePort(b);
}

bool isTrustedTransport(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") ||
            (scheme == QLatin1String("http") && isLoopback(url.host())));
}

bool credentialsAllowed(const QUrl& target, const QString& serverBaseUrl) {
    if (serverBaseUrl.isEmpty()) return false;
    const QUrl server(serverBaseUrl);
    return sameOrigin(target, server) && isTrustedTransport(target);
}

bool uploadCredentialsAllowed(const QUrl& target, const QString& serverBaseUrl) {
    if (!credentialsAllowed(target, serverBaseUrl)) return false;
    const QString encoded = target.path(QUrl::FullyEncoded);
    // A slash or backslash spelled as an escape is a separator to some servers and not others.
    if (encoded.contains(QLatin1String("%2f"), Qt::CaseInsensitive) ||
        encoded.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return false;
    // Decoding comes before the segment test, so a ".." spelled "%2e%2e" is refused too.
    const QString path = QUrl::fromPercentEncoding(encoded.toUtf8());
    static const QString prefix = QStringLiteral("/user_uploads/");
    if (!path.startsWith(prefix) || path.contains(QLatin1Char('\\'))) return false;
    // The bare prefix leaves one empty segment, and a trailing slash adds one, so both are
    // refused.
    const QStringList segments = path.mid(prefix.size()).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}
