/*
 * Ties each emoji namespace to the wire text that ReactionEntity writes and reads as
 * reaction_type; realm, for example, travels as "realm_emoji".
 */
#pragma once

#include "core/enums/enum_table.h"

// The namespace of a reaction's emoji code.
enum class ReactionType { unicode, realm, zulip };

template <>
struct EnumTraits<ReactionType> {
    static constexpr std::string_view typeName = "ReactionType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<ReactionType>{ReactionType::unicode, "unicode", "unicode_emoji"},
        EnumEntry<ReactionType>{ReactionType::realm, "realm", "realm_emoji"},
        EnumEntry<ReactionType>{ReactionType::zulip, "zulip", "zulip_extra_emoji"}};
};
