/*
 * Gives the three message types their text forms in a compile-time table. Here stream and channel
 * stay separate values with separate strings; neither is folded into the other.
 */
#pragma once

#include "core/enums/enum_table.h"

// The `type` form field of a sent message.
enum class SendMessageType { direct, stream, channel };

template <>
struct EnumTraits<SendMessageType> {
    static constexpr std::string_view typeName = "SendMessageType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<SendMessageType>{SendMessageType::direct, "direct", "direct"},
        EnumEntry<SendMessageType>{SendMessageType::stream, "stream", "stream"},
        EnumEntry<SendMessageType>{SendMessageType::channel, "channel", "channel"}};
};
