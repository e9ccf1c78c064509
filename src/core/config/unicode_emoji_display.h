#pragma once

#include <QString>

// An emoji to draw: its name and its code points in hexadecimal ("1F44D"; several joined by
// "-").
struct UnicodeEmojiDisplay {
    QString emojiName;
    QString emojiCode;

    bool operator==(const UnicodeEmojiDisplay&) const = default;
};
