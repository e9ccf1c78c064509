#include "domain/users/entities/user_role.h"

#include "domain/users/user_role_label.h"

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

QString humanReadable(UserRole role, const QString& languageCode) {
    return roleLabel(role, languageCode);
}
