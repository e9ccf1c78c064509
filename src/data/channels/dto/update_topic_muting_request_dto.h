/*
 * Carries a topic policy change from the domain request to the data layer.
 */
#pragma once

#include <QString>

#include "core/enums/topic_visibility_policy.h"
#include "domain/channels/entities/update_topic_muting_request_entity.h"

// A change of the user's policy for one topic.
struct UpdateTopicMutingRequestDto {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;

    bool operator==(const UpdateTopicMutingRequestDto&) const = default;
};

inline UpdateTopicMutingRequestDto toDto(const UpdateTopicMutingRequestEntity& request) {
    // Filled by position, so the order must match the fields above.
    return {request.streamId, request.topicName, request.visibilityPolicy};
}
