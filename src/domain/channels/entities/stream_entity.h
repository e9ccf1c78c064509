#pragma once

#include <QString>

// A channel summary as GET /streams/<id> gives it.
struct StreamEntity {
    qint64 streamId = 0;
    QString name;
    qint64 subscriberCount = 0;
};
