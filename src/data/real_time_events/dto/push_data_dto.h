#pragma once

#include <QString>

#include <optional>

#include "core/enums/push_message_kind.h"
#include "core/utils/json_reader.h"

// The data map of a pushed message: text keys to text values. Read strictly: a required key
// that is missing, a value that is not text where text is required, or a number that does not
// parse fails with JsonFormatError.
struct PushDataDto {
    qint64 userId = -1;  // the recipient's user id; -1 when absent
    PushMessageKind kind = PushMessageKind::unknown;
    QString senderFullName;
    qint64 messageId = 0;
    std::optional<QString> realmUrl;
    qint64 senderId = 0;
    QString content;       // any value in its text form; "" when absent
    qint64 streamId = -1;  // -1 when absent
    std::optional<QString> topic;

    static PushDataDto fromJson(const JsonValue& value);

    bool operator==(const PushDataDto&) const = default;
};
