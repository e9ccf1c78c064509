#pragma once

#include <QString>

// What a password sign-in sends: the user name and the password as typed.
struct ApiKeyRequestEntity {
    QString username;
    QString password;
};

// The result of a successful password sign-in.
struct ApiKeyEntity {
    QString apiKey;
    QString email;

    bool operator==(const ApiKeyEntity&) const = default;
};
