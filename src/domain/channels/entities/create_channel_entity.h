#pragma once

#include <QList>
#include <QString>

#include <optional>

// A new channel as the creation dialog fills it: trimmed name, trimmed description or none,
// the chosen users with the user's own id.
struct CreateChannelRequestEntity {
    QString name;
    std::optional<QString> description;
    QList<qint64> subscribers;
    bool announce = false;
    bool inviteOnly = false;

    bool operator==(const CreateChannelRequestEntity&) const = default;
};

struct CreateChannelResponseEntity {
    qint64 id = 0;

    bool operator==(const CreateChannelResponseEntity&) const = default;
};
