/*
 * Plain value records that carry the arguments of the message operations from a use case to the
 * repository. They check nothing themselves, and two requests are equal when all their fields are.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/enums/message_flag.h"
#include "core/enums/send_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "domain/messages/entities/picked_file.h"

// The requests of the message operations.

struct SingleMessageRequestEntity {
    qint64 messageId = 0;

    bool operator==(const SingleMessageRequestEntity&) const = default;
};

struct SendMessageRequestEntity {
    // Decides how the ids below are read: as users or as a channel.
    SendMessageType type = SendMessageType::direct;
    // User ids, or the one channel id.
    QList<qint64> to;
    QString content;
    // Both stay absent unless the caller sets them, as the default direct type suggests.
    std::optional<QString> topicName;
    std::optional<qint64> channelId;

    bool operator==(const SendMessageRequestEntity&) const = default;
};

struct UpdateMessageRequestEntity {
    qint64 messageId = 0;
    // The new Markdown.
    QString content;

    bool operator==(const UpdateMessageRequestEntity&) const = default;
};

struct DeleteMessageRequestEntity {
    qint64 messageId = 0;

    bool operator==(const DeleteMessageRequestEntity&) const = default;
};

// Adding and removing a reaction share this record; the operation called decides which of the two
// happens.
struct EmojiReactionRequestEntity {
    qint64 messageId = 0;
    // The emoji's name.
    QString emoji;

    bool operator==(const EmojiReactionRequestEntity&) const = default;
};

struct UpdateMessagesFlagsRequestEntity {
    // Names its messages one by one, whereas the narrow request selects them by anchor and filter.
    QList<qint64> messages;
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;

    bool operator==(const UpdateMessagesFlagsRequestEntity&) const = default;
};

struct UploadFileRequestEntity {
    PickedFile file;

    // Compares the picked file by value, including any bytes it holds in memory.
    bool operator==(const UploadFileRequestEntity&) const = default;
};
