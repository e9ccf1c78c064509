/*
 * Builds the text of a request that goes on the wire: its path segments, its query, its headers
 * and its full address. Path text is encoded when the path is built, by pathOf() through
 * pathSegment(), while query keys and values are stored raw and encoded only in url(). A query
 * value encoded beforehand would therefore be encoded twice. The header methods share one list and
 * match names without regard to case.
 */
#include "core/http/http_request.h"

#include "core/http/http_error.h"

namespace {
// Seventeen significant digits are enough to read back the same double, so 0.1 travels as
// 0.10000000000000001. The last branch is left for EnumQueryValue.
QString queryText(const QueryValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(v, 'g', 17);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else
                return v.typeName + QLatin1Char('.') + v.member;
        },
        value);
}
}  // namespace

QByteArray percentEncode(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

// The text "a b" and the number 7 give "/a%20b/7"; an empty list gives an empty string.
QString pathOf(std::initializer_list<PathSegment> segments) {
    QString out;
    for (const auto& segment : segments) {
        out += QLatin1Char('/');
        if (const auto* number = std::get_if<qint64>(&segment)) {
            out += QString::number(*number);
        } else {
            // No request exists yet at this point, so an HttpError thrown from here carries a
            // default one.
            out += pathSegment(std::get<QString>(segment));
        }
    }
    return out;
}

QString pathSegment(const QString& value, const HttpRequest& request) {
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..")) {
        throw HttpError(HttpError::Kind::unknown,
                        QStringLiteral("\"%1\" cannot be a path segment").arg(value), request);
    }
    return QString::fromLatin1(percentEncode(value));
}

// The first match wins. A missing header and one with an empty value both give an empty result;
// hasHeader() tells them apart.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequest::removeHeader(const QByteArray& name) {
    headers.removeIf(
        [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpRequest::isAbsolute() const {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QUrl HttpRequest::url() const {
    QString address;
    if (isAbsolute()) {
        address = path;
    } else if (baseUrl.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/'))) {
        address = baseUrl + path.mid(1);
    } else {
        // No slash is added here, so the base or the path must bring it.
        address = baseUrl + path;
    }
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty()) encoded += '&';
            encoded += percentEncode(key) + '=' + percentEncode(queryText(value));
        }
        // A path may already hold a query: "/a?x=1" with y = 2 becomes "/a?x=1&y=2".
        address += (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                   QString::fromLatin1(encoded);
    }
    return QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
}

QString dispositionFileName(const QString& fileName) {
    QString out;
    out.reserve(fileName.size());
    for (const QChar c : fileName) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            continue;
        // An unescaped backslash at the end of a name would escape the quote that closes it.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
