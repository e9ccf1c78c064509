#include "core/utils/helpers.h"

#include <QRegularExpression>
#include <QUrl>

QString extractOrganizationBaseUrl(const QString& url) {
    QString out = url.trimmed();
    if (out.endsWith(QLatin1String("/api/v1"))) {
        out.chop(7);
    } else if (out.endsWith(QLatin1String("/json"))) {
        out.chop(5);
    }
    if (out.endsWith(QLatin1Char('/'))) out.chop(1);
    return out;
}

QString normalizeServerAddress(const QString& address) {
    QString out = address.trimmed();
    const QUrl url(out, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return out;
    // Only the part before the path changes case; the path is the server's own.
    const qsizetype authorityEnd = out.indexOf(QLatin1Char('/'), url.scheme().size() + 3);
    const qsizetype end = authorityEnd < 0 ? out.size() : authorityEnd;
    const QString authority = out.left(end);
    // User information is case-sensitive: lower only scheme and host.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        out.replace(0, end, authority.toLower());
    } else {
        const qsizetype schemeEnd = url.scheme().size() + 3;
        out.replace(0, schemeEnd, authority.left(schemeEnd).toLower());
        out.replace(at + 1, end - at - 1, authority.mid(at + 1).toLower());
    }
    while (out.endsWith(QLatin1Char('/'))) out.chop(1);
    return out;
}

std::optional<QString> validateEmail(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return QStringLiteral("Please enter your email");
    // ASCII word characters only, as in the server's own check.
    static const QRegularExpression email(
        QStringLiteral(R"(^[A-Za-z0-9_.+-]+@([A-Za-z0-9_-]+\.)+[A-Za-z0-9_-]{2,}$)"));
    if (!email.match(*text).hasMatch()) return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

bool isOrganizationLinkAcceptable(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return true;
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.authority().isEmpty() && !url.host().isEmpty() &&
           url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QString b64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QDateTime> dateTimeFromJson(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

namespace {
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}
}  // namespace

quint32 parseColor(const QString& text) {
    QString hex = text;
    if (hex.size() == 6 || hex.size() == 7) hex.prepend(QLatin1String("ff"));
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) hex.remove(hash, 1);
    if (hex.isEmpty()) throw ColorFormatError("empty colour text");
    // Digits only: QString::toUInt would also take blanks, a sign and a "0x" prefix.
    quint64 value = 0;
    for (const QChar c : std::as_const(hex)) {
        const int digit = hexDigit(c);
        if (digit < 0) throw ColorFormatError("not a hexadecimal colour: " + text.toStdString());
        value = value * 16 + static_cast<quint64>(digit);
        if (value > 0xffffffffULL)
            throw ColorFormatError("colour does not fit 32 bits: " + text.toStdString());
    }
    return static_cast<quint32>(value);
}

QString extractMeetingName(const QString& html) {
    // An attribute named exactly href: not the tail of another name such as data-href.
    static const QRegularExpression href(QStringLiteral(R"re((?<![\w-])href="([^"]+)")re"));
    const QRegularExpressionMatch match = href.match(html);
    if (!match.hasMatch()) return {};
    const QUrl url(match.captured(1));
    if (!url.isValid()) return {};
    const QString path = url.path(QUrl::FullyEncoded);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
}
