#pragma once

#include <QString>

#include <optional>

#include "core/config/unicode_emoji_display.h"

// A user's status: an emoji and a short text, each optional.
struct UserStatusEntity {
    std::optional<QString> emojiName;
    std::optional<QString> emojiCode;
    std::optional<QString> statusText;

    // Absent parts become "" so the emoji view always has both texts.
    UnicodeEmojiDisplay emojiDisplay() const {
        return {emojiName.value_or(QString()), emojiCode.value_or(QString())};
    }
};
