#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/enums/message_flag.h"
#include "core/enums/send_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "data/messages/data_sources/messages_request_dtos.h"

// The requests of the message operations; each converts field by field to its transfer form.

struct SingleMessageRequestEntity {
    qint64 messageId = 0;

    SingleMessageRequestDto toDto() const { return {messageId, false}; }
    bool operator==(const SingleMessageRequestEntity&) const = default;
};

struct SendMessageRequestEntity {
    SendMessageType type = SendMessageType::direct;
    // User ids, or the one channel id.
    QList<qint64> to;
    QString content;
    std::optional<QString> topicName;
    std::optional<qint64> channelId;

    SendMessageRequestDto toDto() const { return {type, to, content, topicName, channelId}; }
    bool operator==(const SendMessageRequestEntity&) const = default;
};

struct UpdateMessageRequestEntity {
    qint64 messageId = 0;
    // The new Markdown.
    QString content;

    UpdateMessageRequestDto toDto() const { return {messageId, content}; }
    bool operator==(const UpdateMessageRequestEntity&) const = default;
};

struct DeleteMessageRequestEntity {
    qint64 messageId = 0;

    DeleteMessageRequestDto toDto() const { return {messageId}; }
    bool operator==(const DeleteMessageRequestEntity&) const = default;
};

struct EmojiReactionRequestEntity {
    qint64 messageId = 0;
    // The emoji's name.
    QString emoji;

    EmojiReactionRequestDto toDto() const { return {messageId, emoji}; }
    bool operator==(const EmojiReactionRequestEntity&) const = default;
};

struct UpdateMessagesFlagsRequestEntity {
    QList<qint64> messages;
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;

    UpdateMessagesFlagsRequestDto toDto() const { return {messages, op, flag}; }
    bool operator==(const UpdateMessagesFlagsRequestEntity&) const = default;
};

struct UploadFileRequestEntity {
    PickedFile file;

    UploadFileRequestDto toDto() const { return {file}; }
    bool operator==(const UploadFileRequestEntity&) const = default;
};
