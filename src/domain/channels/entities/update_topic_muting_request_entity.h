#pragma once

#include <QString>

#include "core/enums/topic_visibility_policy.h"

// Mutes, unmutes or follows one topic of one channel.
struct UpdateTopicMutingRequestEntity {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;
};
