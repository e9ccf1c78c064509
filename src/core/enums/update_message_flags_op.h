#pragma once

#include "core/enums/enum_table.h"

// Whether a flag change sets or clears the flag. Sent in queries by name, which equals the wire
// value.
enum class UpdateMessageFlagsOp { add, remove };

template <>
struct EnumTraits<UpdateMessageFlagsOp> {
    static constexpr std::string_view typeName = "UpdateMessageFlagsOp";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<UpdateMessageFlagsOp>{UpdateMessageFlagsOp::add, "add", "add"},
        EnumEntry<UpdateMessageFlagsOp>{UpdateMessageFlagsOp::remove, "remove", "remove"}};
};
