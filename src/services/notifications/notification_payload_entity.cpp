/*
 * Turns a message and its organization id into compact JSON text and reads them back with type
 * checks, so that a click regains what was shown.
 */
#include "services/notifications/notification_payload_entity.h"

#include <QJsonDocument>

QJsonObject NotificationPayloadEntity::toJson() const {
    return {{QStringLiteral("message"), message.toJson()},
            {QStringLiteral("organizationId"), organizationId}};
}

QString NotificationPayloadEntity::toJsonString() const {
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

NotificationPayloadEntity NotificationPayloadEntity::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    NotificationPayloadEntity payload;
    const auto message = r.required<JsonValue>("message");
    if (!message.isObject()) message.fail(QStringLiteral("object"), message.typeName());
    payload.message = MessageEntity::fromJson(message);
    const auto organizationId = r.required<JsonValue>("organizationId");
    // Checked before the conversion, so that only a whole number is taken: 7 passes, while 7.5 and
    // a quoted "7" are reported through fail().
    if (!organizationId.element().is_int64())
        organizationId.fail(QStringLiteral("integer"), organizationId.typeName());
    payload.organizationId = organizationId.as<qint64>();
    return payload;
}
