/*
 * Derives what the update views show from the fields of an UpdateState: progress, sizes, the
 * installed version and the rows of each build channel. Nothing is cached, so each call reflects
 * the fields as they are then. The channel methods go through entriesOf(), which gives null until
 * an index is held.
 */
#include "features/update/update_state.h"

#include <QSet>
#include <QVariantMap>

#include "core/utils/text_helpers.h"

namespace {
// The result points into the given state, so it must not be kept after that state changes or ends.
const QList<VersionEntryEntity>* entriesOf(const UpdateState& state, bool dev) {
    if (!state.versionConfigEntity) return nullptr;
    return dev ? &state.versionConfigEntity->versions.dev
               : &state.versionConfigEntity->versions.stable;
}

// The versions marking the channel's recommended build: its newest build's two versions, or,
// before any index was read, the newest stable version of the state.
QSet<QString> recommendedOf(const UpdateState& state, bool dev) {
    // The fallback to actualVersion also applies when the index leaves both of the channel's
    // newest versions empty.
    QSet<QString> marks;
    if (state.versionConfigEntity) {
        const auto& latest =
            dev ? state.versionConfigEntity->latest.dev : state.versionConfigEntity->latest.stable;
        if (!latest.version.isEmpty()) marks.insert(latest.version);
        if (!latest.shortVersion.isEmpty()) marks.insert(latest.shortVersion);
    }
    if (marks.isEmpty() && !state.actualVersion.isEmpty()) marks.insert(state.actualVersion);
    return marks;
}
}  // namespace

// The casts avoid integer division: 50 of 200 bytes gives 0.25. More bytes than announced, such as
// 250 of 200, gives 1.
double UpdateState::downloadProgress() const {
    if (totalBytes <= 0) return -1;
    return std::clamp(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes), 0.0,
                      1.0);
}

QString UpdateState::downloadedSize() const {
    // A negative count is shown as zero bytes.
    return formatFileSize(std::max<qint64>(0, downloadedBytes));
}

QString UpdateState::totalSize() const {
    return formatFileSize(std::max<qint64>(0, totalBytes));
}

QString UpdateState::installedVersion() const {
    return selectedVersion && !selectedVersion->version.isEmpty() ? selectedVersion->version
                                                                  : actualVersion;
}

bool UpdateState::hasBuilds(bool dev) const {
    const auto* entries = entriesOf(*this, dev);
    return entries && !entries->isEmpty();
}

QVariantList UpdateState::builds(bool dev) const {
    QVariantList rows;
    const auto* entries = entriesOf(*this, dev);
    if (!entries) return rows;
    const QSet<QString> recommended = recommendedOf(*this, dev);
    for (const auto& entry : *entries) {
        rows.append(QVariantMap{
            {QStringLiteral("version"), entry.version},
            {QStringLiteral("shortVersion"),
             entry.shortVersion == entry.version ? QString() : entry.shortVersion},
            {QStringLiteral("recommended"),
             recommended.contains(entry.version) || recommended.contains(entry.shortVersion)},
        });
    }
    return rows;
}
