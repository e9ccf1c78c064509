#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/channels/entities/topic_entity.h"

// A topic of GET /users/me/<channel id>/topics.
struct TopicDto {
    qint64 maxId = 0;
    QString name;

    static TopicDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    // No sender, preview or unread ids yet: the chat list fills them from messages.
    TopicEntity toEntity() const;

    bool operator==(const TopicDto&) const = default;
};

// The topics of a channel, in the server's order (most recent first).
struct TopicsResponseDto : ResponseDto {
    QList<TopicDto> topics;

    static TopicsResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const TopicsResponseDto&) const = default;
};
