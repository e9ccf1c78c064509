#pragma once

#include <QString>

#include "core/enums/enum_table.h"

class JsonValue;

// What a pushed message is: a direct message or a channel message. Written by its wire value;
// read leniently, since push senders spell the kinds in several ways.
enum class PushMessageKind { privateMessage, streamChatMessage, unknown };

template <>
struct EnumTraits<PushMessageKind> {
    static constexpr std::string_view typeName = "PushMessageKind";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<PushMessageKind>{PushMessageKind::privateMessage, "privateMessage",
                                   "private_message"},
        EnumEntry<PushMessageKind>{PushMessageKind::streamChatMessage, "streamChatMessage",
                                   "stream_chat_message"},
        EnumEntry<PushMessageKind>{PushMessageKind::unknown, "unknown", "unknown"}};
};

// The kind of a text, trimmed and compared without case; a spelling no kind knows is unknown.
PushMessageKind pushMessageKindFromText(const QString& text);
// The kind of any JSON value by its text form; an absent value (nullptr) reads as "".
PushMessageKind pushMessageKindFromJson(const JsonValue* value);
