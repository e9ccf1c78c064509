#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/enums/draft_type.h"
#include "core/utils/json_reader.h"
#include "domain/drafts/entities/draft_entity.h"

// One draft object of the server's JSON.
struct DraftDto {
    std::optional<qint64> id;
    DraftType type = DraftType::stream;
    QList<qint64> to;
    QString topic;
    QString content;

    // `timestamp` is checked to be a number or null and then dropped.
    static DraftDto fromJson(const JsonValue& value);
    static DraftDto fromEntity(const DraftEntity& entity);
    DraftEntity toEntity() const;

    // Compact JSON text {"type", "to", "topic", "content"} in this order (QJsonObject would
    // sort the keys); `id` is never sent, the server takes it from the path or assigns it.
    QString toJsonText() const;

    bool operator==(const DraftDto&) const = default;
};
