#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

class PreferencesReader;

// Where the update index lives and how long its requests may wait. No user interface sets
// these; tests point them at a loopback host.
struct UpdateSettings {
    // The built-in settings, with the index's address taken from the stored preference
    // "updateIndexUrl" when one is stored and reached over https (plain http only on this
    // machine): the index decides what code is installed.
    static UpdateSettings fromPreferences(const PreferencesReader& preferences);

    QUrl indexUrl{
        QStringLiteral("https://updates.corvalund.invalid/velmora_corvalund/corvalund-index.json")};
    // Connect and receive waits of the index and digest requests.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(10)};

    // The digest file sits beside the index, with ".sha256" appended.
    QUrl digestUrl() const { return QUrl(indexUrl.toString() + QStringLiteral(".sha256")); }
};
