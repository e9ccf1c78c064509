#pragma once

#include "core/enums/enum_table.h"

// The user's visibility policy for one topic; the server sends it as a number.
enum class TopicVisibilityPolicy { none, muted, unmuted, followed };

template <>
struct EnumTraits<TopicVisibilityPolicy> {
    static constexpr std::string_view typeName = "TopicVisibilityPolicy";
    static constexpr bool numericWire = true;
    static constexpr std::array entries{
        EnumEntry<TopicVisibilityPolicy>{TopicVisibilityPolicy::none, "none", "0"},
        EnumEntry<TopicVisibilityPolicy>{TopicVisibilityPolicy::muted, "muted", "1"},
        EnumEntry<TopicVisibilityPolicy>{TopicVisibilityPolicy::unmuted, "unmuted", "2"},
        EnumEntry<TopicVisibilityPolicy>{TopicVisibilityPolicy::followed, "followed", "3"}};
};
