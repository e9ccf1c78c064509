/*
 * Chooses a role's label from fixed Russian and English texts.
 */
#include "domain/users/user_role_label.h"

QString roleLabel(UserRole role, const QString& languageCode) {
    // The match is exact and case-sensitive: "ru" gives Russian, while "ru_RU" or "RU" gives
    // English.
    const bool russian = languageCode == QLatin1String("ru");
    switch (role) {
        case UserRole::owner:
            return russian ? QStringLiteral("Владелец") : QStringLiteral("Owner");
        case UserRole::admin:
            return russian ? QStringLiteral("Администратор") : QStringLiteral("Admin");
        case UserRole::moderator:
            return russian ? QStringLiteral("Модератор") : QStringLiteral("Moderator");
        case UserRole::member:
            return russian ? QStringLiteral("Участник") : QStringLiteral("Member");
        case UserRole::guest:
            // Guest shares the final return with any value outside the enumerators.
            break;
    }
    return russian ? QStringLiteral("Гость") : QStringLiteral("Guest");
}
