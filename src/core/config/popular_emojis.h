#pragma once

#include <QList>

#include "core/config/unicode_emoji_display.h"

// The six quick-reaction emoji, in the order the reaction row offers them. AppConstants
// carries them as AppConstants::popularEmojis.
const QList<UnicodeEmojiDisplay>& popularEmojis();
