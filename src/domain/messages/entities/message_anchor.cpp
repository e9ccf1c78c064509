/*
 * Turns an anchor into its message id or its request text according to its kind. The stored id is
 * read only for a custom anchor; the other kinds hold 0 there.
 */
#include "domain/messages/entities/message_anchor.h"

std::optional<qint64> MessageAnchor::id() const {
    if (m_kind == Kind::customId) return m_id;
    return std::nullopt;
}

QString MessageAnchor::toJson() const {
    switch (m_kind) {
        case Kind::newest:
            return QStringLiteral("newest");
        case Kind::oldest:
            return QStringLiteral("oldest");
        case Kind::firstUnread:
            return QStringLiteral("first_unread");
        case Kind::customId:
            return QString::number(m_id);
    }
    return {};
}
