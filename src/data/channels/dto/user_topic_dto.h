#pragma once

#include <QJsonObject>
#include <QString>

#include "core/enums/topic_visibility_policy.h"
#include "core/utils/json_reader.h"
#include "domain/channels/entities/user_topic_entity.h"

// The user's policy for one topic, as the queue registration lists them.
struct UserTopicDto {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;

    static UserTopicDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    UserTopicEntity toEntity() const { return {streamId, topicName, visibilityPolicy}; }

    bool operator==(const UserTopicDto&) const = default;
};
