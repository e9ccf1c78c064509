#pragma once

#include "core/enums/enum_table.h"

// Whether a draft is for a channel topic or a direct conversation (draft `type`).
// `private` is a C++ keyword: the member is spelled private_ in code; its name is "private".
enum class DraftType { stream, private_ };

template <>
struct EnumTraits<DraftType> {
    static constexpr std::string_view typeName = "DraftType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<DraftType>{DraftType::stream, "stream", "stream"},
        EnumEntry<DraftType>{DraftType::private_, "private", "private"}};
};
