#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "features/update/domain/entities/version_config_entity.h"

// The update index file, one record per object of its tree. Every key is required but `win`
// and a platform's `sha256`; reading and writing keep the file's shape.

struct SpecDto {
    QString schemaVersion;
    static SpecDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct MinVersionDto {
    QString minStable;
    QString minShortStable;
    QString minDev;
    QString minShortDev;
    static MinVersionDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct UpdatePolicyDto {
    MinVersionDto minVersion;
    static UpdatePolicyDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct PolicyDto {
    UpdatePolicyDto update;
    static PolicyDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct PlatformDto {
    QString url;
    // The bundle's SHA-256 in hex; the installer refuses a bundle without one.
    std::optional<QString> sha256;
    static PlatformDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    PlatformEntity toEntity() const;
};

struct ReleaseChannelDto {
    QString version;
    QString shortVersion;
    PlatformDto linux;
    static ReleaseChannelDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct LatestDto {
    ReleaseChannelDto stable;
    ReleaseChannelDto dev;
    static LatestDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct VersionEntryDto {
    QString version;
    QString shortVersion;
    PlatformDto linux;
    std::optional<PlatformDto> win;
    static VersionEntryDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    VersionEntryEntity toEntity() const;
};

struct VersionsDto {
    QList<VersionEntryDto> stable;
    QList<VersionEntryDto> dev;
    static VersionsDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
};

struct VersionConfigDto {
    SpecDto spec;
    PolicyDto policy;
    LatestDto latest;
    VersionsDto versions;
    static VersionConfigDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    // `sha` is the digest of the bytes the record was read from.
    VersionConfigEntity toEntity(const QString& sha) const;
};

// Reads the index file's bytes (UTF-8 JSON whose top level is an object) into the entity, with
// `sha` set to their SHA-256. Throws JsonFormatError.
VersionConfigEntity readVersionConfig(const QByteArray& bytes);

// Lower-case hex SHA-256 of the bytes.
QString sha256Hex(const QByteArray& bytes);
