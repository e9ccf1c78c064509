/*
 * Maps the two kinds of typing event to their text in a compile-time table; unlike
 * SendMessageType, it has no channel value.
 */
#pragma once

#include "core/enums/enum_table.h"

// `message_type` of a typing event.
enum class TypingMessageType { direct, stream };

template <>
struct EnumTraits<TypingMessageType> {
    static constexpr std::string_view typeName = "TypingMessageType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<TypingMessageType>{TypingMessageType::direct, "direct", "direct"},
        EnumEntry<TypingMessageType>{TypingMessageType::stream, "stream", "stream"}};
};
