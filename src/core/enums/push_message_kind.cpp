/*
 * Maps the spellings of a push message's kind to one enum value, with JSON input first turned into
 * text.
 */
#include "core/enums/push_message_kind.h"

#include "core/utils/json_reader.h"
#include "core/utils/json_text_form.h"

PushMessageKind pushMessageKindFromText(const QString& text) {
    // " DM_Message " becomes "dm_message" and so reads as privateMessage.
    const QString key = text.trimmed().toLower();
    // fromWire() would accept only the first of these spellings.
    if (key == QLatin1String("private_message") || key == QLatin1String("private_chat_message") ||
        key == QLatin1String("dm_message") || key == QLatin1String("direct_message"))
        return PushMessageKind::privateMessage;
    if (key == QLatin1String("stream_chat_message") || key == QLatin1String("stream_message"))
        return PushMessageKind::streamChatMessage;
    return PushMessageKind::unknown;
}

PushMessageKind pushMessageKindFromJson(const JsonValue* value) {
    // An absent value matches no spelling and ends as unknown.
    return pushMessageKindFromText(value ? jsonTextForm(*value) : QString());
}
