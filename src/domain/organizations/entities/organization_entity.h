#pragma once

#include <QString>

#include <optional>

#include "core/utils/ordered_id_set.h"

// One connected server. No value equality: the same organization is the same object.
struct OrganizationEntity {
    qint64 id = 0;
    QString name;
    QString icon;     // absolute, or relative to baseUrl
    QString baseUrl;  // without a trailing "/"
    OrderedIdSet unreadMessages;
    std::optional<QString> meetingUrl;
    std::optional<qint64> maxStreamNameLength;
    std::optional<qint64> maxStreamDescriptionLength;

    // The icon's full address: the icon itself when it holds "https://", else baseUrl + icon.
    QString imageUrl() const {
        return icon.contains(QLatin1String("https://")) ? icon : baseUrl + icon;
    }
};

// An organization to store.
struct OrganizationRequestEntity {
    QString name;
    QString icon;
    QString baseUrl;
    OrderedIdSet unreadMessages;
};
