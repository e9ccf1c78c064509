#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/enums/draft_type.h"

// A message not yet sent, kept on the server so it follows the user between devices.
struct DraftEntity {
    // None for a draft that is about to be created.
    std::optional<qint64> id;
    DraftType type = DraftType::stream;
    // The one channel id of a channel draft, or the recipients' user ids of a direct draft.
    QList<qint64> to;
    // "" for direct drafts and for channel drafts without a topic.
    QString topic;
    QString content;

    DraftEntity copyWith(std::optional<QString> content = std::nullopt,
                         std::optional<QList<qint64>> to = std::nullopt) const;

    // A channel draft to exactly this channel; with a topic given, to that topic only
    // (case-sensitive). Direct drafts never match: user ids and channel ids can coincide.
    bool matchesChannel(qint64 channelId, const std::optional<QString>& topic) const;
    // A direct draft to these users, ignoring order and repetitions. Channel drafts never match.
    bool matchesUsers(const QList<qint64>& userIds) const;

    bool operator==(const DraftEntity&) const = default;
};
