#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <stdexcept>
#include <variant>

#include "domain/messages/entities/recipient_entity.h"

// A checked accessor of DisplayRecipient was used on the other kind.
class DisplayRecipientStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The recipient of a channel message: the channel's name.
struct StreamDisplayRecipient {
    QString name;

    bool operator==(const StreamDisplayRecipient&) const = default;
};

// The people of a direct conversation, in the server's order.
struct DirectMessageRecipients {
    QList<RecipientEntity> recipients;

    bool operator==(const DirectMessageRecipients&) const = default;
};

// Who a message went to: a channel or the people of a direct conversation.
class DisplayRecipient {
public:
    using Kind = std::variant<StreamDisplayRecipient, DirectMessageRecipients>;

    DisplayRecipient() = default;
    DisplayRecipient(StreamDisplayRecipient stream) : m_kind(std::move(stream)) {}
    DisplayRecipient(DirectMessageRecipients direct) : m_kind(std::move(direct)) {}

    bool isStream() const { return std::holds_alternative<StreamDisplayRecipient>(m_kind); }
    bool isDirect() const { return std::holds_alternative<DirectMessageRecipients>(m_kind); }
    const Kind& kind() const { return m_kind; }

    // Throw DisplayRecipientStateError when the recipient is of the other kind.
    const QList<RecipientEntity>& recipients() const;
    const QString& streamName() const;

    // The channel name as a JSON string, or the array of recipient objects.
    QJsonValue toJson() const;
    // A string or an array of recipient objects (read leniently); anything else fails with
    // JsonFormatError naming the key.
    static DisplayRecipient fromJson(const JsonValue& value);

    bool operator==(const DisplayRecipient&) const = default;

private:
    Kind m_kind;
};
