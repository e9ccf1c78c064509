#include "features/download_files/partial_download.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "features/download_files/download_file_names.h"

namespace {
// "name (9999).ext" is as far as the numbering goes.
constexpr int kMaxCopies = 10000;

// Whether anything, a dangling link too, already has this name.
bool taken(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Renames without ever replacing what is there, and without following a link that is: the
// atomic rename where the file system offers it, else a hard link and an unlink, else (a file
// system with neither) a rename after a check. Returns 0 or the errno of the failure.
int moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    if (taken(to)) return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

QString describe(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
}  // namespace

PartialDownload::PartialDownload(const QString& directory, const QString& fileName)
    : m_directory(directory), m_fileName(fileName) {
    if (directory.isEmpty()) throw DownloadSaveError("The downloads directory is unknown.");
    if (!QDir().mkpath(directory)) {
        throw DownloadSaveError(QStringLiteral("Cannot create the downloads directory %1")
                                    .arg(directory)
                                    .toStdString());
    }
    for (; m_copy < kMaxCopies; ++m_copy) {
        const QString name = download_file_names::savedFileName(fileName, m_copy);
        if (taken(m_directory.filePath(name))) continue;
        const QString part =
            m_directory.filePath(name + QLatin1String(download_file_names::kPartSuffix));
        m_file.setFileName(part);
        // NewOnly: a .part of the same name belongs to another download under way.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
        if (!taken(part)) {
            throw DownloadSaveError(QStringLiteral("Cannot create %1: %2")
                                        .arg(part, m_file.errorString())
                                        .toStdString());
        }
    }
    throw DownloadSaveError("Every numbered name of the file is taken.");
}

PartialDownload::~PartialDownload() {
    if (m_finished) return;
    m_file.close();
    if (!m_file.fileName().isEmpty()) QFile::remove(m_file.fileName());
}

QString PartialDownload::finish() {
    if (!m_file.flush()) {
        throw DownloadSaveError(QStringLiteral("Cannot write %1: %2")
                                    .arg(m_file.fileName(), m_file.errorString())
                                    .toStdString());
    }
    m_file.close();
    for (int copy = m_copy; copy < kMaxCopies; ++copy) {
        const QString target =
            m_directory.filePath(download_file_names::savedFileName(m_fileName, copy));
        const int error = moveWithoutReplacing(m_file.fileName(), target);
        if (error == EEXIST) continue;
        if (error != 0) {
            throw DownloadSaveError(
                QStringLiteral("Cannot save %1: %2").arg(target, describe(error)).toStdString());
        }
        m_finished = true;
        return QFileInfo(target).absoluteFilePath();
    }
    throw DownloadSaveError("Every numbered name of the file is taken.");
}
