#pragma once

#include <QHash>
#include <QLoggingCategory>
#include <QString>

#include <QCoroTask>

#include <qt6keychain/keychain.h>

#include <optional>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcKeyStore)

// The desktop's secret service refused or failed an operation (locked, unavailable, denied).
// The text names the operation, the key and the keychain's message, never a stored value.
class SecureStoreError : public std::runtime_error {
public:
    SecureStoreError(QKeychain::Error code, const QString& message);

    QKeychain::Error code() const { return m_code; }

private:
    QKeychain::Error m_code;
};

// Text entries in the desktop's secret service, all under one service name, never in plaintext.
// Reads go through a write-through cache: the credential interceptors read on every request and
// each keychain access is a D-Bus round trip. Known-absent entries are cached too. Another
// process may write the same entries, so a read that a change will be based on uses readFresh.
class SecureKeyStore {
public:
    // Absent when the entry does not exist; an empty text is a stored value.
    QCoro::Task<std::optional<QString>> read(QString key);
    // The same, asked of the keychain whatever the cache holds; the answer refreshes the cache.
    QCoro::Task<std::optional<QString>> readFresh(QString key);
    QCoro::Task<> write(QString key, QString value);
    // Removing an entry that does not exist succeeds.
    QCoro::Task<> remove(QString key);

private:
    QHash<QString, std::optional<QString>> m_cache;
    // Bumped by every write and remove of a key, so that a read that was already on its way to
    // the keychain does not cache the value it replaced.
    QHash<QString, quint64> m_versions;
};
