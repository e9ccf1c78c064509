#pragma once

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/http/http_client.h"
#include "core/utils/json_reader.h"

// The steps every typed REST client shares: send through the main client, then read the answer
// body, which must be a JSON object, with the record's strict reader.

// The answer read as T. An empty or non-object body fails with JsonFormatError.
template <JsonRecord T>
QCoro::Task<T> fetchRecord(std::shared_ptr<HttpClient> client, HttpRequest request);

// The answer read as T, together with the raw answer (its address, its headers).
template <JsonRecord T>
QCoro::Task<std::pair<T, HttpResponse>> fetchRecordWithResponse(std::shared_ptr<HttpClient> client,
                                                                HttpRequest request);

// Sends the request; the answer body is not read.
QCoro::Task<> sendOnly(std::shared_ptr<HttpClient> client, HttpRequest request);

// Reads a body that must be one JSON object as T.
template <JsonRecord T>
T readObjectBody(const QByteArray& body) {
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!root.isObject()) root.fail(QStringLiteral("object"));
    return root.as<T>();
}

// Compact JSON text of a value, as query and form values carry it ("[1,2]", "null").
QString compactJson(const QJsonValue& value);

HttpRequest makeRequest(QByteArray method, QString path);

// Appends a query or form value only when it is present.
void addQuery(HttpRequest& request, const QString& key, const std::optional<QueryValue>& value);
void addForm(FormBody& form, const QString& key, const std::optional<QString>& value);

template <JsonRecord T>
QCoro::Task<T> fetchRecord(std::shared_ptr<HttpClient> client, HttpRequest request) {
    const HttpResponse response = co_await client->send(std::move(request));
    co_return readObjectBody<T>(response.body);
}

template <JsonRecord T>
QCoro::Task<std::pair<T, HttpResponse>> fetchRecordWithResponse(std::shared_ptr<HttpClient> client,
                                                                HttpRequest request) {
    HttpResponse response = co_await client->send(std::move(request));
    T record = readObjectBody<T>(response.body);
    co_return std::pair<T, HttpResponse>(std::move(record), std::move(response));
}
