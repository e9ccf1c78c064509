#pragma once

#include <QList>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"

// The read receipts of a message: who has read it.
struct MessageReadersResponse : ResponseDto {
    QList<qint64> userIds;

    static MessageReadersResponse fromJson(const JsonValue& value);

    bool operator==(const MessageReadersResponse&) const = default;
};
