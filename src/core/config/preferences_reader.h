#pragma once

#include <QString>

#include <optional>

// Read access to the key-value preferences, for the code that must follow the selected server
// (the start-up constants, the HTTP client and its base-address interceptor).
class PreferencesReader {
public:
    virtual ~PreferencesReader() = default;

    // Absent when the key is not stored; an integer also when the stored text is not one.
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
};
