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

// Qt indents JSON by four spaces; the log reads better with two. Its strings hold no raw line
// breaks, so every leading run of spaces is indentation. Its closing line break goes too.
QString halvedIndent(const QString& json) {
    QStringList lines = json.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == QLatin1Char(' ')) ++spaces;
        line.remove(0, spaces / 2);
    }
    return lines.join(QLatin1Char('\n'));
}

// A secret's name, then what joins it to its value: name=value, "name": "value", or an HTML
// input's name="x" ... value="y" (quotes single or double), in any case. The value is the
// quoted text, or else the text up to the next delimiter.
const QRegularExpression& secretInText() {
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:csrfmiddlewaretoken|api_key|x-csrftoken|sessionid|csrftoken))re"
                       R"re((?:['"]?\s*[:=]\s*|['"][^<>]{0,200}?\bvalue\s*=\s*))re"
                       R"re((?:"([^"]*)"|'([^']*)'|['"]?([^"'&;,\s<>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The user-info of an address written in text: "scheme://user:password@".
const QRegularExpression& userInfoInText() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b[a-z][a-z0-9+.-]*://([^/?#@\s"'<>]+)@)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Replaces, from the end, every non-empty captured group of every match with the mask.
void maskCaptures(QString& text, const QRegularExpression& pattern) {
    QList<QPair<qsizetype, qsizetype>> spans;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (int group = 1; group <= pattern.captureCount(); ++group) {
            if (match.capturedLength(group) > 0)
                spans.append({match.capturedStart(group), match.capturedLength(group)});
        }
    }
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        text.replace(it->first, it->second, QLatin1String(kSecretMask));
}
}  // namespace

bool isSecretName(QStringView name) {
    for (const char* secret : kSecretNames) {
        if (name.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString maskText(QString text) {
    // Both forms need one of these; most texts have neither.
    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char(':'))) return text;
    maskCaptures(text, secretInText());
    maskCaptures(text, userInfoInText());
    return text;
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
    // A string may hold a form, a cookie line or an address of its own.
    if (value.isString()) return maskText(value.toString());
    return value;
}

QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers) {
    QJsonObject object;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        object.insert(key, isSecretName(key) ? QString::fromLatin1(kSecretMask)
                                             : maskText(QString::fromLatin1(value)));
    }
    return object;
}

QString maskUrl(const QUrl& url) {
    QUrl copy(url);
    if (!copy.userInfo().isEmpty()) copy.setUserInfo(QLatin1String(kSecretMask));
    if (!url.hasQuery()) return copy.toString(QUrl::FullyEncoded);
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
        return truncated(halvedIndent(QString::fromUtf8(out.toJson(QJsonDocument::Indented))),
                         limit);
    }
    return truncated(maskText(QString::fromUtf8(body)), limit);
}
