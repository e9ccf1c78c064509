/*
 * Turns text from servers, forms and chat messages into checked values, and decides how links in
 * messages are handled. The link functions build on one another: parseUrlWithBase completes a text
 * with the base address, isWebScheme narrows it to http and https, and isExternalToBase compares
 * host and port with the base. Overloads without a base argument pass on AppConstants::baseUrl as
 * it stands at the call. Except in parseColor, which throws, unusable input is answered through
 * the return value.
 */
#include "core/utils/helpers.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/http/origin.h"

QString extractOrganizationBaseUrl(const QString& url) {
    QString out = url.trimmed();
    // At most one suffix goes. The counts cut are the suffix lengths, 7 and 5, and must change
    // with them.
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
    // Strict parsing refuses malformed text that the default tolerant mode would quietly repair.
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.authority().isEmpty() && !url.host().isEmpty() &&
           url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QString b64(const QString& text) {
    // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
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
    // The prefix may land before the "#", since that is removed wherever it stands: "#1a2b3c"
    // becomes "ff#1a2b3c", then "ff1a2b3c".
    if (hex.size() == 6 || hex.size() == 7) hex.prepend(QLatin1String("ff"));
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) hex.remove(hash, 1);
    // A lone "#" ends up here; without this check it would read as 0.
    if (hex.isEmpty()) throw ColorFormatError("empty colour text");
    // Digits only: QString::toUInt would also take blanks, a sign and a "0x" prefix.
    quint64 value = 0;
    for (const QChar c : std::as_const(hex)) {
        const int digit = hexDigit(c);
        if (digit < 0) throw ColorFormatError("not a hexadecimal colour: " + text.toStdString());
        // The range is checked after each digit, so `value` is at most 0xffffffff before the
        // multiplication and 64 bits cannot overflow. Leading zeros are therefore accepted in any
        // number.
        value = value * 16 + static_cast<quint64>(digit);
        if (value > 0xffffffffULL)
            throw ColorFormatError("colour does not fit 32 bits: " + text.toStdString());
    }
    return static_cast<quint32>(value);
}

