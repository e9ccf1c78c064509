/*
 * Turns a subscription list answer into records and records back into JSON. The answer reader
 * takes msg and result itself and asks for the array as a list of subscription records; writing
 * goes the other way, one object per record. Reader and writer spell the keys separately, so a
 * renamed key must change in both.
 */
#include "data/channels/dto/subscription_dto.h"

#include <QJsonArray>

SubscriptionDto SubscriptionDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    SubscriptionDto dto;
    dto.name = r.required<QString>("name");
    dto.streamId = r.required<qint64>("stream_id");
    dto.description = r.required<QString>("description");
    dto.color = r.required<QString>("color");
    dto.isMuted = r.required<bool>("is_muted");
    dto.subscribers = r.optional<QList<qint64>>("subscribers");
    return dto;
}

QJsonObject SubscriptionDto::toJson() const {
    QJsonObject json{{QStringLiteral("name"), name},
                     {QStringLiteral("stream_id"), streamId},
                     {QStringLiteral("description"), description},
                     {QStringLiteral("color"), color},
                     {QStringLiteral("is_muted"), isMuted}};
    // No value leaves the key out, while an empty list still writes []; the ids 7 and 9 give
    // [7,9].
    if (subscribers) {
        QJsonArray ids;
        for (qint64 id : *subscribers) ids.append(id);
        json.insert(QStringLiteral("subscribers"), ids);
    }
    return json;
}

SubscriptionsResponseDto SubscriptionsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    SubscriptionsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.subscriptions = r.required<QList<SubscriptionDto>>("subscriptions");
    return dto;
}

QJsonObject SubscriptionsResponseDto::toJson() const {
    QJsonArray array;
    for (const auto& subscription : subscriptions) array.append(subscription.toJson());
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("subscriptions"), array}};
}
