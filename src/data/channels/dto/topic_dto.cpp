/*
 * Reads a channel's topic list into records, writes it back as JSON in list order and turns a
 * topic into its domain entity.
 */
#include "data/channels/dto/topic_dto.h"

#include <QJsonArray>

TopicDto TopicDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position, so this order must follow the fields: maxId, then name.
    return {r.required<qint64>("max_id"), r.required<QString>("name")};
}

QJsonObject TopicDto::toJson() const {
    return {{QStringLiteral("max_id"), maxId}, {QStringLiteral("name"), name}};
}

TopicEntity TopicDto::toEntity() const {
    TopicEntity topic;
    // Set by name; the fields not assigned here keep the entity's own defaults.
    topic.maxId = maxId;
    topic.topicName = name;
    return topic;
}

TopicsResponseDto TopicsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    TopicsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.topics = r.required<QList<TopicDto>>("topics");
    return dto;
}

QJsonObject TopicsResponseDto::toJson() const {
    QJsonArray array;
    for (const auto& topic : topics) array.append(topic.toJson());
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("topics"), array}};
}
