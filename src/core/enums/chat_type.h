#pragma once

#include "core/enums/enum_table.h"

// The kind of a chat in the chat list. It never travels in JSON; the table holds only the names
// (the wire column repeats them so the generic helpers apply).
enum class ChatType { direct, groupDirect, channel };

template <>
struct EnumTraits<ChatType> {
    static constexpr std::string_view typeName = "ChatType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<ChatType>{ChatType::direct, "direct", "direct"},
        EnumEntry<ChatType>{ChatType::groupDirect, "groupDirect", "groupDirect"},
        EnumEntry<ChatType>{ChatType::channel, "channel", "channel"}};
};
