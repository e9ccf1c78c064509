/*
 * Derives the values a conversation header displays from a chat state and a given time; it fills a
 * fresh struct on each call and changes nothing it is given, so a change in presence, typing or
 * time needs another call.
 */
#include "features/chat/chat_header.h"

#include <QStringList>

#include "core/utils/text_helpers.h"
#include "features/chat/chat_cubit.h"
#include "i18n/locale_settings.h"

ChatHeader chatHeaderOf(const ChatState& state, const Translations& texts, const QDateTime& now) {
    ChatHeader header;
    // A group list wins over userEntity, even when it is empty, and returns before any status is
    // set.
    if (state.groupUsers) {
        header.loaded = true;
        header.group = true;
        QStringList names;
        for (const DmUserEntity& user : *state.groupUsers) names.append(user.fullName);
        header.name = names.join(QStringLiteral(", "));
        header.memberCount = int(state.groupUsers->size());
        return header;
    }
    if (!state.userEntity) return header;
    const DmUserEntity& user = *state.userEntity;
    header.loaded = true;
    header.name = user.fullName;
    header.avatarUrl = user.avatarUrl.value_or(QString());
    header.memberCount = 2;
    if (user.presenceStatus == PresenceStatus::active) {
        header.status = texts.online();
    } else if (user.presenceTimestamp > 0) {
        // No timestamp: the server never saw the user active, so there is no time to tell.
        const QDateTime seen = QDateTime::fromSecsSinceEpoch(user.presenceTimestamp);
        header.status = isJustNow(seen, now) ? texts.wasOnlineJustNow()
                                             : texts.wasOnlineAgo(timeAgoText(texts, seen, now));
    }
    // Runs after presence but before the next two rules, so one's own chat can still show a bot or
    // typing line.
    if (state.myUserId && user.userId == *state.myUserId) header.status.clear();
    if (user.isBot) header.status = texts.bot();
    if (state.typingId && *state.typingId == user.userId) header.status = texts.typing();
    return header;
}
