#pragma once

#include <QString>

#include "core/enums/topic_visibility_policy.h"

// The user's visibility policy for one topic of one channel.
struct UserTopicEntity {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;
};
