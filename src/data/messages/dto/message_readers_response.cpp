/*
 * Reads the ids of a message's readers along with msg and result; without any of the three keys
 * the read fails.
 */
#include "data/messages/dto/message_readers_response.h"

MessageReadersResponse MessageReadersResponse::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    MessageReadersResponse dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.userIds = r.required<QList<qint64>>("user_ids");
    return dto;
}
