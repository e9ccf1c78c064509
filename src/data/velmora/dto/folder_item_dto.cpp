/*
 * Reads folder items from JSON and writes the bodies that create or move them.
 */
#include "data/velmora/dto/folder_item_dto.h"

#include "core/utils/helpers.h"

FolderItemDto FolderItemDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position. The three times share one type, so a swap would still compile, and one
    // involving pinned_at would change which items count as pinned.
    return {r.required<QString>("uuid"),
            r.required<QString>("folder_uuid"),
            r.required<qint64>("chat_id"),
            r.optional<qint64>("order_index"),
            dateTimeFromJson(r.optional<QString>("pinned_at")),
            dateTimeFromJson(r.optional<QString>("created_at")),
            dateTimeFromJson(r.optional<QString>("updated_at"))};
}

QJsonObject CreateFolderItemRequest::toJson() const {
    // The optional is tested for presence, not for zero: an orderIndex of 0 sends 0, none sends
    // null.
    return {{QStringLiteral("chat_id"), chatId},
            {QStringLiteral("order_index"),
             orderIndex ? QJsonValue(*orderIndex) : QJsonValue(QJsonValue::Null)}};
}

QJsonObject UpdateFolderItemRequest::toJson() const {
    return {{QStringLiteral("order_index"), orderIndex}};
}
