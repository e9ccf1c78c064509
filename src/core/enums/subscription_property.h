/*
 * Names the settings a subscription can carry and ties each to two strings, the enumerator's
 * spelling and the snake_case form used on the wire. The table is a compile-time constant, so it
 * needs no set-up before use.
 */
#pragma once

#include "core/enums/enum_table.h"

// A per-channel subscription setting, as named in property changes and subscription events.
enum class SubscriptionProperty {
    color,
    isMuted,
    inHomeView,
    pinToTop,
    desktopNotifications,
    audibleNotifications,
    pushNotifications,
    emailNotifications,
    wildcardMentionsNotify
};

template <>
struct EnumTraits<SubscriptionProperty> {
    static constexpr std::string_view typeName = "SubscriptionProperty";
    // The wire strings are words, not digits as in a table whose values travel as numbers.
    static constexpr bool numericWire = false;
    // The array takes its length from the entries listed, not from the enum, so a new enumerator
    // needs its own entry here. The two strings differ wherever a name has several words: isMuted
    // pairs with "is_muted", but color with "color".
    static constexpr std::array entries{
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::color, "color", "color"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::isMuted, "isMuted", "is_muted"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::inHomeView, "inHomeView",
                                        "in_home_view"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::pinToTop, "pinToTop", "pin_to_top"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::desktopNotifications,
                                        "desktopNotifications", "desktop_notifications"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::audibleNotifications,
                                        "audibleNotifications", "audible_notifications"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::pushNotifications,
                                        "pushNotifications", "push_notifications"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::emailNotifications,
                                        "emailNotifications", "email_notifications"},
        EnumEntry<SubscriptionProperty>{SubscriptionProperty::wildcardMentionsNotify,
                                        "wildcardMentionsNotify", "wildcard_mentions_notify"}};
};
