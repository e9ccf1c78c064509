/*
 * Maps chat folders between the vendor API's JSON and the DTOs, with one reader for answers and
 * separate writers for creation and update.
 */
#include "data/velmora/dto/folder_dto.h"

#include <QJsonArray>

FolderDto FolderDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position, so the order must be that of FolderDto's fields; the first four are all
    // strings, and a swap among them would still compile.
    return {r.required<QString>("uuid"),
            r.required<QString>("created_at"),
            r.required<QString>("updated_at"),
            r.required<QString>("title"),
            r.required<qint64>("background_color_value"),
            r.required<QList<qint64>>("unread_messages"),
            r.required<FolderSystemType>("system_type")};
}

QJsonObject CreateFolderDto::toJson() const {
    // The colour needs more than a signed 32-bit integer: 0xFFFFFFFF goes out as 4294967295.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("background_color_value"), backgroundColorValue},
            {QStringLiteral("unread_messages"), QJsonArray()},
            {QStringLiteral("system_type"), toWireJson(systemType)}};
}

QJsonObject UpdateFolderDto::toJson() const {
    // Title and colour are sent together, whichever of them changed.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("background_color_value"), backgroundColorValue}};
}
