#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// The update index as the program uses it: only what the check and the installer read.

struct SpecEntity {
    bool operator==(const SpecEntity&) const = default;
};

struct MinVersionEntity {
    // A running version below it must update.
    QString minShortStable;
    bool operator==(const MinVersionEntity&) const = default;
};

struct UpdatePolicyEntity {
    MinVersionEntity minVersion;
    bool operator==(const UpdatePolicyEntity&) const = default;
};

struct PolicyEntity {
    UpdatePolicyEntity update;
    bool operator==(const PolicyEntity&) const = default;
};

struct ReleaseChannelEntity {
    QString version;
    QString shortVersion;
    bool operator==(const ReleaseChannelEntity&) const = default;
};

struct LatestEntity {
    ReleaseChannelEntity stable;
    ReleaseChannelEntity dev;
    bool operator==(const LatestEntity&) const = default;
};

struct PlatformEntity {
    QString url;
    // SHA-256 of the bundle as published in the index, lower-case hex; absent when the index
    // gives none, and then the bundle is never unpacked.
    std::optional<QString> sha256;
    bool operator==(const PlatformEntity&) const = default;
};

struct VersionEntryEntity {
    QString version;
    QString shortVersion;
    PlatformEntity linux;
    bool operator==(const VersionEntryEntity&) const = default;
};

struct VersionsEntity {
    QList<VersionEntryEntity> stable;
    QList<VersionEntryEntity> dev;
    bool operator==(const VersionsEntity&) const = default;
};

struct VersionConfigEntity {
    SpecEntity spec;
    PolicyEntity policy;
    LatestEntity latest;
    VersionsEntity versions;
    // SHA-256 of the index file's bytes, 64 lower-case hex digits.
    QString sha;
    bool operator==(const VersionConfigEntity&) const = default;

    // The entry of either channel with this version, as the index lists it.
    std::optional<VersionEntryEntity> entryOf(const QString& version) const {
        for (const auto* list : {&versions.stable, &versions.dev}) {
            for (const auto& entry : *list) {
                if (entry.version == version) return entry;
            }
        }
        return std::nullopt;
    }
};

Q_DECLARE_METATYPE(VersionEntryEntity)
Q_DECLARE_METATYPE(VersionConfigEntity)
