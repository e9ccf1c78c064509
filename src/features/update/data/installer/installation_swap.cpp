#include "features/update/data/installer/installation_swap.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <queue>

#include "features/update/data/installer/update_install_error.h"

Q_LOGGING_CATEGORY(lcInstaller, "corvalund.update.installer", QtInfoMsg)

namespace {
[[noreturn]] void fail(const QString& action, const QString& path) {
    throw UpdateInstallError(
        QStringLiteral("%1 %2: %3").arg(action, path, QString::fromLocal8Bit(strerror(errno))));
}

QByteArray nativeOf(const QString& path) {
    return QFile::encodeName(path);
}

void setMode(const QString& path, mode_t mode) {
    if (chmod(nativeOf(path).constData(), mode & 0777) != 0)
        fail(QStringLiteral("Cannot set the mode of"), path);
}

void makeDirectory(const QString& path) {
    struct stat info {};
    if (lstat(nativeOf(path).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        // A link or a file where the bundle has a directory: the directory takes its place, so
        // nothing is copied through a link into another tree.
        if (unlink(nativeOf(path).constData()) != 0) fail(QStringLiteral("Cannot replace"), path);
    }
    if (mkdir(nativeOf(path).constData(), 0700) != 0) fail(QStringLiteral("Cannot create"), path);
}

void removeExisting(const QString& path) {
    struct stat info {};
    if (lstat(nativeOf(path).constData(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (!QDir(path).removeRecursively()) fail(QStringLiteral("Cannot remove"), path);
    } else if (unlink(nativeOf(path).constData()) != 0) {
        fail(QStringLiteral("Cannot remove"), path);
    }
}

// A new file with the source's bytes (read through links) and its permission bits.
void copyFile(const QString& source, const QString& destination, mode_t mode) {
    removeExisting(destination);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read"), source);
    const int fd = open(nativeOf(destination).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(QStringLiteral("Cannot create"), destination);
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        fail(QStringLiteral("Cannot write"), destination);
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(256 * 1024);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            fail(QStringLiteral("Cannot read"), source);
        if (out.write(chunk) != chunk.size()) fail(QStringLiteral("Cannot write"), destination);
    }
    if (!out.flush()) fail(QStringLiteral("Cannot write"), destination);
    if (fchmod(fd, mode & 0777) != 0) fail(QStringLiteral("Cannot set the mode of"), destination);
}

void copyLink(const QString& source, const QString& destination) {
    char buffer[4096];
    const ssize_t length = readlink(nativeOf(source).constData(), buffer, sizeof(buffer) - 1);
    if (length < 0) fail(QStringLiteral("Cannot read the link"), source);
    removeExisting(destination);
    if (symlink(QByteArray(buffer, length).constData(), nativeOf(destination).constData()) != 0)
        fail(QStringLiteral("Cannot create the link"), destination);
}

// Copies the entries of `source` into `destination`. With `followLinks` a link whose target
// exists is copied as what it points to (the bundle); without, every link stays a link (the
// installation as it is).
void copyTree(const QString& source, const QString& destination, bool followLinks) {
    const QDir dir(source);
    const auto entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        struct stat info {};
        const QByteArray native = nativeOf(entry.filePath());
        const bool resolved = followLinks ? stat(native.constData(), &info) == 0
                                          : lstat(native.constData(), &info) == 0;
        if (!resolved || S_ISLNK(info.st_mode)) {
            copyLink(entry.filePath(), target);
        } else if (S_ISDIR(info.st_mode)) {
            makeDirectory(target);
            setMode(target, info.st_mode);
            copyTree(entry.filePath(), target, followLinks);
        } else if (S_ISREG(info.st_mode)) {
            copyFile(entry.filePath(), target, info.st_mode);
        }
        // Other kinds (sockets, FIFOs) are not part of an installation.
    }
}

// Swaps the two directories in one step where the file system can; else two renames with the
// first undone when the second fails.
void swapDirectories(const QString& staging, const QString& installation) {
    if (renameat2(AT_FDCWD, nativeOf(staging).constData(), AT_FDCWD,
                  nativeOf(installation).constData(), RENAME_EXCHANGE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS) fail(QStringLiteral("Cannot swap in"), installation);
    const QString aside = staging + QStringLiteral(".old");
    if (rename(nativeOf(installation).constData(), nativeOf(aside).constData()) != 0)
        fail(QStringLiteral("Cannot move aside"), installation);
    if (rename(nativeOf(staging).constData(), nativeOf(installation).constData()) != 0) {
        const int error = errno;
        rename(nativeOf(aside).constData(), nativeOf(installation).constData());
        errno = error;
        fail(QStringLiteral("Cannot swap in"), installation);
    }
    if (rename(nativeOf(aside).constData(), nativeOf(staging).constData()) != 0)
        fail(QStringLiteral("Cannot move aside"), aside);
}
}  // namespace

QString findBundleRoot(const QString& extractionDir, const QString& executableName) {
    std::queue<QString> queue;
    QSet<QString> visited;
    queue.push(extractionDir);
    while (!queue.empty()) {
        const QString current = queue.front();
        queue.pop();
        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical)) continue;
        visited.insert(canonical);
        const QDir dir(current);
        const QFileInfo executable(dir.filePath(executableName));
        const QFileInfo data(dir.filePath(QStringLiteral("data")));
        if (executable.isFile() && data.isDir()) return current;
        const auto subdirectories =
            dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& sub : subdirectories) queue.push(sub.filePath());
    }
    return extractionDir;
}

bool installOver(const QString& root, const QString& installationDir) {
    const QString source = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString installation = QDir::cleanPath(QFileInfo(installationDir).absoluteFilePath());
    if (source == installation) {
        qCInfo(lcInstaller) << "Bundle source and destination are identical, skipping copy.";
        return false;
    }
    struct stat installationInfo {};
    if (stat(nativeOf(installation).constData(), &installationInfo) != 0 ||
        !S_ISDIR(installationInfo.st_mode)) {
        fail(QStringLiteral("Cannot read the installation"), installation);
    }
    const QFileInfo place(installation);
    QByteArray pattern = nativeOf(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                                  QStringLiteral(".update-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        fail(QStringLiteral("Cannot create a staging directory beside"), installation);
    const QString staging = QFile::decodeName(pattern);
    try {
        copyTree(installation, staging, false);
        copyTree(source, staging, true);
        setMode(staging, installationInfo.st_mode);
        swapDirectories(staging, installation);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    // The staging path now holds the previous installation.
    if (!QDir(staging).removeRecursively())
        qCWarning(lcInstaller) << "Failed to remove the previous installation at" << staging;
    return true;
}
