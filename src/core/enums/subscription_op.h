/*
 * Maps the five subscription operations to text through a compile-time table.
 */
#pragma once

#include "core/enums/enum_table.h"

// `op` of a subscription event.
enum class SubscriptionOp { add, peerAdd, remove, peerRemove, update };

template <>
struct EnumTraits<SubscriptionOp> {
    static constexpr std::string_view typeName = "SubscriptionOp";
    static constexpr bool numericWire = false;
    // Each entry holds the enumerator, its own spelling and its snake_case wire form: peerAdd
    // pairs with "peer_add", while add reads the same in both.
    static constexpr std::array entries{
        EnumEntry<SubscriptionOp>{SubscriptionOp::add, "add", "add"},
        EnumEntry<SubscriptionOp>{SubscriptionOp::peerAdd, "peerAdd", "peer_add"},
        EnumEntry<SubscriptionOp>{SubscriptionOp::remove, "remove", "remove"},
        EnumEntry<SubscriptionOp>{SubscriptionOp::peerRemove, "peerRemove", "peer_remove"},
        EnumEntry<SubscriptionOp>{SubscriptionOp::update, "update", "update"}};
};
