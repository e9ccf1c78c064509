/*
 * Ties the start and stop of typing to the words that stand for them, in a table fixed at compile
 * time.
 */
#pragma once

#include "core/enums/enum_table.h"

// `op` of a typing event.
enum class TypingEventOp { start, stop };

template <>
struct EnumTraits<TypingEventOp> {
    static constexpr std::string_view typeName = "TypingEventOp";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<TypingEventOp>{TypingEventOp::start, "start", "start"},
        EnumEntry<TypingEventOp>{TypingEventOp::stop, "stop", "stop"}};
};
