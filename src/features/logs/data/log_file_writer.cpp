/*
 * Writes log text to a file in the application's data folder or in a folder given instead. init
 * must succeed first: it makes the folder and file, narrows the rights and only then stores the
 * path. append depends on that stored path and opens the file anew for each text, so no handle is
 * held between records.
 */
#include "features/logs/data/log_file_writer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
// The file holds addresses and answers of the user's organizations: the owner alone reads it.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kGroupOrOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

class IoLogFileWriter : public LogFileWriter {
public:
    explicit IoLogFileWriter(QString folder) : m_folder(std::move(folder)) {}

    bool init() override {
        const QString folder =
            m_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_folder;
        if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
        const QString path = QDir(folder).filePath(QStringLiteral("corvalund_logs"));
        QFile file(path);
        // The rights given here apply only when the open creates the file; an existing one keeps
        // its own, hence the check that follows.
        if (!file.open(QIODevice::Append, kOwnerOnly)) return false;
        // A file left by an older run with wider rights is narrowed.
        if ((file.permissions() & kGroupOrOthers) && !file.setPermissions(kOwnerOnly)) return false;
        // Set as the last step, so after a first init that fails, append still refuses and
        // filePath is empty.
        m_path = path;
        return true;
    }

    bool append(const QString& text) override {
        if (!m_path) return false;
        QFile file(*m_path);
        if (!file.open(QIODevice::Append, kOwnerOnly)) return false;
        // Text and line break go out in one write, and success is measured in UTF-8 bytes, which
        // can outnumber the characters.
        const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
        return file.write(bytes) == bytes.size() && file.flush();
    }

    std::optional<QString> filePath() const override { return m_path; }

private:
    QString m_folder;
    std::optional<QString> m_path;
};
}  // namespace

std::shared_ptr<LogFileWriter> buildLogFileWriter(const QString& folder) {
    return std::make_shared<IoLogFileWriter>(folder);
}
