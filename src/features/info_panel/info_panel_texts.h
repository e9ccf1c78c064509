#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "domain/users/entities/dm_user_entity.h"

class Translations;

// A member row's presence line: "Bot", "Online", else when the user was last seen.
QString getPresenceText(const Translations& texts, const DmUserEntity& user,
                        const QDateTime& now = QDateTime::currentDateTime());

// When the user was last seen, from the presence timestamp alone (a direct chat's header never
// says "Online"): a count of minutes, hours or days, a date past a week, nothing for a user
// with no presence at all.
QString lastSeenText(const Translations& texts, qint64 presenceTimestamp,
                     const QDateTime& now = QDateTime::currentDateTime());

// What the panel's views show of a user, texts formatted.
QVariantMap infoPanelUser(const Translations& texts, const DmUserEntity& user,
                          const QDateTime& now = QDateTime::currentDateTime());
