/*
 * Ties each filter operator to its name in code and its wire text through one table that
 * EnumTraits exposes.
 */
#pragma once

#include "core/enums/enum_table.h"

// The operator of a filter term. `is` is spelled isFilter in code.
enum class NarrowOperator { dm, channel, isFilter, topic, has, sender, id };

template <>
struct EnumTraits<NarrowOperator> {
    static constexpr std::string_view typeName = "NarrowOperator";
    static constexpr bool numericWire = false;
    // Each row holds the enumerator, its code name and its wire text; the two texts differ only
    // for isFilter, sent as "is". A new operator needs its own row here.
    static constexpr std::array entries{
        EnumEntry<NarrowOperator>{NarrowOperator::dm, "dm", "dm"},
        EnumEntry<NarrowOperator>{NarrowOperator::channel, "channel", "channel"},
        EnumEntry<NarrowOperator>{NarrowOperator::isFilter, "isFilter", "is"},
        EnumEntry<NarrowOperator>{NarrowOperator::topic, "topic", "topic"},
        EnumEntry<NarrowOperator>{NarrowOperator::has, "has", "has"},
        EnumEntry<NarrowOperator>{NarrowOperator::sender, "sender", "sender"},
        EnumEntry<NarrowOperator>{NarrowOperator::id, "id", "id"}};
};
