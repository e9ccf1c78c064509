/*
 * Converts a notification's click payload between JSON and the entity. On reading, two local
 * helpers coerce each field on its own, so one unreadable value leaves the others intact. On
 * writing, absent optionals become explicit nulls, which keeps the set of keys constant.
 */
#include "domain/real_time_events/entities/push_notification_tap_payload_entity.h"

#include <cmath>

#include "core/utils/json_reader.h"
#include "core/utils/json_text_form.h"

namespace {
// An integer as it is, another number truncated toward zero, anything else by its text form.
std::optional<qint64> toInt(const JsonReader& r, std::string_view key) {
    // Stays none unless a branch below yields a number. The type is checked before each
    // value_unsafe(), which does no checking itself.
    std::optional<qint64> out;
    r.with(key, [&](const JsonValue& value) {
        using simdjson::dom::element_type;
        const auto element = value.element();
        if (element.type() == element_type::INT64) {
            out = element.get_int64().value_unsafe();
        } else if (element.type() == element_type::DOUBLE) {
            // 3.9 becomes 3 and -3.9 becomes -3. The upper bound is exclusive because 2^63 is
            // representable as a double but not as qint64, and casting it would be undefined. NaN
            // fails both comparisons and stays none.
            const double number = std::trunc(element.get_double().value_unsafe());
            if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
                out = static_cast<qint64>(number);
        } else if (element.type() != element_type::UINT64) {
            // A string such as "42" is parsed here. simdjson reports UINT64 only for integers
            // above the qint64 maximum, so those are left as none.
            out = parseDecimalInteger(jsonTextForm(value));
        }
    });
    return out;
}

// Any value by its trimmed text form; empty reads as none.
std::optional<QString> toNonEmptyString(const JsonReader& r, std::string_view key) {
    std::optional<QString> out;
    r.with(key, [&](const JsonValue& value) {
        const QString text = jsonTextForm(value).trimmed();
        if (!text.isEmpty()) out = text;
    });
    return out;
}

template <typename T>
QJsonValue orNull(const std::optional<T>& value) {
    // A default QJsonValue is null, not undefined; an undefined one would drop the key from the
    // object.
    return value ? QJsonValue(*value) : QJsonValue();
}
}  // namespace

PushNotificationTapPayloadEntity PushNotificationTapPayloadEntity::fromJson(
    const JsonValue& value) {
    const JsonReader r(value);
    PushNotificationTapPayloadEntity payload;
    payload.organizationId = toInt(r, "organizationId").value_or(-1);
    // The default, unknown, stands unless the callback runs.
    r.with("kind", [&](const JsonValue& kind) { payload.kind = pushMessageKindFromJson(&kind); });
    payload.messageId = toInt(r, "messageId");
    payload.content = toNonEmptyString(r, "content");
    payload.senderId = toInt(r, "senderId");
    payload.senderFullName = toNonEmptyString(r, "senderFullName");
    payload.streamId = toInt(r, "streamId");
    payload.topic = toNonEmptyString(r, "topic");
    payload.userId = toInt(r, "userId").value_or(-1);
    return payload;
}

QJsonObject PushNotificationTapPayloadEntity::toJson() const {
    return {
        {QStringLiteral("organizationId"), organizationId},
        {QStringLiteral("kind"), toWire(kind)},
        {QStringLiteral("messageId"), orNull(messageId)},
        {QStringLiteral("senderId"), orNull(senderId)},
        {QStringLiteral("senderFullName"), orNull(senderFullName)},
        {QStringLiteral("content"), orNull(content)},
        {QStringLiteral("streamId"), orNull(streamId)},
        {QStringLiteral("topic"), orNull(topic)},
        {QStringLiteral("userId"), userId},
    };
}
