/*
 * Reads the signed-in user's answer from JSON, writes it back, and turns it into a UserEntity.
 * Reading separates the keys the answer must have from the two it may lack, the profile data and
 * the avatar URL. Whether the profile values are text is not checked while reading but in
 * toEntity, so an answer that parsed can still fail on conversion.
 */
#include "data/users/dto/own_user_response_dto.h"

OwnUserResponseDto OwnUserResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    OwnUserResponseDto dto;
    // result and msg stay in this record and do not reach the entity.
    dto.result = r.required<QString>("result");
    dto.msg = r.required<QString>("msg");
    dto.userId = r.required<qint64>("user_id");
    dto.isBot = r.required<bool>("is_bot");
    dto.fullName = r.required<QString>("full_name");
    dto.timezone = r.required<QString>("timezone");
    dto.email = r.required<QString>("email");
    dto.role = r.required<qint64>("role");
    dto.isActive = r.required<bool>("is_active");
    dto.isOwner = r.required<bool>("is_owner");
    dto.isAdmin = r.required<bool>("is_admin");
    dto.isGuest = r.required<bool>("is_guest");
    dto.profileData = r.optional<ProfileDataDto>("profile_data");
    dto.avatarUrl = r.optional<QString>("avatar_url");
    return dto;
}

QJsonObject OwnUserResponseDto::toJson() const {
    QJsonObject json{
        {QStringLiteral("result"), result},      {QStringLiteral("msg"), msg},
        {QStringLiteral("user_id"), userId},     {QStringLiteral("is_bot"), isBot},
        {QStringLiteral("full_name"), fullName}, {QStringLiteral("timezone"), timezone},
        {QStringLiteral("email"), email},        {QStringLiteral("role"), role},
        {QStringLiteral("is_active"), isActive}, {QStringLiteral("is_owner"), isOwner},
        {QStringLiteral("is_admin"), isAdmin},   {QStringLiteral("is_guest"), isGuest}};
    // An absent optional leaves its key out instead of writing null.
    if (profileData) json.insert(QStringLiteral("profile_data"), profileData->toJson());
    if (avatarUrl) json.insert(QStringLiteral("avatar_url"), *avatarUrl);
    return json;
}

UserEntity OwnUserResponseDto::toEntity() const {
    UserEntity user;
    user.email = email;
    user.userId = userId;
    // The numeric role is mapped, while the owner, admin and guest flags are copied as sent and
    // not derived from it.
    user.role = userRoleFromNumber(role);
    user.isOwner = isOwner;
    user.isAdmin = isAdmin;
    user.isGuest = isGuest;
    user.isBot = isBot;
    user.fullName = fullName;
    user.timezone = timezone;
    user.isActive = isActive;
    user.avatarUrl = avatarUrl;
    // Without profile data, position and manager keep the values UserEntity starts with.
    if (profileData) {
        user.position = profileData->textOf(kPositionProfileField);
        user.manager = profileData->textOf(kManagerProfileField);
    }
    return user;
}
