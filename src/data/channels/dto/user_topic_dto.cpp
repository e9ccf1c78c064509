/*
 * Reads and writes a topic policy, with the enum written in its wire form.
 */
#include "data/channels/dto/user_topic_dto.h"

UserTopicDto UserTopicDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Positional: stream id, topic name, policy, in the order the fields are declared.
    return {r.required<qint64>("stream_id"), r.required<QString>("topic_name"),
            r.required<TopicVisibilityPolicy>("visibility_policy")};
}

QJsonObject UserTopicDto::toJson() const {
    return {{QStringLiteral("stream_id"), streamId},
            {QStringLiteral("topic_name"), topicName},
            {QStringLiteral("visibility_policy"), toWireJson(visibilityPolicy)}};
}
