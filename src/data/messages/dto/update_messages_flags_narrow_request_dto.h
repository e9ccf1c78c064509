#pragma once

#include <QList>
#include <QString>

#include "core/enums/message_flag.h"
#include "core/enums/update_message_flags_op.h"
#include "data/messages/dto/message_narrow_dto.h"
#include "domain/messages/entities/update_messages_flags_narrow_request_entity.h"

// The batch read mark in transfer form. Only the anchor and the narrow vary: it always marks
// as read up to 1000 messages after the anchor, the anchor excluded.
struct UpdateMessagesFlagsNarrowRequestDto {
    QString anchor;
    QList<MessageNarrowDto> narrow;

    static constexpr bool includeAnchor = false;
    static constexpr qint64 numBefore = 0;
    static constexpr qint64 numAfter = 1000;
    static constexpr UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    static constexpr MessageFlag flag = MessageFlag::read;

    // The narrow's JSON text, as the query carries it.
    QString narrowJson() const;

    bool operator==(const UpdateMessagesFlagsNarrowRequestDto&) const = default;
};

UpdateMessagesFlagsNarrowRequestDto toDto(const UpdateMessagesFlagsNarrowRequestEntity& request);
