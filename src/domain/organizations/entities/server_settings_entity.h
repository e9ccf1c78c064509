#pragma once

#include <QList>
#include <QString>

// A sign-in method through an outside identity provider, offered as a browser sign-in button.
struct ExternalAuthenticationMethodEntity {
    QString loginUrl;
    QString displayName;

    bool operator==(const ExternalAuthenticationMethodEntity&) const = default;
};

// A server's public settings, read before sign-in.
struct ServerSettingsEntity {
    QString realmName;
    QString realmUri;
    QString realmIcon;
    QList<ExternalAuthenticationMethodEntity> externalAuthenticationMethods;

    bool operator==(const ServerSettingsEntity&) const = default;
};
