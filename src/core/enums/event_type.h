/*
 * Lists the event kinds and ties each to its name in code and its wire text through the table that
 * the helpers in enum_table.h search.
 */
#pragma once

#include "core/enums/enum_table.h"

// The kind of one event of an event-queue answer, by its JSON `type`. Any type the client does
// not read, "heartbeat" included, is read as `unsupported`.
enum class EventType {
    typing,
    message,
    heartbeat,
    presence,
    // Name and wire text differ for such members: memberName() gives "updateMessageFlags",
    // toWire() "update_message_flags".
    updateMessageFlags,
    reaction,
    deleteMessage,
    updateMessage,
    subscription,
    userTopic,
    // fromWire() does not fall back to this member: text outside the table gives nullopt, which
    // the caller has to map.
    unsupported
};

template <>
struct EnumTraits<EventType> {
    static constexpr std::string_view typeName = "EventType";
    static constexpr bool numericWire = false;
    // A new member needs an entry here too; without one toWire() returns an empty string and
    // fromWire() cannot produce it.
    static constexpr std::array entries{
        EnumEntry<EventType>{EventType::typing, "typing", "typing"},
        EnumEntry<EventType>{EventType::message, "message", "message"},
        EnumEntry<EventType>{EventType::heartbeat, "heartbeat", "heartbeat"},
        EnumEntry<EventType>{EventType::presence, "presence", "presence"},
        EnumEntry<EventType>{EventType::updateMessageFlags, "updateMessageFlags",
                             "update_message_flags"},
        EnumEntry<EventType>{EventType::reaction, "reaction", "reaction"},
        EnumEntry<EventType>{EventType::deleteMessage, "deleteMessage", "delete_message"},
        EnumEntry<EventType>{EventType::updateMessage, "updateMessage", "update_message"},
        EnumEntry<EventType>{EventType::subscription, "subscription", "subscription"},
        EnumEntry<EventType>{EventType::userTopic, "userTopic", "user_topic"},
        EnumEntry<EventType>{EventType::unsupported, "unsupported", "unsupported"}};
};
