#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

#include "core/config/preferences_reader.h"

// A preference could not be written to disk.
class PreferencesWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key-value preferences store: an INI file in the application's config folder. Values are
// texts, integers and flags under the keys the features name ("baseUrl", "locale", ...).
class PreferencesStore : public PreferencesReader {
public:
    explicit PreferencesStore(const QString& filePath);

    // The process-wide instance, created on first use.
    static std::shared_ptr<PreferencesStore> shared();
    // Points the process-wide instance at another file (tests and the first start-up step).
    static void resetShared(const QString& filePath);
    static QString defaultFilePath();

    std::optional<QString> getString(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const;
    bool containsKey(const QString& key) const;

    // Writes go to disk at once; a failed write throws PreferencesWriteError.
    void setString(const QString& key, const QString& value);
    void setInt(const QString& key, qint64 value);
    void setBool(const QString& key, bool value);
    void remove(const QString& key);

    QString filePath() const { return m_settings.fileName(); }

private:
    void commit(const QString& key);

    mutable QSettings m_settings;
};
