/*
 * Maps the server's role numbers to UserRole and roles to translated labels. Both directions end
 * at guest, so an unexpected input still gives a usable result.
 */
#include "domain/users/entities/user_role.h"

#include "i18n/translations.h"

UserRole userRoleFromNumber(qint64 number) {
    switch (number) {
        case 100:
            return UserRole::owner;
        case 200:
            return UserRole::admin;
        case 300:
            return UserRole::moderator;
        case 400:
            return UserRole::member;
        default:
            return UserRole::guest;
    }
}

QString humanReadable(UserRole role, const Translations& translations) {
    const auto& roles = translations.roles();
    switch (role) {
        case UserRole::owner:
            return roles.owner();
        case UserRole::admin:
            return roles.admin();
        case UserRole::moderator:
            return roles.moderator();
        case UserRole::member:
            return roles.member();
        case UserRole::guest:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enumerators. Without a default case, compilers can warn when a new role is not
            // handled.
            break;
    }
    return roles.guest();
}
