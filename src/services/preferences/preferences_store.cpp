/*
 * Keeps preferences in an INI file through QSettings, with integers and flags stored as text. The
 * typed getters parse that text back and give nullopt both for an absent key and for text that
 * does not parse. The setters and remove() change the settings and then go through commit(), which
 * writes the file and turns a failure into an exception. The shared instance lives in one slot
 * that shared() fills on demand and resetShared() overwrites.
 */
#include "services/preferences/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Returned by reference so that shared() and resetShared() work on the same pointer.
std::shared_ptr<PreferencesStore>& sharedSlot() {
    static std::shared_ptr<PreferencesStore> instance;
    return instance;
}
}  // namespace

PreferencesStore::PreferencesStore(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
}

QString PreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.ini");
}

std::shared_ptr<PreferencesStore> PreferencesStore::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<PreferencesStore>(defaultFilePath());
    return slot;
}

void PreferencesStore::resetShared(const QString& filePath) {
    // Callers that already hold the earlier store keep it alive and go on using its file; later
    // shared() calls get the new one.
    sharedSlot() = std::make_shared<PreferencesStore>(filePath);
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QVariant value = m_settings.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const QVariant value = m_settings.value(key);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // The whole text has to be a number within the qint64 range: "42" gives 42, while "42px" or an
    // empty text gives nullopt.
    const qint64 number = value.toString().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QVariant value = m_settings.value(key);
    if (!value.isValid()) return std::nullopt;
    const QString text = value.toString();
    // The match is exact and follows what setBool writes, so "True" or "1" counts as no value
    // rather than as false.
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

bool PreferencesStore::containsKey(const QString& key) const { return m_settings.contains(key); }

void PreferencesStore::setString(const QString& key, const QString& value) {
    m_settings.setValue(key, value);
    commit(key);
}

void PreferencesStore::setInt(const QString& key, qint64 value) {
    m_settings.setValue(key, QString::number(value));
    commit(key);
}

void PreferencesStore::setBool(const QString& key, bool value) {
    m_settings.setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    commit(key);
}

void PreferencesStore::remove(const QString& key) {
    m_settings.remove(key);
    commit(key);
}

void PreferencesStore::commit(const QString& key) {
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        throw PreferencesWriteError("could not write the preference \"" + key.toStdString() +
                                    "\" to " + m_settings.fileName().toStdString());
    }
}
