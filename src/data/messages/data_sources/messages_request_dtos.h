#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums/message_flag.h"
#include "core/enums/send_message_type.h"
#include "core/enums/update_message_flags_op.h"

// The requests of the message operations in transfer form.

struct SingleMessageRequestDto {
    qint64 messageId = 0;
    bool renderHtml = false;

    bool operator==(const SingleMessageRequestDto&) const = default;
};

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

struct UpdateMessageRequestDto {
    qint64 messageId = 0;
    QString content;

    bool operator==(const UpdateMessageRequestDto&) const = default;
};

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
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;

    QJsonObject toJson() const;

    bool operator==(const UpdateMessagesFlagsRequestDto&) const = default;
};

// A file the user picked: from disk (path), from memory (bytes), or both.
struct PickedFile {
    std::optional<QString> path;
    QString name;
    qint64 size = 0;
    std::optional<QByteArray> bytes;

    bool operator==(const PickedFile&) const = default;
};

struct UploadFileRequestDto {
    PickedFile file;

    bool operator==(const UploadFileRequestDto&) const = default;
};

// The compact JSON text of a list of ids ("[1,2]").
QString idsJson(const QList<qint64>& ids);
