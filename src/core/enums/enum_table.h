#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

// One member of an enumeration with its name in code and its value on the wire.
template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
    std::string_view wire;
};

// Specialised once per enumeration:
//   template <> struct EnumTraits<MessageType> {
//       static constexpr std::string_view typeName = "MessageType";
//       static constexpr bool numericWire = false;  // true when the wire values are numbers
//       static constexpr std::array entries{EnumEntry<MessageType>{...}, ...};
//   };
template <typename E>
struct EnumTraits;

template <typename E>
concept WireEnum = requires {
    EnumTraits<E>::typeName;
    EnumTraits<E>::entries;
    EnumTraits<E>::numericWire;
};

namespace enum_detail {
template <WireEnum E>
constexpr const EnumEntry<E>* find(E value) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.value == value) return &entry;
    }
    return nullptr;
}
inline QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}
}  // namespace enum_detail

// The member's wire value as text ("peer_add"; "2" for numeric tables).
template <WireEnum E>
QString toWire(E value) {
    const auto* entry = enum_detail::find(value);
    return entry ? enum_detail::text(entry->wire) : QString();
}

// The member's name in code ("peerAdd"); queries send members by this name.
template <WireEnum E>
QString memberName(E value) {
    const auto* entry = enum_detail::find(value);
    return entry ? enum_detail::text(entry->name) : QString();
}

// The text form of a member: the enumeration's name, ".", the member's name.
template <WireEnum E>
QString enumText(E value) {
    return enum_detail::text(EnumTraits<E>::typeName) + QLatin1Char('.') + memberName(value);
}

template <WireEnum E>
std::optional<E> fromWire(std::string_view wire) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.wire == wire) return entry.value;
    }
    return std::nullopt;
}

template <WireEnum E>
std::optional<E> fromWire(const QString& wire) {
    const QByteArray utf8 = wire.toUtf8();
    return fromWire<E>(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

template <WireEnum E>
std::optional<E> fromMemberName(std::string_view name) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}
