/*
 * Builds the quick-reaction list on the first call and gives every caller the same read-only list.
 */
#include "core/config/popular_emojis.h"

const QList<UnicodeEmojiDisplay>& popularEmojis() {
    // Being static, it outlives the call, which keeps the returned reference valid.
    static const QList<UnicodeEmojiDisplay> emojis{
        {QStringLiteral(":thumbs_up:"), QStringLiteral("1F44D")},
        {QStringLiteral(":heart:"), QStringLiteral("2764")},
        {QStringLiteral(":joy:"), QStringLiteral("1F602")},
        {QStringLiteral(":open_mouth:"), QStringLiteral("1F62E")},
        {QStringLiteral(":cry:"), QStringLiteral("1F622")},
        {QStringLiteral(":clap:"), QStringLiteral("1F44F")},
    };
    return emojis;
}
