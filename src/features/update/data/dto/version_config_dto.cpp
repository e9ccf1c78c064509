/*
 * Turns the bytes of a version document into the entity used by the update feature.
 * readVersionConfig parses the JSON, the fromJson methods descend through the nested objects, and
 * toEntity keeps part of the result and adds a digest of the original bytes. The toJson methods go
 * the other way and write the same keys, including data that the entity drops.
 */
#include "features/update/data/dto/version_config_dto.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace {
// Works for any item type with a toJson method. Order is kept, and an empty list gives an empty
// array.
template <typename T>
QJsonArray arrayOf(const QList<T>& items) {
    QJsonArray array;
    for (const auto& item : items) array.append(item.toJson());
    return array;
}

// Keeps the order of the entries; reserve avoids regrowing the list while it fills.
QList<VersionEntryEntity> entitiesOf(const QList<VersionEntryDto>& items) {
    QList<VersionEntryEntity> entities;
    entities.reserve(items.size());
    for (const auto& item : items) entities.append(item.toEntity());
    return entities;
}
}  // namespace

SpecDto SpecDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QString>("schema_version")};
}

QJsonObject SpecDto::toJson() const {
    return {{QStringLiteral("schema_version"), schemaVersion}};
}

MinVersionDto MinVersionDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position into four strings, so this order must match the member order in the
    // header; a swap would compile and mix up the limits.
    return {r.required<QString>("min_stable"), r.required<QString>("min_short_stable"),
            r.required<QString>("min_dev"), r.required<QString>("min_short_dev")};
}

QJsonObject MinVersionDto::toJson() const {
    return {{QStringLiteral("min_stable"), minStable},
            {QStringLiteral("min_short_stable"), minShortStable},
            {QStringLiteral("min_dev"), minDev},
            {QStringLiteral("min_short_dev"), minShortDev}};
}

UpdatePolicyDto UpdatePolicyDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<MinVersionDto>("min_version")};
}

QJsonObject UpdatePolicyDto::toJson() const {
    return {{QStringLiteral("min_version"), minVersion.toJson()}};
}

PolicyDto PolicyDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<UpdatePolicyDto>("update")};
}

QJsonObject PolicyDto::toJson() const {
    return {{QStringLiteral("update"), update.toJson()}};
}

PlatformDto PlatformDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QString>("url"), r.optional<QString>("sha256")};
}

QJsonObject PlatformDto::toJson() const {
    QJsonObject json{{QStringLiteral("url"), url}};
    // A missing digest leaves the key out altogether, unlike win in VersionEntryDto, which is
    // written as null.
    if (sha256) json.insert(QStringLiteral("sha256"), *sha256);
    return json;
}

PlatformEntity PlatformDto::toEntity() const {
    std::optional<QString> digest;
    // Brings the digest to the lower-case form that sha256Hex produces, so the two can be compared
    // as plain strings: " AB12 " becomes "ab12". Only the entity gets this form; toJson writes the
    // text as it was read.
    if (sha256) digest = sha256->trimmed().toLower();
    return {url, digest};
}

ReleaseChannelDto ReleaseChannelDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QString>("version"), r.required<QString>("short_version"),
            r.required<PlatformDto>("linux")};
}

QJsonObject ReleaseChannelDto::toJson() const {
    return {{QStringLiteral("version"), version},
            {QStringLiteral("short_version"), shortVersion},
            {QStringLiteral("linux"), linux.toJson()}};
}

LatestDto LatestDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<ReleaseChannelDto>("stable"), r.required<ReleaseChannelDto>("dev")};
}

QJsonObject LatestDto::toJson() const {
    return {{QStringLiteral("stable"), stable.toJson()}, {QStringLiteral("dev"), dev.toJson()}};
}

VersionEntryDto VersionEntryDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Only win is read as optional; an entry must have its linux part.
    return {r.required<QString>("version"), r.required<QString>("short_version"),
            r.required<PlatformDto>("linux"), r.optional<PlatformDto>("win")};
}

QJsonObject VersionEntryDto::toJson() const {
    return {{QStringLiteral("version"), version},
            {QStringLiteral("short_version"), shortVersion},
            {QStringLiteral("linux"), linux.toJson()},
            {QStringLiteral("win"), win ? QJsonValue(win->toJson()) : QJsonValue()}};
}

VersionEntryEntity VersionEntryDto::toEntity() const {
    // The win part is not passed on; the entity carries only the linux platform.
    return {version, shortVersion, linux.toEntity()};
}

VersionsDto VersionsDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QList<VersionEntryDto>>("stable"),
            r.required<QList<VersionEntryDto>>("dev")};
}

QJsonObject VersionsDto::toJson() const {
    return {{QStringLiteral("stable"), arrayOf(stable)}, {QStringLiteral("dev"), arrayOf(dev)}};
}

VersionConfigDto VersionConfigDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // A braced list is evaluated from left to right, so the sections are read in this order.
    return {r.required<SpecDto>("spec"), r.required<PolicyDto>("policy"),
            r.required<LatestDto>("latest"), r.required<VersionsDto>("versions")};
}

QJsonObject VersionConfigDto::toJson() const {
    return {{QStringLiteral("spec"), spec.toJson()},
            {QStringLiteral("policy"), policy.toJson()},
            {QStringLiteral("latest"), latest.toJson()},
            {QStringLiteral("versions"), versions.toJson()}};
}

VersionConfigEntity VersionConfigDto::toEntity(const QString& sha) const {
    VersionConfigEntity entity;
    // Of the four minimum versions only the short stable one is copied; the entity has its
    // defaults for anything not assigned here.
    entity.policy.update.minVersion.minShortStable = policy.update.minVersion.minShortStable;
    // Only the two version strings are taken from a latest channel. Its linux URL and digest stay
    // behind in the DTO; platform data reaches the entity through the version lists below.
    entity.latest.stable = {latest.stable.version, latest.stable.shortVersion};
    entity.latest.dev = {latest.dev.version, latest.dev.shortVersion};
    entity.versions.stable = entitiesOf(versions.stable);
    entity.versions.dev = entitiesOf(versions.dev);
    entity.sha = sha;
    return entity;
}

// Gives the 32-byte hash as 64 lower-case hexadecimal characters.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The digest covers the bytes as received, not the JSON written back by toJson, so a change in
// spacing alone gives a different sha. The parsed document is held in a local and stays alive
// while fromJson reads from its root.
VersionConfigEntity readVersionConfig(const QByteArray& bytes) {
    const JsonDocument document = JsonDocument::parse(bytes);
    // JsonReader refuses a top level that is not an object.
    return VersionConfigDto::fromJson(document.root()).toEntity(sha256Hex(bytes));
}
