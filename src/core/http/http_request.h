#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

#include "core/enums/enum_table.h"

class CancelToken;

// An enumeration member put into a query as it is. The enumeration interceptor turns it into the
// member's name; without that interceptor it travels in its text form ("MessageFlag.read").
struct EnumQueryValue {
    QString typeName;
    QString member;
};

using QueryValue = std::variant<QString, qint64, double, bool, EnumQueryValue>;

template <WireEnum E>
QueryValue queryEnum(E value) {
    return EnumQueryValue{enum_detail::text(EnumTraits<E>::typeName), memberName(value)};
}

// application/x-www-form-urlencoded fields, in order.
struct FormBody {
    QList<QPair<QString, QString>> fields;
};

struct JsonBody {
    QJsonValue json;
};

struct BytesBody {
    QByteArray data;
    QByteArray contentType;
};

// One part of a multipart/form-data body: a file held in memory or read from disk as it is sent.
struct MultipartFile {
    QString fieldName;
    QString fileName;
    QByteArray contentType;
    QByteArray data;   // used when filePath is empty
    QString filePath;  // streamed from disk
};

// A multipart/form-data body. Such a request does not follow redirects: its body is consumed.
struct MultipartBody {
    QList<MultipartFile> parts;
};

using RequestBody = std::variant<std::monostate, FormBody, JsonBody, BytesBody, MultipartBody>;

// A file name made safe for a Content-Disposition header: no control characters (CR and LF
// would end the header), quotes and backslashes escaped.
QString dispositionFileName(const QString& fileName);

// A path segment: a text (percent-encoded as one segment) or a number.
using PathSegment = std::variant<QString, qint64>;

// "/a/b/c" with every segment percent-encoded on its own, so no value (a topic name, an id
// read from an answer) can add segments, a query or a fragment, or climb a level: a text that
// cannot be one segment throws as pathSegment does.
QString pathOf(std::initializer_list<PathSegment> segments);

// Percent-encodes everything outside the unreserved set ("+" and " " included).
QByteArray percentEncode(const QString& text);

// One HTTP request as it goes through the interceptors. `path` is relative to `baseUrl` (and
// already encoded, see pathOf) or an absolute address, which then ignores `baseUrl`.
struct HttpRequest {
    QByteArray method = "GET";
    QString baseUrl;
    QString path;
    QList<QPair<QString, QueryValue>> query;
    RequestBody body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QVariantMap extra;
    std::shared_ptr<CancelToken> cancelToken;
    std::function<void(qint64 sent, qint64 total)> onSendProgress;
    std::function<void(qint64 received, qint64 total)> onReceiveProgress;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Longest wait for the whole answer once the request is sent; none: the client's own; zero:
    // no bound at all (a large file, bounded by the receive time-out alone).
    std::optional<std::chrono::milliseconds> deadline;
    // Largest answer body accepted; none: the client's own.
    std::optional<qint64> maxAnswerBytes;
    // Where the body of a successful (2xx) answer is written as it arrives, instead of into the
    // response, whose body then stays empty; maxAnswerBytes bounds what it takes. Redirects and
    // error answers are still read into memory, under the client's own bound. Kept open by the
    // caller until the request ends; a failed write fails the request.
    QPointer<QIODevice> bodySink;
    // Where a redirect may take the request's credentials within its own origin; none:
    // anywhere there. A hop it turns down, like a hop to another origin, goes without them,
    // and so does every hop after it.
    std::function<bool(const QUrl&)> credentialsMayFollow;

    // Header names compare case-insensitively; set replaces every earlier value.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(const QByteArray& name);

    bool extraFlag(const QString& key) const { return extra.value(key).toBool(); }
    bool isAbsolute() const;
    // The full address: base + path, then the encoded query.
    QUrl url() const;
};

// A value as one percent-encoded path segment. "", "." and ".." cannot be one: the transport
// collapses dot segments (even percent-encoded ones) and an empty one names the level above.
// They throw HttpError (kind unknown) about `request`, before anything is sent.
QString pathSegment(const QString& value, const HttpRequest& request = {});

// Marker of requests whose absolute address must not be rewritten to the selected server.
inline constexpr auto kSkipBaseUrlInterceptor = "skipBaseUrlInterceptor";
