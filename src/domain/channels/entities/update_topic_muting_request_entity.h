#pragma once

#include <QString>

#include "core/enums/topic_visibility_policy.h"
#include "data/channels/dto/update_topic_muting_request_dto.h"

// Mutes, unmutes or follows one topic of one channel.
struct UpdateTopicMutingRequestEntity {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;

    UpdateTopicMutingRequestDto toDto() const { return {streamId, topicName, visibilityPolicy}; }
};
