#pragma once

#include <QString>

#include <optional>

// A channel summary as GET /streams/<id> gives it.
struct StreamEntity {
    qint64 streamId = 0;
    QString name;
    // None when the server does not give it (servers that predate the count leave it out).
    std::optional<qint64> subscriberCount;
};
