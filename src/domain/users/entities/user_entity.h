#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

#include "domain/users/entities/user_role.h"
#include "domain/users/entities/user_status_entity.h"

struct DmUserEntity;

// A person of the organization.
struct UserEntity {
    QString email;
    qint64 userId = 0;
    UserRole role = UserRole::guest;
    bool isOwner = false;
    bool isAdmin = false;
    bool isGuest = false;
    bool isBot = false;
    QString fullName;
    QString timezone;
    bool isActive = false;
    std::optional<QString> avatarUrl;
    QString position;  // custom profile field 1
    QString manager;   // custom profile field 2
    std::optional<UserStatusEntity> status;

    // The same user with the status replaced; none keeps the current one.
    UserEntity copyWith(std::optional<UserStatusEntity> newStatus) const;
    // The user as a direct-message list entry: no unread ids, presence idle at time 0.
    DmUserEntity toDmUser() const;

    // The user drawn by loading skeletons.
    static UserEntity fake();

    // Only what a user row shows counts: a fetched status or a changed e-mail must not make
    // lists treat the user as a different one.
    bool operator==(const UserEntity& other) const {
        return userId == other.userId && role == other.role && fullName == other.fullName &&
               isActive == other.isActive && avatarUrl == other.avatarUrl;
    }
};

size_t qHash(const UserEntity& user, size_t seed = 0);
