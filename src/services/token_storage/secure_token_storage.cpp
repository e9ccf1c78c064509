/*
 * Keeps up to three text entries per server in the key store, plus one list of the addresses in
 * use. Saving goes through save, which lists the address before it writes the value; deleting goes
 * through remove, which deletes the value before it checks whether the address can leave the list.
 * Both edit the list by loading it whole, changing it and writing it back, while the getters never
 * touch it.
 */
#include "services/token_storage/secure_token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

#include "core/utils/async_guard.h"
#include "core/utils/json_reader.h"

namespace {
const QString kScopesKey = QStringLiteral("token_storage_scopes");

QString tokenKey(const QString& baseUrl) {
    return QStringLiteral("auth_token::") + tokenScope(baseUrl);
}
QString sessionIdKey(const QString& baseUrl) {
    return QStringLiteral("session_id::") + tokenScope(baseUrl);
}
QString csrftokenKey(const QString& baseUrl) {
    return QStringLiteral("csrftoken::") + tokenScope(baseUrl);
}

// Empty text counts as missing here, although the getters return it as a present value.
bool isMissing(const std::optional<QString>& value) {
    return !value || value->isEmpty();
}
}  // namespace

SecureTokenStorage::SecureTokenStorage(std::shared_ptr<SecureKeyStore> store)
    : m_store(std::move(store)) {}

QCoro::Task<std::optional<QString>> SecureTokenStorage::getToken(QString baseUrl) {
    return m_store->read(tokenKey(baseUrl));
}

QCoro::Task<> SecureTokenStorage::saveToken(QString baseUrl, QString email, QString apiKey) {
    // Built in its own statement because baseUrl is moved in the next one, and the order in which
    // arguments are evaluated is not fixed.
    QString key = tokenKey(baseUrl);
    return save(std::move(key), std::move(baseUrl), email + QLatin1Char(':') + apiKey);
}

QCoro::Task<> SecureTokenStorage::deleteToken(QString baseUrl) {
    QString key = tokenKey(baseUrl);
    return remove(std::move(key), std::move(baseUrl));
}

QCoro::Task<std::optional<QString>> SecureTokenStorage::getSessionId(QString baseUrl) {
    return m_store->read(sessionIdKey(baseUrl));
}

QCoro::Task<> SecureTokenStorage::saveSessionIdCookie(QString baseUrl, QString value) {
    QString key = sessionIdKey(baseUrl);
    return save(std::move(key), std::move(baseUrl), std::move(value));
}

QCoro::Task<> SecureTokenStorage::deleteSessionId(QString baseUrl) {
    QString key = sessionIdKey(baseUrl);
    return remove(std::move(key), std::move(baseUrl));
}

QCoro::Task<std::optional<QString>> SecureTokenStorage::getCsrftoken(QString baseUrl) {
    return m_store->read(csrftokenKey(baseUrl));
}

QCoro::Task<> SecureTokenStorage::saveCsrfTokenCookie(QString baseUrl, QString value) {
    QString key = csrftokenKey(baseUrl);
    return save(std::move(key), std::move(baseUrl), std::move(value));
}

QCoro::Task<> SecureTokenStorage::deleteCsrfToken(QString baseUrl) {
    QString key = csrftokenKey(baseUrl);
    return remove(std::move(key), std::move(baseUrl));
}

QCoro::Task<> SecureTokenStorage::save(QString key, QString baseUrl, QString value) {
    try {
        // Listing comes first: if it throws, nothing is written, so no value is stored under an
        // address that failed to be listed.
        co_await registerScope(baseUrl);
        co_await m_store->write(key, value);
    } catch (...) {
        inspectError(std::current_exception(), "SecureTokenStorage.save");
        throw;
    }
}

QCoro::Task<> SecureTokenStorage::remove(QString key, QString baseUrl) {
    // The value must be gone before pruneScope reads the three entries again. If this throws, the
    // address stays listed.
    co_await m_store->remove(key);
    co_await pruneScope(baseUrl);
}

QCoro::Task<> SecureTokenStorage::registerScope(QString baseUrl) {
    QStringList scopes = co_await loadScopes();
    if (scopes.contains(baseUrl)) co_return;
    scopes.append(baseUrl);
    co_await storeScopes(scopes);
}

QCoro::Task<> SecureTokenStorage::pruneScope(QString baseUrl) {
    // One non-empty credential is enough to keep the address, so the check stops at the first it
    // finds.
    if (!isMissing(co_await getToken(baseUrl))) co_return;
    if (!isMissing(co_await getSessionId(baseUrl))) co_return;
    if (!isMissing(co_await getCsrftoken(baseUrl))) co_return;

    QStringList scopes = co_await loadScopes();
    if (scopes.removeAll(baseUrl) == 0) co_return;
    co_await storeScopes(scopes);
}

QCoro::Task<QStringList> SecureTokenStorage::loadScopes() {
    // The list is changed from what it holds now: a cached copy may miss what another process
    // registered since.
    const std::optional<QString> text = co_await m_store->readFresh(kScopesKey);
    if (isMissing(text)) co_return {};

    QStringList scopes;
    // The keychain read stays outside this try: its failure reaches the caller instead of passing
    // for an empty list, which the next save would write back.
    try {
        // A set that keeps the order of first registration.
        for (const QString& scope : readJson<QList<QString>>(text->toUtf8())) {
            // ["a","b","a"] loads as a, b.
            if (!scopes.contains(scope)) scopes.append(scope);
        }
    } catch (...) {
        // A damaged list is started afresh; the next registration replaces it.
        inspectError(std::current_exception(), "SecureTokenStorage.loadScopes");
        co_return {};
    }
    co_return scopes;
}

// Not a coroutine: the reference is used up before the call returns, and write owns its copies of
// key and text.
QCoro::Task<> SecureTokenStorage::storeScopes(const QStringList& scopes) {
    const QByteArray json =
        QJsonDocument(QJsonArray::fromStringList(scopes)).toJson(QJsonDocument::Compact);
    return m_store->write(kScopesKey, QString::fromUtf8(json));
}
