#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/channels/entities/channel_response_entities.h"
#include "domain/channels/entities/stream_entity.h"

// The stream object of GET /streams/<id>; its other keys are not read.
struct StreamDto {
    qint64 streamId = 0;
    QString name;
    // Servers that predate the count leave it out.
    std::optional<qint64> subscriberCount;

    static StreamDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    StreamEntity toEntity() const { return {streamId, name, subscriberCount}; }

    bool operator==(const StreamDto&) const = default;
};

struct ChannelByIdResponseDto : ResponseDto {
    StreamDto stream;

    static ChannelByIdResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    ChannelByIdResponseEntity toEntity() const;

    bool operator==(const ChannelByIdResponseDto&) const = default;
};
