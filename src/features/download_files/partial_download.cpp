/*
 * Holds a name in the downloads directory while a download's bytes arrive, then turns the complete
 * .part into the real file without replacing anything. The constructor creates the .part
 * exclusively and records its device and inode, the caller writes through file(), and finish()
 * flushes, closes and moves it. m_finished tells the destructor whether the .part is still its own
 * to remove. A record outlasts a crash, and sweepEndedRuns() reads it later to remove what the
 * ended run left behind.
 */
#include "features/download_files/partial_download.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/utils/run_folder.h"
#include "features/download_files/download_file_names.h"

Q_LOGGING_CATEGORY(lcPartialDownload, "corvalund.downloads", QtInfoMsg)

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
    // These errors mean that the kernel or the file system does not offer the flag, so the next
    // method is tried. Any other one, EEXIST included, goes straight back to finish(), which
    // decides on it.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // link() fails with EEXIST when the target name is present, so this way keeps the no-replace
    // rule as well.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    // EPERM is how link() reports a file system without hard links.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    if (taken(to)) return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

QString describe(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Removes the .part a record names when it is still the file the record saw.
void removeRecordedPart(const QString& recordPath) {
    QFile record(recordPath);
    if (!record.open(QIODevice::ReadOnly)) return;
    // A record that is cut short or is not JSON gives an empty object; `part` is then empty and
    // fails the suffix check below.
    const QJsonObject fields = QJsonDocument::fromJson(record.read(64 * 1024)).object();
    const QString part = fields.value(QLatin1String("path")).toString();
    if (!part.endsWith(QLatin1String(download_file_names::kPartSuffix)) ||
        !QFileInfo(part).isAbsolute())
        return;
    // lstat() looks at the name itself, so a symbolic link put there since is not a regular file
    // and stays.
    struct stat info;
    if (::lstat(QFile::encodeName(part).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Another file under the same name since (a new download's, the user's own) is not ours.
    if (QString::number(info.st_dev) != fields.value(QLatin1String("device")).toString() ||
        QString::number(info.st_ino) != fields.value(QLatin1String("inode")).toString())
        return;
    qCInfo(lcPartialDownload) << "Removing the part of an interrupted download" << part;
    ::unlink(QFile::encodeName(part).constData());
}
}  // namespace

QString PartialDownload::recordsParent() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QLatin1String("/partial-downloads");
}

QString PartialDownload::recordsOfThisRun() {
    return RunFolder::ofThisProcess(recordsParent(), QLatin1String(kRecordsRunPrefix));
}

void PartialDownload::sweepEndedRuns(const QString& parent) {
    RunFolder::sweep(parent, QLatin1String(kRecordsRunPrefix), [](const QString& folder) {
        // Files in the folder are each tried as a record; one that does not parse or no longer
        // matches its .part removes nothing.
        const QDir records(folder);
        for (const QString& name : records.entryList(QDir::Files | QDir::Hidden))
            removeRecordedPart(records.filePath(name));
    });
}

void PartialDownload::record(const QString& records) {
    struct stat info;
    // fstat() asks the open handle, so the numbers belong to the file just created, even if its
    // name leads elsewhere later.
    if (records.isEmpty() || ::fstat(m_file.handle(), &info) != 0) return;
    // Shared by the downloads of this process and atomic, so two that start together get different
    // names, such as 1.json and 2.json.
    static std::atomic<quint64> counter = 0;
    QFile entry(QDir(records).filePath(QString::number(++counter) + QLatin1String(".json")));
    // The numbers are kept as text, the form removeRecordedPart() compares, so a 64-bit inode does
    // not pass through a double.
    const QJsonObject fields{
        {QLatin1String("path"), QFileInfo(m_file.fileName()).absoluteFilePath()},
        {QLatin1String("device"), QString::number(info.st_dev)},
        {QLatin1String("inode"), QString::number(info.st_ino)}};
    const QByteArray text = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    // Unrecorded, the download still runs; only a crash would then leave its part behind.
    if (!entry.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        entry.write(text) != text.size() || !entry.flush()) {
        qCWarning(lcPartialDownload) << "Cannot record" << m_file.fileName() << entry.errorString();
        entry.remove();
        return;
    }
    // Set only once the record is completely written; until then forget() has nothing to remove.
    m_record = entry.fileName();
}

// A second call does nothing, since m_record is empty by then: finish() calls this first and the
// destructor again.
void PartialDownload::forget() {
    if (!m_record.isEmpty()) QFile::remove(m_record);
    m_record.clear();
}

PartialDownload::PartialDownload(const QString& directory, const QString& fileName,
                                 const QString& records)
    : m_directory(directory), m_fileName(fileName) {
    if (directory.isEmpty()) throw DownloadSaveError("The downloads directory is unknown.");
    if (!QDir().mkpath(directory)) {
        throw DownloadSaveError(QStringLiteral("Cannot create the downloads directory %1")
                                    .arg(directory)
                                    .toStdString());
    }
    // m_copy stays at the number that was won, and finish() starts from it. If the name for copy 0
    // exists and copy 1 has a .part, the loop ends with m_copy at 2.
    for (; m_copy < kMaxCopies; ++m_copy) {
        const QString name = download_file_names::savedFileName(fileName, m_copy);
        if (taken(m_directory.filePath(name))) continue;
        const QString part =
            m_directory.filePath(name + QLatin1String(download_file_names::kPartSuffix));
        m_file.setFileName(part);
        // NewOnly: a .part of the same name belongs to another download under way.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            record(records);
            return;
        }
        // With a .part in the way the next number may work. With none, the directory itself
        // refuses the file, and every further number would fail alike.
        if (!taken(part)) {
            throw DownloadSaveError(QStringLiteral("Cannot create %1: %2")
                                        .arg(part, m_file.errorString())
                                        .toStdString());
        }
    }
    throw DownloadSaveError("Every numbered name of the file is taken.");
}

// The .part goes before its record. Should the program end between the two, the record is still
// there but names a file that is gone, which the sweep passes over.
PartialDownload::~PartialDownload() {
    if (!m_finished) {
        m_file.close();
        if (!m_file.fileName().isEmpty()) QFile::remove(m_file.fileName());
    }
    forget();
}

QString PartialDownload::finish() {
    // Buffered bytes are written here, so that a full disk is reported before the file gets its
    // final name. On a throw m_finished stays false and the destructor removes the .part.
    if (!m_file.flush()) {
        throw DownloadSaveError(QStringLiteral("Cannot write %1: %2")
                                    .arg(m_file.fileName(), m_file.errorString())
                                    .toStdString());
    }
    m_file.close();
    // Lower numbers are not tried again. If m_copy is 2 and that name was taken meanwhile, the
    // .part of copy 2 is saved under the name of copy 3.
    for (int copy = m_copy; copy < kMaxCopies; ++copy) {
        const QString target =
            m_directory.filePath(download_file_names::savedFileName(m_fileName, copy));
        const int error = moveWithoutReplacing(m_file.fileName(), target);
        if (error == EEXIST) continue;
        if (error != 0) {
            throw DownloadSaveError(
                QStringLiteral("Cannot save %1: %2").arg(target, describe(error)).toStdString());
        }
        // After the move the .part name is free and another download may create it, so the
        // destructor must no longer remove it.
        m_finished = true;
        forget();
        return QFileInfo(target).absoluteFilePath();
    }
    throw DownloadSaveError("Every numbered name of the file is taken.");
}
