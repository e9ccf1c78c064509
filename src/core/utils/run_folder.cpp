/*
 * Gives a run a working folder marked as in use by an flock, and clears away folders whose lock is
 * free. The constructor creates, locks and then renames the folder; sweep() tries the same lock
 * through hold() and removes a folder only after getting it. ofThisProcess() keeps its objects in
 * a static table, so their locks outlast the call.
 */
#include "core/utils/run_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcRunFolder, "corvalund.files", QtInfoMsg)

namespace {

QString describe(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
}  // namespace

RunFolder::RunFolder(const QString& parent, const QString& prefix) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) {
        m_error = QStringLiteral("cannot make %1").arg(parent);
        return;
    }
    // Made under a name no sweep looks at and held before it takes its own: a sweep at the
    // start of another run never sees it unheld.
    QByteArray hidden = QFile::encodeName(parent + QLatin1String("/.") + prefix) + "XXXXXX";
    // mkdtemp writes the suffix it chose over the six X's in this buffer and makes the folder with
    // mode 0700.
    if (!mkdtemp(hidden.data())) {
        m_error = describe(errno);
        return;
    }
    const QString made = QFile::decodeName(hidden);
    m_lock = RunFolder::hold(made);
    // With the prefix "run-", ".run-aB3dE9" becomes "run-aB3dE9".
    const QString path = parent + QLatin1Char('/') + prefix + made.right(6);
    // The lock belongs to the open folder, not to its name, so it survives the rename.
    // RENAME_NOREPLACE fails on a name already taken, where a plain rename could replace an empty
    // folder.
    if (m_lock < 0 || renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD,
                                QFile::encodeName(path).constData(), RENAME_NOREPLACE) != 0) {
        m_error = describe(errno);
        if (m_lock >= 0) close(m_lock);
        m_lock = -1;
        QDir(made).removeRecursively();
        return;
    }
    m_path = path;
}

RunFolder::~RunFolder() {
    if (m_lock >= 0) close(m_lock);
}

QString RunFolder::ofThisProcess(const QString& parent, const QString& prefix) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<RunFolder>> folders;
    const std::lock_guard<std::mutex> guard(mutex);
    // The separator keeps pairs apart: "a" with "bc" and "ab" with "c" would otherwise share a
    // key.
    const QString key = parent + QLatin1Char('\n') + prefix;
    auto& folder = folders[key];
    // One that could not be made is tried again: the parent may have become writable.
    if (!folder || folder->path().isEmpty() || !QFileInfo::exists(folder->path())) {
        folder = std::make_shared<RunFolder>(parent, prefix);
        if (folder->path().isEmpty())
            qCWarning(lcRunFolder) << "no working folder in" << parent << folder->error();
    }
    return folder->path();
}

void RunFolder::sweep(const QString& parent, const QString& prefix,
                      const std::function<void(const QString& folder)>& beforeRemoval) {
    const QStringList names =
        QDir(parent).entryList({prefix + QLatin1Char('*')},
                               QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = parent + QLatin1Char('/') + name;
        struct stat info {};
        if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        // An flock conflicts even with another open of the folder in the same process, so this
        // run's own folders are skipped too.
        const int lock = RunFolder::hold(path);
        if (lock < 0) continue;  // its run is still going
        if (beforeRemoval) beforeRemoval(path);
        qCInfo(lcRunFolder) << "Removing what an ended run left" << path;
        if (!QDir(path).removeRecursively()) qCWarning(lcRunFolder) << "Failed to remove" << path;
        // Held until now so that another sweep passes the folder by during the callback and the
        // removal.
        close(lock);
    }
}

int RunFolder::hold(const QString& path) {
    // Close-on-exec stops a program started from here from inheriting the descriptor and keeping
    // the lock after this process ends.
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
