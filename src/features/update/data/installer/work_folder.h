#pragma once

#include <QString>

// An installation's working folder in the temporary directory ("velmora_update_" and a unique
// ending), locked for as long as this object holds it so that a sweep by another process
// leaves it alone. Destroying the object unlocks it without removing it.
class UpdateWorkFolder {
public:
    explicit UpdateWorkFolder(const QString& tempDirectory);
    ~UpdateWorkFolder();
    UpdateWorkFolder(const UpdateWorkFolder&) = delete;
    UpdateWorkFolder& operator=(const UpdateWorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    // Removes the folder with its contents; false when some of it stays.
    bool remove();

private:
    QString m_path;
    QString m_error;
    int m_lock = -1;
};

// Removes the working folders in `tempDirectory` that no running installation holds (left by
// an installation that was interrupted); never throws.
void sweepStaleWorkFolders(const QString& tempDirectory);

// What the program does at start before anything reads its files: settles an update of
// `installationDir` that was interrupted and sweeps stale working folders. Never throws.
void recoverInterruptedUpdates(const QString& installationDir, const QString& tempDirectory);
