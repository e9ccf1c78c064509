/*
 * Formats a logger record as text for the log file, and copies that file to a folder the user can
 * reach. logFileText decides both whether a record is kept and how it reads. LogFileCopy works in
 * two steps: downloadsDirectory finds an existing folder, and save fills a temporary file there
 * before giving it the final name. Each failure comes back as an empty optional.
 */
#include "features/logs/data/log_file_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace {
// Also serves as the filter of what is kept: a kind without a name makes logFileText drop the
// record.
std::optional<QString> kindName(AppLogger::Kind kind) {
    switch (kind) {
        case AppLogger::Kind::route:
            return QStringLiteral("route");
        case AppLogger::Kind::request:
            return QStringLiteral("http-request");
        case AppLogger::Kind::response:
            return QStringLiteral("http-response");
        case AppLogger::Kind::error:
            return QStringLiteral("http-error");
        case AppLogger::Kind::message:
            break;
    }
    return std::nullopt;
}

// "9:05:03 7ms": hours and milliseconds unpadded.
QString timeOf(const QDateTime& time) {
    const QTime local = time.toLocalTime().time();
    return QStringLiteral("%1:%2:%3 %4ms")
        .arg(local.hour())
        .arg(local.minute(), 2, 10, QLatin1Char('0'))
        .arg(local.second(), 2, 10, QLatin1Char('0'))
        .arg(local.msec());
}

bool isDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}
}  // namespace

std::optional<QString> logFileText(const AppLogger::Record& record) {
    const std::optional<QString> kind = kindName(record.kind);
    if (!kind) return std::nullopt;
    // Line breaks and runs of spaces inside the message become single spaces, which keeps the
    // record's heading on one line.
    const QString description = record.message.simplified();
    if (description.isEmpty()) return std::nullopt;
    QString text =
        *kind + QStringLiteral(" | ") + timeOf(record.time) + QStringLiteral(" | ") + description;
    // The body is appended as it is, so its own line breaks stay and a record can span many lines.
    if (record.kind == AppLogger::Kind::response && !record.body.isEmpty())
        text += QStringLiteral("\nresponse: ") + record.body;
    text += QLatin1Char('\n') + QString(61, QLatin1Char('-'));
    return text;
}

std::optional<QString> LogFileCopy::downloadsDirectory() {
    const QString platform = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (isDirectory(platform)) return platform;
    // A HOME that is set but empty still wins over USERPROFILE, and the search then ends with
    // none.
    const QByteArray home =
        qEnvironmentVariableIsSet("HOME") ? qgetenv("HOME") : qgetenv("USERPROFILE");
    if (home.isEmpty()) return std::nullopt;
    const QString downloads =
        QDir(QString::fromLocal8Bit(home)).filePath(QStringLiteral("Downloads"));
    if (isDirectory(downloads)) return downloads;
    return std::nullopt;
}

std::optional<QString> LogFileCopy::save(const QString& logFile, const QString& folder) {
    QFile source(logFile);
    if (!source.open(QIODevice::ReadOnly)) return std::nullopt;
    // Made beside the target, readable by the owner only, and renamed over an earlier copy, so a
    // failure never leaves half a copy behind.
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral(".corvalund_logs.XXXXXX")));
    if (!copy.open()) return std::nullopt;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk alone does not tell a failed read from the end of the file; the error
        // state does.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) return std::nullopt;
        if (copy.write(chunk) != chunk.size()) return std::nullopt;
    }
    // Buffered bytes are pushed out before the rename, so a full disk is noticed while the earlier
    // copy is still in place.
    if (!copy.flush()) return std::nullopt;
    const QString target = QDir(folder).filePath(QStringLiteral("corvalund_logs"));
    // QFile::rename refuses an existing target, while the POSIX rename replaces it. Both names lie
    // in the same folder, so no move across file systems is needed.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return std::nullopt;
    // Switched off only after the rename: on the failing returns above, the destructor deletes the
    // temporary file.
    copy.setAutoRemove(false);
    return target;
}
