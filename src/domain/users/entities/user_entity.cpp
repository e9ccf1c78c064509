/*
 * Copying, conversion and hashing for users. The copies are independent values, and the hash
 * follows the same five fields as operator==.
 */
#include "domain/users/entities/user_entity.h"

#include "domain/users/entities/dm_user_entity.h"

UserEntity UserEntity::copyWith(std::optional<UserStatusEntity> newStatus) const {
    UserEntity copy = *this;
    // None means "keep", so a status cannot be removed through this method.
    if (newStatus) copy.status = std::move(newStatus);
    return copy;
}

DmUserEntity UserEntity::toDmUser() const {
    DmUserEntity user;
    // Assigns only the base part; the members added by DmUserEntity keep their defaults.
    static_cast<UserEntity&>(user) = *this;
    return user;
}

UserEntity UserEntity::fake() {
    UserEntity user;
    user.email = QStringLiteral("fake.user@example.com");
    user.userId = 1;
    user.role = UserRole::guest;
    user.isGuest = true;
    user.fullName = QStringLiteral("Fake User 1");
    user.timezone = QStringLiteral("UTC");
    user.isActive = true;
    user.avatarUrl = QStringLiteral("https://example.com/avatar/fake-user.png");
    user.position = QStringLiteral("Developer");
    user.manager = QStringLiteral("Boss name");
    return user;
}

// Must change together with operator==, since equal users need equal hashes. The has_value() flag
// separates a missing avatar from an empty URL, which compare as different.
size_t qHash(const UserEntity& user, size_t seed) {
    return qHashMulti(seed, user.userId, static_cast<int>(user.role), user.fullName, user.isActive,
                      user.avatarUrl.value_or(QString()), user.avatarUrl.has_value());
}
