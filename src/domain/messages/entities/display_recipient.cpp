/*
 * Reads the recipient by kind and converts it to and from JSON, where the JSON type alone tells
 * the kinds apart: a string is a channel, an array a direct conversation. The checked accessors
 * probe with get_if, so the wrong kind raises DisplayRecipientStateError instead of
 * std::bad_variant_access.
 */
#include "domain/messages/entities/display_recipient.h"

#include <QJsonArray>

const QList<RecipientEntity>& DisplayRecipient::recipients() const {
    if (const auto* direct = std::get_if<DirectMessageRecipients>(&m_kind))
        return direct->recipients;
    throw DisplayRecipientStateError("DisplayRecipient is not direct message");
}

const QString& DisplayRecipient::streamName() const {
    if (const auto* stream = std::get_if<StreamDisplayRecipient>(&m_kind)) return stream->name;
    throw DisplayRecipientStateError("DisplayRecipient is not a stream");
}

QJsonValue DisplayRecipient::toJson() const {
    if (const auto* stream = std::get_if<StreamDisplayRecipient>(&m_kind)) return stream->name;
    QJsonArray array;
    // The channel kind has returned above, so the variant holds the direct one here.
    for (const auto& recipient : std::get<DirectMessageRecipients>(m_kind).recipients)
        array.append(recipient.toJson());
    return array;
}

DisplayRecipient DisplayRecipient::fromJson(const JsonValue& value) {
    if (value.isString()) return StreamDisplayRecipient{value.as<QString>()};
    if (value.isArray()) return DirectMessageRecipients{value.as<QList<RecipientEntity>>()};
    value.fail(QStringLiteral("string or array"));
}
