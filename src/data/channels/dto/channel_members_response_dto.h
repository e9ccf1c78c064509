/*
 * Describes an answer that adds a list of user ids to the common response fields.
 */
#pragma once

#include <QJsonObject>
#include <QList>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/channels/entities/channel_response_entities.h"

// The answer of GET /streams/<id>/members: the subscribers' user ids.
struct ChannelMembersResponseDto : ResponseDto {
    QList<qint64> subscribers;

    static ChannelMembersResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    ChannelMembersResponseEntity toEntity() const;

    // The defaulted comparison covers the ResponseDto base too, so msg and result count as well.
    bool operator==(const ChannelMembersResponseDto&) const = default;
};
