#pragma once

#include <QString>

#include "core/enums/enum_table.h"

// Whether a message went to a channel topic or to a direct conversation.
// `private` is a C++ keyword: the member is spelled private_ in code; its name is "private".
enum class MessageType { private_, stream };

template <>
struct EnumTraits<MessageType> {
    static constexpr std::string_view typeName = "MessageType";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{
        EnumEntry<MessageType>{MessageType::private_, "private", "private"},
        EnumEntry<MessageType>{MessageType::stream, "stream", "stream"}};
};

// Lenient reading of a message type: the member whose name equals the text exactly (case
// counts); any other text reads as a channel message.
inline MessageType messageTypeFromJson(const QString& text) {
    return text == QLatin1String("private") ? MessageType::private_ : MessageType::stream;
}
