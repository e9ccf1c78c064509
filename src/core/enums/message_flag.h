#pragma once

#include "core/enums/enum_table.h"

// The message flags the client changes and follows. Sent in queries by name, which equals the
// wire value.
enum class MessageFlag { read, starred };

template <>
struct EnumTraits<MessageFlag> {
    static constexpr std::string_view typeName = "MessageFlag";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<MessageFlag>{MessageFlag::read, "read", "read"},
        EnumEntry<MessageFlag>{MessageFlag::starred, "starred", "starred"}};
};
