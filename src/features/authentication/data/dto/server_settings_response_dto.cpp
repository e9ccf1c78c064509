/*
 * Parses a server's settings answer and reduces it to what the domain uses: the realm's name,
 * address and icon, and the ways to sign in through an external service.
 */
#include "features/authentication/data/dto/server_settings_response_dto.h"

ExternalAuthenticationMethodDto ExternalAuthenticationMethodDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Given by position, so the order here must match the order the type takes; two swapped
    // strings would still compile.
    return {r.required<QString>("name"), r.required<QString>("login_url"),
            r.required<QString>("signup_url"), r.required<QString>("display_name")};
}

ServerSettingsResponseDto ServerSettingsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ServerSettingsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.realmName = r.required<QString>("realm_name");
    dto.realmUri = r.required<QString>("realm_uri");
    dto.realmIcon = r.required<QString>("realm_icon");
    dto.externalAuthenticationMethods =
        r.required<QList<ExternalAuthenticationMethodDto>>("external_authentication_methods");
    return dto;
}

ServerSettingsEntity ServerSettingsResponseDto::toEntity() const {
    QList<ExternalAuthenticationMethodEntity> methods;
    methods.reserve(externalAuthenticationMethods.size());
    // Keeps the server's order. The method's internal name and its sign-up address are not carried
    // over.
    for (const auto& method : externalAuthenticationMethods)
        methods.push_back({method.loginUrl, method.displayName});
    return {realmName, realmUri, realmIcon, methods};
}
