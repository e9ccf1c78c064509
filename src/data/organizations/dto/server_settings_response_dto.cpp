/*
 * Parses the server settings answer and reduces it to the domain entity. The organization check
 * runs before the realm fields are read, so an answer with none of them gets its own error.
 */
#include "data/organizations/dto/server_settings_response_dto.h"

ExternalAuthenticationMethodDto ExternalAuthenticationMethodDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QString>("name"), r.required<QString>("login_url"),
            r.required<QString>("signup_url"), r.required<QString>("display_name")};
}

ServerSettingsResponseDto ServerSettingsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ServerSettingsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    // The root of a server hosting several organizations answers without any of them.
    if (!r.has("realm_name") && !r.has("realm_uri") && !r.has("realm_url") && !r.has("realm_icon"))
        throw NotAnOrganizationError();
    // An answer with just some of the realm keys passes the check above and reaches these required
    // reads.
    dto.realmName = r.required<QString>("realm_name");
    // Newer servers may send only realm_url, which replaces the deprecated realm_uri.
    dto.realmUri =
        r.has("realm_uri") ? r.required<QString>("realm_uri") : r.required<QString>("realm_url");
    dto.realmIcon = r.required<QString>("realm_icon");
    dto.externalAuthenticationMethods =
        r.required<QList<ExternalAuthenticationMethodDto>>("external_authentication_methods");
    return dto;
}

// Keeps the realm fields and the login methods in their received order; msg and result are left
// behind.
ServerSettingsEntity ServerSettingsResponseDto::toEntity() const {
    QList<ExternalAuthenticationMethodEntity> methods;
    methods.reserve(externalAuthenticationMethods.size());
    // An entity method takes just the login address and the display name; name and signupUrl stay
    // in the DTO.
    for (const auto& method : externalAuthenticationMethods)
        methods.push_back({method.loginUrl, method.displayName});
    return {realmName, realmUri, realmIcon, methods};
}
