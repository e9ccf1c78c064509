#include "core/utils/secret_mask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
const char* const kSecretNames[] = {"authorization",       "cookie", "set-cookie", "x-csrftoken",
                                    "csrfmiddlewaretoken", "api_key"};

QString truncated(QString text, qsizetype limit) {
    if (text.size() <= limit) return text;
    const qsizetype rest = text.size() - limit;
    text.truncate(limit);
    return text + QStringLiteral("… (%1 more characters)").arg(rest);
}

// name=value, "name": "value", name="x" value="y" (an HTML hidden input), in any case.
const QRegularExpression& secretInText() {
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((csrfmiddlewaretoken|api_key|x-csrftoken|sessionid|csrftoken)("?\s*[:=]\s*"?|"\s+value\s*=\s*"))"
            R"(([^"&;,\s<>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
}  // namespace

bool isSecretName(QStringView name) {
    for (const char* secret : kSecretNames) {
        if (name.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QJsonValue maskJson(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            it.value() = isSecretName(it.key()) ? QJsonValue(QLatin1String(kSecretMask))
                                                : maskJson(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it) *it = maskJson(*it);
        return array;
    }
    return value;
}

QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers) {
    QJsonObject object;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        object.insert(key,
                      isSecretName(key) ? QLatin1String(kSecretMask) : QString::fromLatin1(value));
    }
    return object;
}

QString maskUrl(const QUrl& url) {
    if (!url.hasQuery()) return url.toString(QUrl::FullyEncoded);
    QUrl copy(url);
    QUrlQuery query(url);
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [key, value] : items) {
        if (isSecretName(QUrl::fromPercentEncoding(key.toUtf8())))
            value = QLatin1String(kSecretMask);
    }
    QUrlQuery masked;
    masked.setQueryItems(items);
    copy.setQuery(masked.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded);
}

QString maskBody(const QByteArray& body, qsizetype limit) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && !document.isNull()) {
        const QJsonValue masked = maskJson(document.isArray() ? QJsonValue(document.array())
                                                              : QJsonValue(document.object()));
        const QJsonDocument out =
            masked.isArray() ? QJsonDocument(masked.toArray()) : QJsonDocument(masked.toObject());
        return truncated(QString::fromUtf8(out.toJson(QJsonDocument::Indented)), limit);
    }
    QString text = QString::fromUtf8(body);
    text.replace(secretInText(), QStringLiteral("\\1\\2") + QLatin1String(kSecretMask));
    return truncated(text, limit);
}
