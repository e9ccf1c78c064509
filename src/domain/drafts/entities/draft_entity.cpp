/*
 * Copies a draft with new content or recipients and tells whether a draft belongs to a given
 * conversation. Both matchers test the type first, because `to` holds a channel id or user ids
 * depending on it.
 */
#include "domain/drafts/entities/draft_entity.h"

#include <QSet>

#include <utility>

DraftEntity DraftEntity::copyWith(std::optional<QString> content,
                                  std::optional<QList<qint64>> to) const {
    DraftEntity copy = *this;
    if (content) copy.content = std::move(*content);
    if (to) copy.to = std::move(*to);
    return copy;
}

bool DraftEntity::matchesChannel(qint64 channelId, const std::optional<QString>& topic) const {
    if (type != DraftType::stream) return false;
    // Compares the whole list, so a `to` that is empty or holds a second id does not match.
    if (to != QList<qint64>{channelId}) return false;
    return !topic || this->topic == *topic;
}

bool DraftEntity::matchesUsers(const QList<qint64>& userIds) const {
    if (type != DraftType::private_) return false;
    // As sets, [3, 1, 3] equals [1, 3]; a missing or an extra user still makes them differ.
    return QSet<qint64>(to.cbegin(), to.cend()) == QSet<qint64>(userIds.cbegin(), userIds.cend());
}
