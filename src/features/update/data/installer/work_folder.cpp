/*
 * Creates, locks and clears the temporary folders an update works in. The lock ties the parts
 * together: a live UpdateWorkFolder keeps its descriptor open, and the sweep deletes only folders
 * whose lock it can take itself. At start the installation is settled first, then the sweep runs.
 */
#include "features/update/data/installer/work_folder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/utils/run_folder.h"
#include "features/update/data/installer/installation_swap.h"

Q_LOGGING_CATEGORY(lcWorkFolder, "corvalund.update.work", QtInfoMsg)

namespace {
const QString kPrefix = QStringLiteral("velmora_update_");

}  // namespace

UpdateWorkFolder::UpdateWorkFolder(const QString& tempDirectory) {
    // mkdtemp() overwrites the six X's in this buffer with the unique ending, so the path is
    // decoded from it afterwards.
    QByteArray pattern = QFile::encodeName(tempDirectory + QLatin1Char('/') + kPrefix) + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        return;
    }
    const QString path = QFile::decodeName(pattern);
    m_lock = RunFolder::hold(path);
    if (m_lock < 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        QDir(path).removeRecursively();
        return;
    }
    // Set last, so isValid() is true only for a folder that exists and is locked.
    m_path = path;
}

UpdateWorkFolder::~UpdateWorkFolder() {
    if (m_lock >= 0) close(m_lock);
}

bool UpdateWorkFolder::remove() {
    // An empty path would make QDir mean the current directory, and its contents would be deleted.
    if (m_path.isEmpty()) return true;
    return QDir(m_path).removeRecursively();
}

void sweepStaleWorkFolders(const QString& tempDirectory) {
    const QStringList names =
        QDir(tempDirectory)
            .entryList({kPrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = tempDirectory + QLatin1Char('/') + name;
        struct stat info {};
        // Only this user's folders; another user's are theirs to sweep.
        if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        const int lock = RunFolder::hold(path);
        if (lock < 0) continue;  // a running installation holds it
        qCInfo(lcWorkFolder) << "Removing the working folder of an interrupted update" << path;
        if (!QDir(path).removeRecursively())
            qCWarning(lcWorkFolder) << "Failed to clean temporary update directory" << path;
        // The lock is kept until the removal is over, so no other holder can take the folder
        // halfway through.
        close(lock);
    }
}

void recoverInterruptedUpdates(const QString& installationDir, const QString& tempDirectory) {
    finishInterruptedInstallation(installationDir);
    sweepStaleWorkFolders(tempDirectory);
}
