#include "core/http/unasked_fetch.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <array>

#include "core/http/origin.h"

namespace {
bool inNetwork(quint32 address, quint32 network, int bits) {
    return (address >> (32 - bits)) == (network >> (32 - bits));
}

bool isLocalIpv4(quint32 a) {
    return inNetwork(a, 0x00000000, 8)      // "this network", 0.0.0.0 among it
           || inNetwork(a, 0x0A000000, 8)   // private
           || inNetwork(a, 0x64400000, 10)  // shared by carrier NAT
           || inNetwork(a, 0x7F000000, 8)   // loopback
           || inNetwork(a, 0xA9FE0000, 16)  // link-local
           || inNetwork(a, 0xAC100000, 12)  // private
           || inNetwork(a, 0xC0000000, 24)  // protocol assignments
           || inNetwork(a, 0xC0A80000, 16)  // private
           || inNetwork(a, 0xC6120000, 15)  // benchmarking
           || inNetwork(a, 0xE0000000, 3);  // multicast, reserved, broadcast
}

quint32 embeddedIpv4(const Q_IPV6ADDR& b) {
    return (quint32(b[12]) << 24) | (quint32(b[13]) << 16) | (quint32(b[14]) << 8) | b[15];
}

bool zeroUpTo(const Q_IPV6ADDR& b, int from, int end) {
    for (int i = from; i < end; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

bool isLocalIpv6(const Q_IPV6ADDR& b) {
    if (zeroUpTo(b, 0, 10)) {
        // "::", "::1" and the old IPv4-compatible form: nothing out on the internet.
        if (b[10] == 0 && b[11] == 0) return true;
        // An IPv4 address in IPv6 clothes reaches that IPv4 address.
        if (b[10] == 0xff && b[11] == 0xff) return isLocalIpv4(embeddedIpv4(b));
    }
    // The well-known NAT64 prefix reaches the IPv4 address it carries.
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b && zeroUpTo(b, 4, 12))
        return isLocalIpv4(embeddedIpv4(b));
    return (b[0] & 0xfe) == 0xfc               // unique local
           || (b[0] == 0xfe && (b[1] & 0x80))  // link-local and the old site-local
           || b[0] == 0xff;                    // multicast
}

bool isLocalName(const QString& host) {
    QString name = host.toLower();
    while (name.endsWith(QLatin1Char('.'))) name.chop(1);
    // A name of one label is completed by the local resolver's search list: an intranet host.
    if (!name.contains(QLatin1Char('.'))) return true;
    static const std::array<QLatin1String, 5> localZones{
        QLatin1String("localhost"), QLatin1String("local"), QLatin1String("internal"),
        QLatin1String("lan"), QLatin1String("home.arpa")};
    for (const QLatin1String zone : localZones) {
        if (name == zone || name.endsWith(QLatin1Char('.') + zone)) return true;
    }
    // A last label of digits (or a hexadecimal number) makes the resolver read the whole name
    // as an IPv4 address in one of its short spellings ("127.1", "0x7f.1"); one that was not
    // read as a plain address above is no name to trust.
    static const QRegularExpression numeric(QStringLiteral("^(?:[0-9]+|0x[0-9a-f]*)$"));
    return numeric.match(name.section(QLatin1Char('.'), -1)).hasMatch();
}

bool isLocalHost(const QString& host) {
    const QHostAddress address(host);
    if (address.isNull()) return isLocalName(host);
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isLocalIpv4(address.toIPv4Address());
    return isLocalIpv6(address.toIPv6Address());
}
}  // namespace

bool isUnaskedFetchAllowed(const QUrl& target, const QString& serverBaseUrl) {
    if (!target.isValid() || target.host().isEmpty()) return false;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    if (!serverBaseUrl.isEmpty() && sameOrigin(target, QUrl(serverBaseUrl))) return true;
    return scheme == QLatin1String("https") && !isLocalHost(target.host());
}

bool isOwnUpload(const QUrl& target, const QString& serverBaseUrl) {
    if (serverBaseUrl.isEmpty() || !sameOrigin(target, QUrl(serverBaseUrl))) return false;
    return target.path(QUrl::FullyDecoded).startsWith(QLatin1String("/user_uploads/"));
}
