/*
 * Wraps the three credential reads of a shared TokenStorage as separate callable objects. Each
 * hands the address on and returns the storage's own task, so a result or an exception reaches the
 * awaiting caller unchanged.
 */
#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

#include "services/token_storage/token_storage.h"

// Reads of the stored credentials of a server; absent when none is stored.

class GetTokenUseCase {
public:
    explicit GetTokenUseCase(std::shared_ptr<TokenStorage> storage)
        : m_storage(std::move(storage)) {}

    QCoro::Task<std::optional<QString>> call(const QString& baseUrl) const {
        // The address is copied into getToken's by-value parameter before this returns, so the
        // task does not depend on the caller's string staying alive.
        return m_storage->getToken(baseUrl);
    }

private:
    std::shared_ptr<TokenStorage> m_storage;
};

class GetSessionIdUseCase {
public:
    explicit GetSessionIdUseCase(std::shared_ptr<TokenStorage> storage)
        : m_storage(std::move(storage)) {}

    QCoro::Task<std::optional<QString>> call(const QString& baseUrl) const {
        return m_storage->getSessionId(baseUrl);
    }

private:
    std::shared_ptr<TokenStorage> m_storage;
};

class GetCsrftokenUseCase {
public:
    explicit GetCsrftokenUseCase(std::shared_ptr<TokenStorage> storage)
        : m_storage(std::move(storage)) {}

    QCoro::Task<std::optional<QString>> call(const QString& baseUrl) const {
        return m_storage->getCsrftoken(baseUrl);
    }

private:
    std::shared_ptr<TokenStorage> m_storage;
};
