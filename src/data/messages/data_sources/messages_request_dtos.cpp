/*
 * Turns the request structs of the message operations into JSON objects for the wire. Enums go
 * through toWire and id lists through one shared helper, which also backs idsJson, the text form
 * that query and form values need.
 */
#include "data/messages/data_sources/messages_request_dtos.h"

#include <QJsonArray>

#include "data/common/api_call.h"

namespace {
// Keeps the order and any duplicates of the ids; an empty list gives an empty array, not null.
QJsonArray idsArray(const QList<qint64>& ids) {
    QJsonArray array;
    for (const qint64 id : ids) array.append(id);
    return array;
}
}  // namespace

QString idsJson(const QList<qint64>& ids) {
    return compactJson(idsArray(ids));
}

// The optional fields are tested for presence, not content, so a streamId of 0 is written too.
QJsonObject SendMessageRequestDto::toJson() const {
    QJsonObject json;
    json.insert(QStringLiteral("type"), toWire(type));
    json.insert(QStringLiteral("to"), idsArray(to));
    json.insert(QStringLiteral("content"), content);
    if (topic) json.insert(QStringLiteral("topic"), *topic);
    if (streamId) json.insert(QStringLiteral("stream_id"), *streamId);
    return json;
}

QJsonObject EmojiReactionRequestDto::toJson() const {
    QJsonObject json;
    json.insert(QStringLiteral("message_id"), messageId);
    json.insert(QStringLiteral("emoji_name"), emojiName);
    return json;
}

QJsonObject UpdateMessagesFlagsRequestDto::toJson() const {
    QJsonObject json;
    json.insert(QStringLiteral("messages"), idsArray(messages));
    json.insert(QStringLiteral("op"), toWire(op));
    json.insert(QStringLiteral("flag"), toWire(flag));
    return json;
}
