#pragma once

#include "core/enums/enum_table.h"

// A user's presence. Sent in the presence update query by name, which equals the wire value.
enum class PresenceStatus { idle, active, offline };

template <>
struct EnumTraits<PresenceStatus> {
    static constexpr std::string_view typeName = "PresenceStatus";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<PresenceStatus>{PresenceStatus::idle, "idle", "idle"},
        EnumEntry<PresenceStatus>{PresenceStatus::active, "active", "active"},
        EnumEntry<PresenceStatus>{PresenceStatus::offline, "offline", "offline"}};
};