bool isMeetingLink(const QString& link, const QString& meetingAddress) {
    const QUrl url(link, QUrl::StrictMode);
    const QUrl meeting(meetingAddress.trimmed(), QUrl::StrictMode);
    const auto web = [](const QUrl& u) {
        const QString scheme = u.scheme().toLower();
        return u.isValid() && !u.host().isEmpty() &&
               (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    };
    // An empty or non-web meeting address makes every link an ordinary one.
    if (!web(url) || !web(meeting)) return false;
    return url.scheme().compare(meeting.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(meeting.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(url) == effectivePort(meeting);
}

QString meetingName(const QString& link) {
    const QUrl url(link);
    if (!url.isValid()) return {};
    // The last "/" is sought in the encoded path and decoding comes after, so an escaped slash
    // stays part of the name: ".../Team%2FOps" gives "Team/Ops". A link ending in "/" gives "".
    const QString path = url.path(QUrl::FullyEncoded);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
}

namespace {
bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An attribute value as an HTML parser reads it: the server writes "&" in a link's query as
// "&amp;", and the address is the decoded text.
QString decodeCharacterReferences(const QString& value) {
    if (!value.contains(QLatin1Char('&'))) return value;
    static const QRegularExpression reference(
        QStringLiteral("&(?:(amp|lt|gt|quot|apos)|#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6}));"));
    QString out;
    qsizetype from = 0;
    // `from` marks the end of the last reference, and the text between references is copied as it
    // is. Output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<". Names outside the
    // pattern, such as "&copy;", stay as written.
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += value.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString name = match.captured(1);
        if (!name.isEmpty()) {
            static const QHash<QString, QChar> named{
                {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
            out += named.value(name);
            continue;
        }
        const bool decimal = match.capturedLength(2) > 0;
        const uint code =
            decimal ? match.captured(2).toUInt() : match.captured(3).toUInt(nullptr, 16);
        // Zero, surrogates and numbers past the end of Unicode become U+FFFD, the replacement
        // character. The digit limits in the pattern keep both conversions within a uint.
        const bool character = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        const char32_t point = character ? code : 0xFFFD;
        out += QString::fromUcs4(&point, 1);
    }
    out += value.mid(from);
    return out;
}
}  // namespace

bool isAllowedUrlScheme(const QUrl& url, bool allowContactSchemes) {
    if (isWebScheme(url)) return true;
    const QString scheme = url.scheme().toLower();
    return allowContactSchemes &&
           (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"));
}

bool isExternalToBase(const QUrl& url) {
    return isExternalToBase(url, AppConstants::baseUrl);
}

bool isExternalToBase(const QUrl& url, const QString& baseUrl) {
    if (!isWebScheme(url)) return false;
    const QUrl base(baseUrl);
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty()) return true;
    return url.host().compare(base.host(), Qt::CaseInsensitive) != 0 ||
           effectivePort(url) != effectivePort(base);
}

std::optional<QUrl> parseUrlWithBase(const std::optional<QString>& text) {
    return parseUrlWithBase(text, AppConstants::baseUrl);
}

std::optional<QUrl> parseUrlWithBase(const std::optional<QString>& text, const QString& baseUrl) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed);
    if (!url.isValid()) return std::nullopt;
    // An address with any scheme passes here, "file:" and "mailto:" included, so callers must
    // check the scheme themselves.
    if (!url.scheme().isEmpty()) return url;
    const QUrl base(baseUrl);
    if (!base.isValid() || base.scheme().isEmpty()) return std::nullopt;
    // A relative text can still lead to another server: "//other.example/x" takes only the scheme
    // from the base.
    return base.resolved(url);
}

std::optional<QString> uploadPathOfLink(const QString& href) {
    return uploadPathOfLink(href, AppConstants::baseUrl);
}

std::optional<QString> uploadPathOfLink(const QString& href, const QString& baseUrl) {
    // The closing slash belongs to the prefix: without it "/user_uploads_old/x" would count as an
    // upload.
    static const QString uploads = QStringLiteral("/user_uploads/");
    const QString trimmed = href.trimmed();
    // A link already in path form needs no base and keeps its query, whereas a full address below
    // is reduced to its path.
    if (trimmed.startsWith(uploads)) return trimmed;
    const std::optional<QUrl> url = parseUrlWithBase(trimmed, baseUrl);
    // Only a web address can lie on the organization's server: "file:" and "smb:" ones name
    // places of the reader's own machine and network, whatever their path says.
    if (!url || !isWebScheme(*url)) return std::nullopt;
    const QString path = url->path(QUrl::FullyEncoded);
    if (!path.startsWith(uploads) || isExternalToBase(*url, baseUrl)) return std::nullopt;
    return path;
}

namespace {
bool isContactScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}
}  // namespace

QUrl withoutAttachmentFields(const QUrl& url) {
    if (!isContactScheme(url) || !url.hasQuery()) return url;
    QStringList kept;
    // The query is split while still escaped, so a "%26" inside a value does not start a new
    // field. Kept fields retain their spelling and order: "subject=Hi&Attach=x&body=Yo" becomes
    // "subject=Hi&body=Yo".
    for (const QString& field : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        // Read as a mail program may: escapes first, so an escaped "=" ends the name too.
        const QString name = QUrl::fromPercentEncoding(field.toUtf8())
                                 .section(QLatin1Char('='), 0, 0)
                                 .trimmed()
                                 .toLower();
        if (name == QLatin1String("attach") || name == QLatin1String("attachment")) continue;
        kept.append(field);
    }
    QUrl out(url);
    // A null string removes the query together with its "?"; an empty one that is not null would
    // leave the "?" behind.
    out.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')), QUrl::StrictMode);
    return out;
}

bool needsLaunchConfirmation(const QUrl& url) {
    return needsLaunchConfirmation(url, AppConstants::baseUrl);
}

bool needsLaunchConfirmation(const QUrl& url, const QString& baseUrl) {
    // False means only that no question is needed, not that the address may be opened: "file:"
    // gives false here, and isAllowedUrlScheme is what refuses it.
    return isContactScheme(url) || isExternalToBase(url, baseUrl);
}

QString launchQuestionAddress(const QUrl& url) {
    const QString host = url.host();
    // EncodeUnicode yields the ASCII form: "bücher.example" is shown as "xn--bcher-kva.example".
    if (!host.isEmpty()) return isAscii(host) ? host : url.host(QUrl::EncodeUnicode);
    const QString whole = url.toString();
    return isAscii(whole) ? whole : url.toString(QUrl::FullyEncoded);
}

QString extractMeetingLink(const QString& html) {
    return extractMeetingLink(html, AppConstants::baseUrl);
}

QString extractMeetingLink(const QString& html, const QString& baseUrl) {
    // The same attribute extractMeetingName reads: named exactly href.
    static const QRegularExpression href(QStringLiteral(R"re((?<![\w-])href="([^"]+)")re"));
    for (auto it = href.globalMatch(html); it.hasNext();) {
        // References are decoded before parsing; otherwise "?a=1&amp;b=2" would give a field named
        // "amp;b".
        const QString value = decodeCharacterReferences(it.next().captured(1));
        const std::optional<QUrl> url = parseUrlWithBase(value, baseUrl);
        // Links of other kinds, such as "mailto:", are passed over and the search goes on. The
        // encoded form returned here suits the strict parsing in isMeetingLink.
        if (url && isWebScheme(*url)) return url->toString(QUrl::FullyEncoded);
    }
    return {};
}

std::optional<QString> extractFileExtension(const QString& url) {
    const QUrl parsed(url);
    if (!parsed.isValid()) return std::nullopt;
    const QString path = parsed.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QLatin1String("/")) return std::nullopt;
    // Only the path counts, so a dot in the query is ignored: ".../Photo.PNG?v=1.2" gives "png". A
    // name that ends in a dot gives an empty extension rather than none.
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    return segment.mid(dot + 1).toLower();
}

std::optional<QSize> extractDimensionsFromUrl(const QString& url) {
    // ASCII digits only, and the very end: "$" would also match before a final line break.
    static const QRegularExpression name(
        QStringLiteral(R"re(/([0-9]+)x([0-9]+)\.(?:webp|png|jpg|jpeg)\z)re"),
        QRegularExpression::CaseInsensitiveOption);
    // The slash before the digits makes the size the whole file name: "/840x560.webp" matches,
    // "/img-840x560.webp" does not, nor does an address with a query after the name.
    const QRegularExpressionMatch match = name.match(url);
    if (!match.hasMatch()) return std::nullopt;
    bool widthRead = false;
    bool heightRead = false;
    const int width = match.captured(1).toInt(&widthRead);
    const int height = match.captured(2).toInt(&heightRead);
    // Digits too many for an int fail the conversion and give none. Zero is accepted, so
    // "/0x0.png" gives an empty size that callers must expect before dividing by it.
    if (!widthRead || !heightRead) return std::nullopt;
    return QSize(width, height);
}
