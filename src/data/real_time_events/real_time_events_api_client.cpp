/*
 * Turns three queue operations into HTTP requests: register, poll and delete. The methods are
 * plain functions, not coroutines: they build the request during the call and hand back the task
 * made by fetchRecord, which yields a decoded record, or by sendOnly, which yields no value.
 */
#include "data/real_time_events/real_time_events_api_client.h"

#include <QJsonArray>

#include <utility>

#include "data/common/api_call.h"

namespace {
const QString kRegister = QStringLiteral("register");
const QString kEvents = QStringLiteral("events");
}  // namespace

RealTimeEventsApiClient::RealTimeEventsApiClient(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<RegisterQueueResponseDto> RealTimeEventsApiClient::registerQueue(
    RegisterQueueRequestBodyDto body, RequestControl control) const {
    HttpRequest request = makeRequest("POST", pathOf({kRegister}));
    request.query.append({QStringLiteral("apply_markdown"), true});
    request.query.append({QStringLiteral("simplified_presence_events"), true});
    const QJsonObject json = body.toJson();
    FormBody form;
    // Top-level keys become separate form fields whose values are JSON text, so a list of the
    // names a and b travels as ["a","b"] in one field.
    for (auto it = json.begin(); it != json.end(); ++it)
        form.fields.append({it.key(), compactJson(it.value())});
    request.body = std::move(form);
    control.applyTo(request);
    return fetchRecord<RegisterQueueResponseDto>(m_client, std::move(request));
}

QCoro::Task<EventByQueueIdResponseDto> RealTimeEventsApiClient::getEventsByQueueId(
    QString queueId, qint64 lastEventId, bool dontBlock, RequestControl control) const {
    // Polling and deleting share one path and differ in the HTTP method; both name the queue in
    // the query.
    HttpRequest request = makeRequest("GET", pathOf({kEvents}));
    request.query.append({QStringLiteral("queue_id"), std::move(queueId)});
    request.query.append({QStringLiteral("last_event_id"), lastEventId});
    request.query.append({QStringLiteral("dont_block"), dontBlock});
    control.applyTo(request);
    return fetchRecord<EventByQueueIdResponseDto>(m_client, std::move(request));
}

QCoro::Task<> RealTimeEventsApiClient::deleteQueue(QString queueId, RequestControl control) const {
    HttpRequest request = makeRequest("DELETE", pathOf({kEvents}));
    request.query.append({QStringLiteral("queue_id"), std::move(queueId)});
    control.applyTo(request);
    return sendOnly(m_client, std::move(request));
}
