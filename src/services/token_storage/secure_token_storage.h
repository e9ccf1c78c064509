#pragma once

#include <QStringList>

#include <memory>

#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/token_storage.h"

// The credentials in the secure key store, under "<kind>::<scope>" keys. The entry
// "token_storage_scopes" lists, as a JSON array in order of first registration, the addresses
// that hold at least one credential: every save registers its address, and every delete
// unregisters it once none of its three credentials is left with a non-empty value.
class SecureTokenStorage final : public TokenStorage {
public:
    explicit SecureTokenStorage(std::shared_ptr<SecureKeyStore> store);

    QCoro::Task<std::optional<QString>> getToken(QString baseUrl) override;
    QCoro::Task<> saveToken(QString baseUrl, QString email, QString apiKey) override;
    QCoro::Task<> deleteToken(QString baseUrl) override;

    QCoro::Task<std::optional<QString>> getSessionId(QString baseUrl) override;
    QCoro::Task<> saveSessionIdCookie(QString baseUrl, QString value) override;
    QCoro::Task<> deleteSessionId(QString baseUrl) override;

    QCoro::Task<std::optional<QString>> getCsrftoken(QString baseUrl) override;
    QCoro::Task<> saveCsrfTokenCookie(QString baseUrl, QString value) override;
    QCoro::Task<> deleteCsrfToken(QString baseUrl) override;

private:
    QCoro::Task<> save(QString key, QString baseUrl, QString value);
    QCoro::Task<> remove(QString key, QString baseUrl);
    QCoro::Task<> registerScope(QString baseUrl);
    QCoro::Task<> pruneScope(QString baseUrl);
    QCoro::Task<QStringList> loadScopes();
    QCoro::Task<> storeScopes(const QStringList& scopes);

    std::shared_ptr<SecureKeyStore> m_store;
};
