/*
 * Carries organization data between storage and the domain: OrganizationDto turns into an entity,
 * OrganizationRequestDto is made from one. Both conversions fill aggregates by position, so member
 * order matters.
 */
#pragma once

#include "domain/organizations/entities/organization_entity.h"

struct OrganizationDto {
    qint64 id = 0;
    QString name;
    QString icon;
    QString baseUrl;
    OrderedIdSet unreadMessages;
    std::optional<QString> meetingUrl;
    std::optional<qint64> maxStreamNameLength;
    std::optional<qint64> maxStreamDescriptionLength;

    OrganizationEntity toEntity() const {
        return {id,
                name,
                icon,
                baseUrl.endsWith(QLatin1Char('/')) ? baseUrl.chopped(1) : baseUrl,
                unreadMessages,
                meetingUrl,
                maxStreamNameLength,
                maxStreamDescriptionLength};
    }
};

struct OrganizationRequestDto {
    QString name;
    QString icon;
    QString baseUrl;
    OrderedIdSet unreadMessages;

    static OrganizationRequestDto fromEntity(const OrganizationRequestEntity& entity) {
        return {entity.name, entity.icon, entity.baseUrl, entity.unreadMessages};
    }
};
