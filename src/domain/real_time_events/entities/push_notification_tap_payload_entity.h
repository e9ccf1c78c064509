#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/enums/push_message_kind.h"

class JsonValue;

// What a notification raised for a pushed message carries, written as JSON when it is shown
// and read back when it is clicked. Reading never fails on a value: the text may have been
// stored by another process, so what cannot be read becomes none (or -1 for the two ids).
struct PushNotificationTapPayloadEntity {
    qint64 organizationId = -1;
    PushMessageKind kind = PushMessageKind::unknown;
    std::optional<qint64> messageId;
    std::optional<QString> content;
    std::optional<qint64> senderId;
    std::optional<QString> senderFullName;
    std::optional<qint64> streamId;
    std::optional<QString> topic;
    qint64 userId = -1;

    // Throws JsonFormatError only when the value is not an object.
    static PushNotificationTapPayloadEntity fromJson(const JsonValue& value);
    // Every key, absent values as null.
    QJsonObject toJson() const;

    bool operator==(const PushNotificationTapPayloadEntity&) const = default;
};
