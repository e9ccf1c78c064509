/*
 * Turns a user's presence into the lines the info panel shows. lastSeenText picks the wording from
 * the age of the timestamp; getPresenceText puts the bot and online cases in front of it, and
 * infoPanelUser packs both results with the profile fields into a map. The caller passes the
 * current time, so one call judges both texts against the same moment.
 */
#include "features/info_panel/info_panel_texts.h"

#include "core/utils/text_helpers.h"
#include "i18n/translations.h"

namespace {
// Past a week, a day reads better than a count of days.
constexpr qint64 kDaysCountedAgo = 7;
}  // namespace

QString lastSeenText(const Translations& texts, qint64 presenceTimestamp, const QDateTime& now) {
    // The server sends no presence for a user it has never seen active: nothing to tell.
    if (presenceTimestamp <= 0) return {};
    const QDateTime seen = QDateTime::fromSecsSinceEpoch(presenceTimestamp);
    if (isJustNow(seen, now)) return texts.wasOnlineJustNow();
    // daysTo counts midnights crossed, not spans of 24 hours: from 23:00 on the 1st to 01:00 on
    // the 8th is 7, so the date already shows after six days and two hours.
    if (seen.daysTo(now) >= kDaysCountedAgo)
        return texts.wasOnlineOn(longDateText(texts, seen.toLocalTime().date()));
    return texts.wasOnlineAgo(timeAgoText(texts, seen, now));
}

QString getPresenceText(const Translations& texts, const DmUserEntity& user, const QDateTime& now) {
    // Tested first, so a bot's status and timestamp have no effect on its line.
    if (user.isBot) return texts.bot();
    if (user.presenceStatus == PresenceStatus::active) return texts.online();
    return lastSeenText(texts, user.presenceTimestamp, now);
}

QVariantMap infoPanelUser(const Translations& texts, const DmUserEntity& user,
                          const QDateTime& now) {
    return {
        {QStringLiteral("userId"), user.userId},
        {QStringLiteral("fullName"), user.fullName},
        {QStringLiteral("avatarUrl"), user.avatarUrl.value_or(QString())},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("timezone"), user.timezone},
        {QStringLiteral("position"), user.position},
        {QStringLiteral("manager"), user.manager},
        {QStringLiteral("presenceText"), getPresenceText(texts, user, now)},
        {QStringLiteral("lastSeenText"), lastSeenText(texts, user.presenceTimestamp, now)},
    };
}
