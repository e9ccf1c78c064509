/*
 * Defines one plain struct per message request and the inline toDto overloads that build them from
 * the domain's request entities. Callers convert with toDto first and then hand the fields, or the
 * JSON of toJson, to the transport. The conversions fill the structs by position, so the order of
 * the fields is part of the contract: moving a field means changing the matching toDto as well.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums/message_flag.h"
#include "core/enums/send_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "domain/messages/entities/picked_file.h"
#include "domain/messages/repositories/messages_request_entities.h"

// The requests of the message operations in transfer form.

struct SingleMessageRequestDto {
    qint64 messageId = 0;
    bool renderHtml = false;

    bool operator==(const SingleMessageRequestDto&) const = default;
};

// A direct message and a channel message share this struct; topic and streamId are optional
// because they do not apply to both kinds.
struct SendMessageRequestDto {
    SendMessageType type = SendMessageType::direct;
    // User ids, or the one channel id.
    QList<qint64> to;
    QString content;
    std::optional<QString> topic;
    std::optional<qint64> streamId;

    // Absent values are left out; "" stays.
    QJsonObject toJson() const;

    bool operator==(const SendMessageRequestDto&) const = default;
};

// Has no toJson: MessagesApiClient::updateMessage puts the id in the path and sends the content as
// a form field.
struct UpdateMessageRequestDto {
    qint64 messageId = 0;
    QString content;

    bool operator==(const UpdateMessageRequestDto&) const = default;
};

// The id alone is enough, since the delete call carries it in the path and sends no body.
struct DeleteMessageRequestDto {
    qint64 messageId = 0;

    bool operator==(const DeleteMessageRequestDto&) const = default;
};

struct EmojiReactionRequestDto {
    qint64 messageId = 0;
    QString emojiName;

    QJsonObject toJson() const;

    bool operator==(const EmojiReactionRequestDto&) const = default;
};

struct UpdateMessagesFlagsRequestDto {
    QList<qint64> messages;
    // The defaults describe marking as read: add the flag read.
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;

    QJsonObject toJson() const;

    bool operator==(const UpdateMessagesFlagsRequestDto&) const = default;
};

struct UploadFileRequestDto {
    PickedFile file;

    bool operator==(const UploadFileRequestDto&) const = default;
};

// The compact JSON text of a list of ids ("[1,2]").
QString idsJson(const QList<qint64>& ids);

// The requests of the messages repository in transfer form, field by field.
inline SingleMessageRequestDto toDto(const SingleMessageRequestEntity& request) {
    // The entity has no say in rendering: renderHtml is fixed to false here, matching
    // getMessageById, which always asks with apply_markdown false.
    return {request.messageId, false};
}
inline SendMessageRequestDto toDto(const SendMessageRequestEntity& request) {
    // The domain's topicName and channelId become topic and streamId; an absent one stays absent.
    return {request.type, request.to, request.content, request.topicName, request.channelId};
}
inline UpdateMessageRequestDto toDto(const UpdateMessageRequestEntity& request) {
    return {request.messageId, request.content};
}
inline DeleteMessageRequestDto toDto(const DeleteMessageRequestEntity& request) {
    return {request.messageId};
}
inline EmojiReactionRequestDto toDto(const EmojiReactionRequestEntity& request) {
    return {request.messageId, request.emoji};
}
inline UpdateMessagesFlagsRequestDto toDto(const UpdateMessagesFlagsRequestEntity& request) {
    return {request.messages, request.op, request.flag};
}
inline UploadFileRequestDto toDto(const UploadFileRequestEntity& request) {
    return {request.file};
}
