/*
 * Builds requests and their query or form values, and sends those whose answer body is not needed.
 */
#include "data/common/api_call.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The client is taken by value, so the coroutine's frame keeps it alive until the send finishes.
QCoro::Task<> sendOnly(std::shared_ptr<HttpClient> client, HttpRequest request) {
    co_await client->send(std::move(request));
}

QString compactJson(const QJsonValue& value) {
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Scalars: wrap in an array and strip the brackets, so texts get JSON quoting.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts one byte at each end: the text a"b is wrapped as ["a\"b"] and leaves "a\"b", and [null]
    // leaves null.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

HttpRequest makeRequest(QByteArray method, QString path) {
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    return request;
}

void addQuery(HttpRequest& request, const QString& key, const std::optional<QueryValue>& value) {
    if (value) request.query.append({key, *value});
}

void addForm(FormBody& form, const QString& key, const std::optional<QString>& value) {
    // Only a missing value is skipped; an empty string is still added as a field.
    if (value) form.fields.append({key, *value});
}
