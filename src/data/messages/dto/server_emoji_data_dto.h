#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/utils/json_reader.h"
#include "domain/messages/entities/emoji_name_table.h"

// The server's emoji data file: {"code_to_names": {"1f44d": ["+1", "thumbs_up"], ...}}, each
// code with its names, the canonical one first.
struct ServerEmojiDataDto {
    // In the file's order.
    QList<QPair<QString, QStringList>> codeToNames;

    static ServerEmojiDataDto fromJson(const JsonValue& value);
    EmojiNameTable toEntity() const { return EmojiNameTable(codeToNames); }
};
