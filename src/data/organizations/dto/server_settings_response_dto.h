/*
 * Declares the parsed form of the server settings answer and of the login methods listed in it.
 * The JSON is read by fromJson and handed to the domain by toEntity.
 */
#pragma once

#include <QList>
#include <QString>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/organizations/entities/not_an_organization_error.h"
#include "domain/organizations/entities/server_settings_entity.h"

struct ExternalAuthenticationMethodDto {
    QString name;
    QString loginUrl;
    QString signupUrl;
    QString displayName;

    static ExternalAuthenticationMethodDto fromJson(const JsonValue& value);

    bool operator==(const ExternalAuthenticationMethodDto&) const = default;
};

// The answer of the server's public GET /server_settings. An answer without any of the
// organization's keys throws NotAnOrganizationError.
struct ServerSettingsResponseDto : ResponseDto {
    QString realmName;
    // Holds realm_uri when the answer has it, otherwise realm_url.
    QString realmUri;
    QString realmIcon;
    QList<ExternalAuthenticationMethodDto> externalAuthenticationMethods;

    static ServerSettingsResponseDto fromJson(const JsonValue& value);
    ServerSettingsEntity toEntity() const;

    // The defaulted comparison covers the ResponseDto base as well as the fields here.
    bool operator==(const ServerSettingsResponseDto&) const = default;
};
