/*
 * Supplies matching pairs of JSON and expected record for folders, folder items and services. Each
 * call builds a fresh value, so a test can alter its copy freely; a change to one half of a pair
 * needs the same change in the other.
 */
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include "data/velmora/dto/folder_dto.h"
#include "data/velmora/dto/folder_item_dto.h"
#include "data/velmora/dto/velmora_service_dto.h"

// One record of each answer shape of the vendor API, as JSON and as the record it reads into.
namespace velmora_fixtures {
// The colour is written as a double because the bare literal may have type long, which matches no
// QJsonValue constructor exactly.
inline QJsonObject folderJson() {
    return {{"uuid", "f1"},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"updated_at", "2024-05-02T10:00:00Z"},
            {"title", "Work"},
            {"background_color_value", 4282339765.0},
            {"unread_messages", QJsonArray{7, 9.9}},
            {"system_type", "created"}};
}

// The unread id 9.9 is expected as 9: fractions are cut off, not rounded to 10. Dates stay text
// here.
inline FolderDto folder() {
    return {"f1",   "2024-05-01T10:00:00Z",   "2024-05-02T10:00:00Z", "Work", 4282339765,
            {7, 9}, FolderSystemType::created};
}

inline QJsonObject itemJson() {
    return {{"uuid", "i1"},
            {"folder_uuid", "f1"},
            {"chat_id", 42},
            {"order_index", QJsonValue::Null},
            {"pinned_at", "2024-05-03T08:30:00Z"},
            {"created_at", "2024-05-03T08:00:00Z"},
            {"updated_at", QJsonValue::Null}};
}

// Null fields become nullopt, and the date texts become UTC times, unlike in the folder record.
inline FolderItemDto item() {
    return {"i1",
            "f1",
            42,
            std::nullopt,
            QDateTime(QDate(2024, 5, 3), QTime(8, 30), Qt::UTC),
            QDateTime(QDate(2024, 5, 3), QTime(8, 0), Qt::UTC),
            std::nullopt};
}

inline QJsonObject serviceJson() {
    return {{"uuid", "s1"},
            {"name", "Mail"},
            {"description", "Team mail"},
            {"service_url", "https://mail.example.com/"},
            {"icon", "https://mail.example.com/icon.svg"}};
}

inline VelmoraServiceDto service() {
    return {"s1", "Mail", "Team mail", "https://mail.example.com/",
            "https://mail.example.com/icon.svg"};
}
}  // namespace velmora_fixtures
