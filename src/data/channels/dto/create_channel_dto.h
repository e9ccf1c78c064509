#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "domain/channels/entities/create_channel_entity.h"

// The form fields of a channel creation. The server needs description, invite_only and
// announce as well as the name and the subscribers, or the dialog's choices would be lost.
struct CreateChannelRequestDto {
    QString name;
    QList<qint64> subscribers;
    std::optional<QString> description;
    bool inviteOnly = false;
    bool announce = false;

    bool operator==(const CreateChannelRequestDto&) const = default;
};

inline CreateChannelRequestDto toDto(const CreateChannelRequestEntity& request) {
    return {request.name, request.subscribers, request.description, request.inviteOnly,
            request.announce};
}

struct CreateChannelResponseDto {
    qint64 id = 0;

    static CreateChannelResponseDto fromJson(const JsonValue& value);
    CreateChannelResponseEntity toEntity() const;

    bool operator==(const CreateChannelResponseDto&) const = default;
};
