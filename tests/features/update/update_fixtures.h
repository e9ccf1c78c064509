#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "fake_chat_server.h"
#include "features/update/update_cubit.h"

// One entry of a test bundle.
struct BundleEntry {
    enum class Kind { file, directory, symlink, hardlink, characterDevice, fifo, sparse };
    Kind kind = Kind::file;
    QString name;
    QByteArray content;  // file
    QString linkTarget;  // symlink, hardlink
    int mode = 0644;

    static BundleEntry file(const QString& name, const QByteArray& content, int mode = 0644) {
        return {Kind::file, name, content, {}, mode};
    }
    static BundleEntry dir(const QString& name, int mode = 0755) {
        return {Kind::directory, name, {}, {}, mode};
    }
    static BundleEntry link(const QString& name, const QString& target) {
        return {Kind::symlink, name, {}, target, 0777};
    }
    static BundleEntry hardLink(const QString& name, const QString& target) {
        return {Kind::hardlink, name, {}, target, 0644};
    }
    // A sparse file: `content` at the end of a hole of a mebibyte.
    static BundleEntry sparse(const QString& name, const QByteArray& content) {
        return {Kind::sparse, name, content, {}, 0644};
    }
};

// A gzip tar stream holding the entries, in order.
QByteArray makeBundle(const QList<BundleEntry>& entries);
QString sha256Of(const QByteArray& bytes);

// What a tree holds: relative path -> kind, mode and content (or link target). Links are not
// followed.
QMap<QString, QString> snapshotOf(const QString& root);
// The text of a symbolic link, "" when the path is none.
QString linkText(const QString& path);

// An index with one stable and one dev build. `bundle` entries give each version's address
// and digest (no digest: nullptr-like empty optional).
struct IndexBuild {
    QString version;
    QString shortVersion;
    QString url;
    std::optional<QString> sha256;
};
QByteArray makeIndex(const QString& minShortStable, const QString& latestStableShort,
                     const QList<IndexBuild>& stable, const QList<IndexBuild>& dev = {});

// A loopback update host, a temporary installation and a cubit over both.
class UpdateWorld {
public:
    UpdateWorld();

    // Serves the index and its digest (the index's own unless `digest` is given).
    void publishIndex(const QByteArray& index, const std::optional<QString>& digest = {});
    // Serves a bundle at /bundles/<name> and gives its address.
    QString serveBundle(const QString& name, const QByteArray& bytes);
    // The same, but the answer waits until server.releaseHeld(): a download that stays open.
    void holdBundle(const QString& name, const QByteArray& bytes);
    QString indexUrl() const;

    // The temporary installation, its stand-in launcher and quit, this world's waits.
    UpdateEnvironment environment(const QString& runningVersion = QStringLiteral("1.0.0"));
    std::unique_ptr<UpdateCubit> makeCubit(const QString& runningVersion = QStringLiteral("1.0.0"));

    QString root() const { return m_dir.path(); }
    QString installation() const { return m_dir.filePath(QStringLiteral("install/corvalund")); }
    QString temp() const { return m_dir.filePath(QStringLiteral("tmp")); }

    struct Launch {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    QList<Launch> launches;
    QString launchError;  // when set, the stand-in launcher fails with it
    int quits = 0;
    // Waits of the index requests and of a stalled bundle transfer.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(5)};
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(5)};
    BundleLimits limits;

    FakeChatServer server;

private:
    QTemporaryDir m_dir;
};

// The entries with an installation marker under `top` ("" for the bundle's top) appended, naming
// every file and link below `top`.
QList<BundleEntry> withMarker(QList<BundleEntry> entries,
                              const QString& top = QStringLiteral("corvalund-2.0.0"));
// A bundle in the installation's layout under a top folder, its marker naming its files.
QList<BundleEntry> goodBundleEntries(const QByteArray& executable = "new-binary");
// The same without the marker, to add entries to before withMarker().
QList<BundleEntry> goodBundleFiles(const QByteArray& executable = "new-binary");
