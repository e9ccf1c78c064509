/*
 * Holds one reaction between the server's JSON and the domain's ReactionEntity; toEntity copies,
 * whereas MessageDto's moving conversion takes the texts out itself.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include "core/utils/json_reader.h"
#include "domain/messages/entities/reaction_entity.h"

// A reaction object of the server's message.
struct ReactionDto {
    QString name;
    QString code;
    ReactionType reactionType = ReactionType::unicode;
    qint64 userId = 0;

    static ReactionDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    ReactionEntity toEntity() const { return {name, code, reactionType, userId}; }

    bool operator==(const ReactionDto&) const = default;
};
