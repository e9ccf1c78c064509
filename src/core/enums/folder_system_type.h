#pragma once

#include "core/enums/enum_table.h"

// The built-in folders. The folders table stores the member name, JSON the wire value.
enum class FolderSystemType { all, created };

template <>
struct EnumTraits<FolderSystemType> {
    static constexpr std::string_view typeName = "FolderSystemType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<FolderSystemType>{FolderSystemType::all, "all", "all"},
        EnumEntry<FolderSystemType>{FolderSystemType::created, "created", "created"}};
};
