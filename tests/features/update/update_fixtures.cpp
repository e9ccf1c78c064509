/*
 * Builds what the update tests run against: gzipped tar bundles, update indexes with their
 * digests, an installed copy in a temporary folder and a fake host that serves them. UpdateWorld
 * joins these together: its constructor lays out the installation, its publish and serve methods
 * set the host's answers, and makeCubit() wires a real cubit and repository to that host.
 * Launching a program and quitting are replaced by records in the world, so a test can read them
 * afterwards. The cubit's launcher and quit callback point back at the world, which therefore has
 * to outlive it.
 */
#include "update_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <stdexcept>

#include "features/update/data/repositories/version_config_repository_impl.h"

namespace {
// The length of the hole, 1 MiB, that comes before a sparse entry's content.
constexpr qsizetype kSparseHole = 1024 * 1024;
}  // namespace

// Writes the entries in the order given, with names, modes and link targets as they stand, so a
// test can also build bundles an ordinary packer would not make. An error from libarchive on
// opening or on a header is thrown.
QByteArray makeBundle(const QList<BundleEntry>& entries) {
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    // Restricted pax writes plain ustar headers where they are enough and extended ones where they
    // are not; a sparse map needs the extended kind.
    archive_write_set_format_pax_restricted(writer);
    // libarchive hands its output to this callback in pieces. Returning the full length tells it
    // that everything was taken.
    const auto write = [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray*>(data)->append(static_cast<const char*>(buffer),
                                               static_cast<qsizetype>(length));
        return static_cast<la_ssize_t>(length);
    };
    // Turns off the padding of the last block, so the bytes end where the gzip stream ends.
    archive_write_set_bytes_in_last_block(writer, 1);
    if (archive_write_open(writer, &out, nullptr, write, nullptr) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer));
    for (const BundleEntry& item : entries) {
        archive_entry* entry = archive_entry_new();
        const QByteArray name = item.name.toUtf8();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_perm(entry, static_cast<mode_t>(item.mode));
        // Declared before the switch, since a case label may not jump over an initialised
        // variable. Only the two link kinds use it.
        const QByteArray target = item.linkTarget.toUtf8();
        switch (item.kind) {
            case BundleEntry::Kind::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                // The size belongs to the header, so it has to be set before the header is
                // written; libarchive does not store data beyond it.
                archive_entry_set_size(entry, item.content.size());
                break;
            case BundleEntry::Kind::directory:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case BundleEntry::Kind::symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, target.constData());
                break;
            case BundleEntry::Kind::hardlink:
                // A hard link is a regular entry with a link target. It gets no size and no data
                // of its own, so item.content is not used for it.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, target.constData());
                break;
            case BundleEntry::Kind::characterDevice:
                archive_entry_set_filetype(entry, AE_IFCHR);
                // Device 1:3 is /dev/null on Linux. The node is only described in the archive, so
                // building it needs no special rights.
                archive_entry_set_rdev(entry, makedev(1, 3));
                break;
            case BundleEntry::Kind::fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                break;
            case BundleEntry::Kind::sparse:
                archive_entry_set_filetype(entry, AE_IFREG);
                // The size counts the hole as well. For 5 bytes of content it is 1048576 + 5 =
                // 1048581, and the map holds one region of 5 bytes at offset 1048576.
                archive_entry_set_size(entry, kSparseHole + item.content.size());
                archive_entry_sparse_add_entry(entry, kSparseHole, item.content.size());
                break;
        }
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer));
        if (item.kind == BundleEntry::Kind::file && !item.content.isEmpty())
            archive_write_data(writer, item.content.constData(), item.content.size());
        if (item.kind == BundleEntry::Kind::sparse) {
            // The whole logical file is passed, zeros included; libarchive leaves out the part the
            // map does not list.
            const QByteArray whole = QByteArray(kSparseHole, '\0') + item.content;
            archive_write_data(writer, whole.constData(), whole.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and flushes gzip into out, so it has to happen before
    // out is returned.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// Gives 64 lower-case hex digits.
QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Returns the link's own target without following it, and a null string if the path is not a link
// or cannot be read.
QString linkText(const QString& path) {
    char buffer[4096];
    const ssize_t length = readlink(QFile::encodeName(path).constData(), buffer, sizeof(buffer));
    // readlink() does not end its result with a zero byte, so the length it returns is needed to
    // cut the text.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

// Maps each path below root to its mode and content, so two trees can be compared with one
// QCOMPARE. The mode is octal and includes the file type: a plain file with mode 0644 holding
// "kept" gives "100644 kept", and a link gives "120777 -> target".
QMap<QString, QString> snapshotOf(const QString& root) {
    QMap<QString, QString> tree;
    // Hidden is needed for names that start with a dot, such as the installation marker, and
    // System for broken links and special files.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        // lstat() and not stat(), so a link is recorded as a link even when its target is missing.
        lstat(QFile::encodeName(path).constData(), &info);
        QString value = QString::number(info.st_mode, 8);
        if (S_ISLNK(info.st_mode)) {
            value += QStringLiteral(" -> ") + linkText(path);
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            value += QLatin1Char(' ') + QString::fromUtf8(file.readAll());
        }
        tree.insert(QDir(root).relativeFilePath(path), value);
    }
    return tree;
}

namespace {
QJsonObject entryJson(const IndexBuild& build) {
    QJsonObject linux{{"url", build.url}};
    // Without a digest the key is left out altogether, which is not the same as an empty one.
    if (build.sha256) linux.insert("sha256", *build.sha256);
    return {{"version", build.version}, {"short_version", build.shortVersion}, {"linux", linux}};
}

QJsonArray entriesJson(const QList<IndexBuild>& builds) {
    QJsonArray array;
    for (const auto& build : builds) array.append(entryJson(build));
    return array;
}
}  // namespace

// For "1.1" and "1.4" the minimum becomes "1.1.0" with the short form "1.1", and the newest stable
// "1.4+7" with the short form "1.4". The newest dev build is fixed at 9.9.9-dev whatever the
// arguments, and the two lists fill only "versions".
QByteArray makeIndex(const QString& minShortStable, const QString& latestStableShort,
                     const QList<IndexBuild>& stable, const QList<IndexBuild>& dev) {
    const QJsonObject linux{{"url", "https://updates.invalid/latest.tar.gz"}};
    const QJsonObject index{
        {"spec", QJsonObject{{"schema_version", "1"}}},
        {"policy",
         QJsonObject{{"update",
                      QJsonObject{{"min_version", QJsonObject{{"min_stable", minShortStable + ".0"},
                                                              {"min_short_stable", minShortStable},
                                                              {"min_dev", "0.0.1"},
                                                              {"min_short_dev", "0.0"}}}}}}},
        {"latest", QJsonObject{{"stable", QJsonObject{{"version", latestStableShort + "+7"},
                                                      {"short_version", latestStableShort},
                                                      {"linux", linux}}},
                               {"dev", QJsonObject{{"version", "9.9.9-dev"},
                                                   {"short_version", "9.9.9"},
                                                   {"linux", linux}}}}},
        {"versions", QJsonObject{{"stable", entriesJson(stable)}, {"dev", entriesJson(dev)}}},
    };
    return QJsonDocument(index).toJson();
}

// The folders come first, because opening a file for writing does not create its parent folder.
UpdateWorld::UpdateWorld() {
    QDir(m_dir.path()).mkpath(QStringLiteral("install/corvalund/data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    QFile executable(installation() + QStringLiteral("/corvalund"));
    executable.open(QIODevice::WriteOnly);
    executable.write("old-binary");
    // Closed here so that the content is on disk before the permissions change; the files below
    // are closed when the constructor ends.
    executable.close();
    executable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    // Not listed in the marker written below, unlike old.txt, so the tests can tell files that
    // belong to the installation from others lying in it.
    QFile kept(installation() + QStringLiteral("/data/kept.txt"));
    kept.open(QIODevice::WriteOnly);
    kept.write("kept");
    QFile old(installation() + QStringLiteral("/data/old.txt"));
    old.open(QIODevice::WriteOnly);
    old.write("old data");
    // The installation's own files: the executable and a file the new build no longer has.
    QFile marker(installation() + QStringLiteral("/.corvalund-installation"));
    marker.open(QIODevice::WriteOnly);
    // A comment line, then one path on each line, relative to the installation folder.
    marker.write("# installed\ncorvalund\ndata/old.txt\n");
}

QString UpdateWorld::indexUrl() const {
    return server.baseUrl() + QStringLiteral("/velmora_corvalund/corvalund-index.json");
}

// Without a digest the matching one is computed. A given digest is served as it is, even when
// empty, so a test can publish a wrong one.
void UpdateWorld::publishIndex(const QByteArray& index, const std::optional<QString>& digest) {
    server.on("GET", "/velmora_corvalund/corvalund-index.json",
              FakeResponse{200, index, "application/json", {}});
    const QString published = digest.value_or(sha256Of(index));
    server.on("GET", "/velmora_corvalund/corvalund-index.json.sha256",
              FakeResponse{200, published.toUtf8(), "text/plain", {}});
}

// Returns the address to put into an index entry.
QString UpdateWorld::serveBundle(const QString& name, const QByteArray& bytes) {
    server.on("GET", QStringLiteral("/bundles/") + name,
              FakeResponse{200, bytes, "application/gzip", {}});
    return server.baseUrl() + QStringLiteral("/bundles/") + name;
}

// Uses the same path as serveBundle(), but the answer is held back, so a test can act while the
// download is still waiting.
void UpdateWorld::holdBundle(const QString& name, const QByteArray& bytes) {
    FakeResponse held{200, bytes, "application/gzip", {}};
    held.held = true;
    server.on("GET", QStringLiteral("/bundles/") + name, held);
}

namespace {
// Records each launch in the world instead of starting a process. With launchError set it fails
// with that text and records nothing; the caller must then pass a valid error pointer.
class StandInLauncher : public ProcessLauncher {
public:
    explicit StandInLauncher(UpdateWorld* world) : m_world(world) {}
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory, QString* error) override {
        if (!m_world->launchError.isEmpty()) {
            *error = m_world->launchError;
            return false;
        }
        m_world->launches.append({program, arguments, workingDirectory});
        return true;
    }

private:
    UpdateWorld* m_world;
};
}  // namespace

// Copies stallTimeout and limits, so a test has to set them before it asks for an environment or a
// cubit.
UpdateEnvironment UpdateWorld::environment(const QString& runningVersion) {
    UpdateEnvironment environment;
    environment.runningVersion = runningVersion;
    environment.executablePath = installation() + QStringLiteral("/corvalund");
    // The space inside the second value would show if the arguments were joined and split again on
    // their way to the launcher.
    environment.arguments = {QStringLiteral("--flag"), QStringLiteral("value with space")};
    environment.workingDirectory = root();
    environment.tempDirectory = temp();
    environment.stallTimeout = stallTimeout;
    environment.limits = limits;
    environment.launcher = std::make_shared<StandInLauncher>(this);
    // Counts the call instead of ending the test process.
    environment.quit = [this] { ++quits; };
    return environment;
}

std::unique_ptr<UpdateCubit> UpdateWorld::makeCubit(const QString& runningVersion) {
    UpdateSettings settings;
    settings.indexUrl = QUrl(indexUrl());
    settings.requestTimeout = requestTimeout;
    // One repository serves both use cases, so the index and its digest are read with the same
    // settings.
    auto repository = std::make_shared<VersionConfigRepositoryImpl>(settings);
    return std::make_unique<UpdateCubit>(std::make_shared<GetVersionConfigUseCase>(repository),
                                         std::make_shared<GetVersionConfigShaUseCase>(repository),
                                         settings, environment(runningVersion));
}

// Adds a marker file that lists the entries under top, relative to it. With top "corvalund-2.0.0",
// the entry "corvalund-2.0.0/data/app.txt" is listed as "data/app.txt".
QList<BundleEntry> withMarker(QList<BundleEntry> entries, const QString& top) {
    // An empty top leaves the prefix empty, which every name starts with, so all entries but
    // folders are listed.
    const QString prefix = top.isEmpty() ? QString() : top + QLatin1Char('/');
    QByteArray listed;
    for (const BundleEntry& entry : entries) {
        if (entry.kind == BundleEntry::Kind::directory) continue;
        // Any leading "./" is removed for the comparison and the listing only; the entry itself
        // keeps its name.
        QString name = entry.name;
        while (name.startsWith(QStringLiteral("./"))) name = name.mid(2);
        if (!name.startsWith(prefix)) continue;
        listed += name.mid(prefix.size()).toUtf8() + '\n';
    }
    // Added after the loop, so the marker does not list itself.
    entries << BundleEntry::file(prefix + QStringLiteral(".corvalund-installation"), listed);
    return entries;
}

QList<BundleEntry> goodBundleEntries(const QByteArray& executable) {
    return withMarker(goodBundleFiles(executable));
}

// A small build without a marker, for tests that add their own or want none. It brings
// data/app.txt but not the data/old.txt of the installed copy, so an update has both a new file
// and one that is gone.
QList<BundleEntry> goodBundleFiles(const QByteArray& executable) {
    return {
        BundleEntry::dir(QStringLiteral("corvalund-2.0.0")),
        BundleEntry::file(QStringLiteral("corvalund-2.0.0/corvalund"), executable, 0755),
        BundleEntry::dir(QStringLiteral("corvalund-2.0.0/data")),
        BundleEntry::file(QStringLiteral("corvalund-2.0.0/data/app.txt"), "new data"),
    };
}
