#include "data/real_time_events/dto/push_data_dto.h"

#include "core/utils/json_text_form.h"

namespace {
// A text value that must hold a decimal integer.
qint64 integerText(const JsonReader& r, std::string_view key, const QString& text) {
    if (const auto number = parseDecimalInteger(text)) return *number;
    r.value().failAt(key, QStringLiteral("integer text"),
                     QLatin1Char('"') + text + QLatin1Char('"'));
}

qint64 requiredIntegerText(const JsonReader& r, std::string_view key) {
    return integerText(r, key, r.required<QString>(key));
}

std::optional<qint64> optionalIntegerText(const JsonReader& r, std::string_view key) {
    const auto text = r.optional<QString>(key);
    if (!text) return std::nullopt;
    return integerText(r, key, *text);
}
}  // namespace

PushDataDto PushDataDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    PushDataDto dto;
    dto.userId = optionalIntegerText(r, "user_id").value_or(-1);
    r.with("kind", [&](const JsonValue& kind) { dto.kind = pushMessageKindFromJson(&kind); });
    dto.senderFullName = r.required<QString>("sender_full_name");
    dto.messageId = requiredIntegerText(r, "corvalund_message_id");
    dto.realmUrl = r.optional<QString>("realm_url");
    dto.senderId = requiredIntegerText(r, "sender_id");
    r.with("content", [&](const JsonValue& content) { dto.content = jsonTextForm(content); });
    // Some senders misspell the key; the right spelling wins when both are there.
    const bool hasStreamId = r.optional<JsonValue>("stream_id").has_value();
    dto.streamId = optionalIntegerText(r, hasStreamId ? "stream_id" : "steram_id").value_or(-1);
    dto.topic = r.optional<QString>("topic");
    // Checked although not kept: a map without a sending time is not a message.
    requiredIntegerText(r, "time");
    r.optional<QString>("stream");
    return dto;
}
