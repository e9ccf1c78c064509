/*
 * Holds one subscription and the answer that lists them, with JSON in both directions and a
 * conversion to the domain entity.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/channels/entities/subscription_entity.h"

// A subscription object; the user's other per-channel settings are not read.
struct SubscriptionDto {
    QString name;
    qint64 streamId = 0;
    QString description;
    QString color;
    bool isMuted = false;
    // No value means the answer gave no list; an empty list is a value of its own.
    std::optional<QList<qint64>> subscribers;

    static SubscriptionDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    SubscriptionEntity toEntity() const {
        // Matched by position: the entity wants the id before the name and the subscribers third,
        // not the field order above.
        return {streamId, name, subscribers, description, color, isMuted};
    }

    bool operator==(const SubscriptionDto&) const = default;
};

// The answer of GET /users/me/subscriptions.
struct SubscriptionsResponseDto : ResponseDto {
    QList<SubscriptionDto> subscriptions;

    static SubscriptionsResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const SubscriptionsResponseDto&) const = default;
};
