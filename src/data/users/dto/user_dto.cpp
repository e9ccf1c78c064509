/*
 * Converts a user object between the server's JSON, the UserDto record and the domain's
 * UserEntity. The avatar version, avatar URL and profile data may be missing, and toJson then
 * leaves their keys out; the other keys are required. toEntity narrows the record: the join date
 * and avatar version stay behind, and two of the profile fields become position and manager.
 */
#include "data/users/dto/user_dto.h"

UserDto UserDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UserDto dto;
    dto.email = r.required<QString>("email");
    dto.userId = r.required<qint64>("user_id");
    dto.avatarVersion = r.optional<qint64>("avatar_version");
    dto.isAdmin = r.required<bool>("is_admin");
    dto.isOwner = r.required<bool>("is_owner");
    dto.isGuest = r.required<bool>("is_guest");
    // Kept as the raw number, so toJson writes what was received and the mapping waits for
    // toEntity.
    dto.role = r.required<qint64>("role");
    dto.isBot = r.required<bool>("is_bot");
    dto.fullName = r.required<QString>("full_name");
    dto.timezone = r.required<QString>("timezone");
    dto.isActive = r.required<bool>("is_active");
    dto.dateJoined = r.required<QString>("date_joined");
    dto.avatarUrl = r.optional<QString>("avatar_url");
    dto.profileData = r.optional<ProfileDataDto>("profile_data");
    return dto;
}

QJsonObject UserDto::toJson() const {
    QJsonObject json{
        {QStringLiteral("email"), email},           {QStringLiteral("user_id"), userId},
        {QStringLiteral("is_admin"), isAdmin},      {QStringLiteral("is_owner"), isOwner},
        {QStringLiteral("is_guest"), isGuest},      {QStringLiteral("role"), role},
        {QStringLiteral("is_bot"), isBot},          {QStringLiteral("full_name"), fullName},
        {QStringLiteral("timezone"), timezone},     {QStringLiteral("is_active"), isActive},
        {QStringLiteral("date_joined"), dateJoined}};
    if (avatarVersion) json.insert(QStringLiteral("avatar_version"), *avatarVersion);
    if (avatarUrl) json.insert(QStringLiteral("avatar_url"), *avatarUrl);
    if (profileData) json.insert(QStringLiteral("profile_data"), profileData->toJson());
    return json;
}

UserEntity UserDto::toEntity() const {
    UserEntity user;
    user.email = email;
    user.userId = userId;
    user.role = userRoleFromNumber(role);
    user.isOwner = isOwner;
    user.isAdmin = isAdmin;
    user.isGuest = isGuest;
    user.isBot = isBot;
    user.fullName = fullName;
    user.timezone = timezone;
    user.isActive = isActive;
    user.avatarUrl = avatarUrl;
    // textOf throws on a value that is not text, so one such position or manager fails the
    // conversion of the whole user. A missing field gives an empty string instead.
    if (profileData) {
        user.position = profileData->textOf(kPositionProfileField);
        user.manager = profileData->textOf(kManagerProfileField);
    }
    return user;
}
