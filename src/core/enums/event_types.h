/*
 * Lists the kinds a queue registration can name and maps each to its wire text through the table
 * below. It is a separate type from EventType, so a kind used in both needs a member and an entry
 * in each.
 */
#pragma once

#include "core/enums/enum_table.h"

// The kinds of events and of initial state named when an event queue is registered; the server
// knows each by its wire name.
enum class EventTypes {
    message,
    updateMessageFlags,
    reaction,
    typing,
    presence,
    updateMessage,
    deleteMessage,
    subscription,
    userTopic,
    // This member and realm have no counterpart in EventType.
    realmUser,
    realm
};

template <>
struct EnumTraits<EventTypes> {
    static constexpr std::string_view typeName = "EventTypes";
    static constexpr bool numericWire = false;
    // Lookups compare the wire text exactly, case included: "realm_user" finds realmUser,
    // "realmUser" finds nothing.
    static constexpr std::array entries{
        EnumEntry<EventTypes>{EventTypes::message, "message", "message"},
        EnumEntry<EventTypes>{EventTypes::updateMessageFlags, "updateMessageFlags",
                              "update_message_flags"},
        EnumEntry<EventTypes>{EventTypes::reaction, "reaction", "reaction"},
        EnumEntry<EventTypes>{EventTypes::typing, "typing", "typing"},
        EnumEntry<EventTypes>{EventTypes::presence, "presence", "presence"},
        EnumEntry<EventTypes>{EventTypes::updateMessage, "updateMessage", "update_message"},
        EnumEntry<EventTypes>{EventTypes::deleteMessage, "deleteMessage", "delete_message"},
        EnumEntry<EventTypes>{EventTypes::subscription, "subscription", "subscription"},
        EnumEntry<EventTypes>{EventTypes::userTopic, "userTopic", "user_topic"},
        EnumEntry<EventTypes>{EventTypes::realmUser, "realmUser", "realm_user"},
        EnumEntry<EventTypes>{EventTypes::realm, "realm", "realm"}};
};
