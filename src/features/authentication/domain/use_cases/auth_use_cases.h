/*
 * Gives callers a small class for each sign-in operation, so that a dependant can be handed just
 * the ones it needs. Those built on AuthUseCase share its repository pointer and add a single
 * `call`, which moves its arguments on and returns the repository's task. Nothing is caught or
 * changed on the way, so a failure surfaces where that task is awaited.
 */
#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <utility>

#include "features/authentication/domain/repositories/auth_repository.h"

// One operation each, forwarded to the sign-in repository.

class AuthUseCase {
public:
    explicit AuthUseCase(std::shared_ptr<AuthRepository> repository)
        : m_repository(std::move(repository)) {}

protected:
    // Must not be null: each `call` dereferences it without a check.
    std::shared_ptr<AuthRepository> m_repository;
};

class FetchApiKeyUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<ApiKeyEntity> call(QString username, QString password) {
        // The braces build an ApiKeyRequestEntity by position, user name first.
        return m_repository->fetchApiKey({std::move(username), std::move(password)});
    }
};

class SaveTokenUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl, QString email, QString apiKey) {
        return m_repository->saveToken(std::move(baseUrl), std::move(email), std::move(apiKey));
    }
};

// Stores one half of a browser session; AuthCubit::checkToken counts it only together with a CSRF
// token.
class SaveSessionIdUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl, QString sessionId) {
        return m_repository->saveSessionId(std::move(baseUrl), std::move(sessionId));
    }
};

// Stores the other half of that session.
class SaveCsrftokenUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl, QString csrfToken) {
        return m_repository->saveCsrfToken(std::move(baseUrl), std::move(csrfToken));
    }
};

// Removes the API key's entry only; the session id and the CSRF token need their own use cases.
class DeleteTokenUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl) { return m_repository->deleteToken(std::move(baseUrl)); }
};

class DeleteSessionIdUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl) {
        return m_repository->deleteSessionId(std::move(baseUrl));
    }
};

// Without this token a stored session id alone no longer counts as signed in.
class DeleteCsrftokenUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString baseUrl) {
        return m_repository->deleteCsrfToken(std::move(baseUrl));
    }
};

// Registered for the sign-in screens; nothing calls an operation of it.
class GetServerSettingsUseCase {};
