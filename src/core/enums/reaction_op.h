/*
 * Ties the two reaction operations to the lower-case words that stand for them, in a table fixed
 * at compile time.
 */
#pragma once

#include "core/enums/enum_table.h"

// `op` of a reaction event.
enum class ReactionOp { add, remove };

template <>
struct EnumTraits<ReactionOp> {
    static constexpr std::string_view typeName = "ReactionOp";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<ReactionOp>{ReactionOp::add, "add", "add"},
        EnumEntry<ReactionOp>{ReactionOp::remove, "remove", "remove"}};
};
