/*
 * Converts one draft between the server's JSON, the transfer record and the domain entity.
 */
#include "data/drafts/dto/draft_dto.h"

#include <QJsonArray>

#include "data/common/api_call.h"

DraftDto DraftDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    DraftDto dto;
    dto.id = r.optional<qint64>("id");
    dto.type = r.required<DraftType>("type");
    dto.to = r.required<QList<qint64>>("to");
    dto.topic = r.required<QString>("topic");
    dto.content = r.required<QString>("content");
    r.optional<double>("timestamp");
    return dto;
}

DraftDto DraftDto::fromEntity(const DraftEntity& entity) {
    // Filled by position, so the order must match the field declarations; topic and content are
    // both strings, and swapping them would still compile.
    return {entity.id, entity.type, entity.to, entity.topic, entity.content};
}

DraftEntity DraftDto::toEntity() const {
    return {id, type, to, topic, content};
}

QString DraftDto::toJsonText() const {
    QJsonArray recipients;
    for (const qint64 recipient : to) recipients.append(recipient);
    // Only keys and punctuation are written by hand. Each value goes through compactJson, so
    // quotes inside a topic or content cannot be pasted in raw here. Recipients 7 and 9 give
    // "to":[7,9].
    return QStringLiteral("{\"type\":") + compactJson(toWireJson(type)) +
           QStringLiteral(",\"to\":") + compactJson(recipients) + QStringLiteral(",\"topic\":") +
           compactJson(topic) + QStringLiteral(",\"content\":") + compactJson(content) +
           QLatin1Char('}');
}
