#pragma once

#include <QString>

#include <optional>

// Where a page of messages starts. A custom anchor always carries its message id.
class MessageAnchor {
public:
    enum class Kind { newest, oldest, firstUnread, customId };

    // The newest message.
    MessageAnchor() = default;

    static MessageAnchor newest() { return {Kind::newest, 0}; }
    static MessageAnchor oldest() { return {Kind::oldest, 0}; }
    static MessageAnchor firstUnread() { return {Kind::firstUnread, 0}; }
    static MessageAnchor customId(qint64 id) { return {Kind::customId, id}; }

    Kind kind() const { return m_kind; }
    // The message id of a custom anchor; none for the other kinds.
    std::optional<qint64> id() const;

    // "newest", "oldest", "first_unread" or the message id in decimal.
    QString toJson() const;

    bool operator==(const MessageAnchor&) const = default;

private:
    MessageAnchor(Kind kind, qint64 id) : m_kind(kind), m_id(id) {}

    Kind m_kind = Kind::newest;
    qint64 m_id = 0;
};
