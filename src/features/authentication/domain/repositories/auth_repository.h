#pragma once

#include <QString>

#include <QCoroTask>

#include "features/authentication/domain/entities/api_key_entity.h"

// The password sign-in request and the three stored credentials of a server, kept under the
// server's address.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    virtual QCoro::Task<ApiKeyEntity> fetchApiKey(ApiKeyRequestEntity request) = 0;
    virtual QCoro::Task<> saveToken(QString baseUrl, QString email, QString apiKey) = 0;
    virtual QCoro::Task<> saveSessionId(QString baseUrl, QString sessionId) = 0;
    virtual QCoro::Task<> saveCsrfToken(QString baseUrl, QString csrfToken) = 0;
    virtual QCoro::Task<> deleteToken(QString baseUrl) = 0;
    virtual QCoro::Task<> deleteSessionId(QString baseUrl) = 0;
    virtual QCoro::Task<> deleteCsrfToken(QString baseUrl) = 0;
};
