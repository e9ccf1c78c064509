#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

// The file a download could not be saved to.
class DownloadSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One download's file while its bytes arrive: "<name>.part" in the downloads directory, under
// the first name that neither exists nor is being downloaded; renamed to that name (or the next
// free one, should it have been taken meanwhile) when complete, and removed otherwise. Nothing
// existing is ever overwritten.
class PartialDownload {
public:
    // Creates the directory when needed and the .part file in it; throws DownloadSaveError.
    PartialDownload(const QString& directory, const QString& fileName);
    // Removes the .part file unless finish() succeeded.
    ~PartialDownload();
    PartialDownload(const PartialDownload&) = delete;
    PartialDownload& operator=(const PartialDownload&) = delete;

    QFile& file() { return m_file; }

    // Writes out what is buffered and gives the file its final name; its absolute path.
    // Throws DownloadSaveError (the .part is then removed).
    QString finish();

private:
    QDir m_directory;
    QString m_fileName;
    int m_copy = 0;
    QFile m_file;
    bool m_finished = false;
};
