#pragma once

#include <QJsonObject>
#include <QString>

#include "domain/messages/entities/message_entity.h"

// What a desktop notification of a new message carries back on a click.
struct NotificationPayloadEntity {
    MessageEntity message;
    qint64 organizationId = 0;  // the local id of the organization the message came from

    QJsonObject toJson() const;
    QString toJsonString() const;
    // "message" must be an object read as a message, "organizationId" a JSON integer.
    static NotificationPayloadEntity fromJson(const JsonValue& value);
};
