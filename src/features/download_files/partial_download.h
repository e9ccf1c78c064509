#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

// The name of the runs' folders of records begins with this (see RunFolder).
inline constexpr auto kRecordsRunPrefix = "run_";

// The file a download could not be saved to.
class DownloadSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One download's file while its bytes arrive: "<name>.part" in the downloads directory, under
// the first name that neither exists nor is being downloaded; renamed to that name (or the next
// free one, should it have been taken meanwhile) when complete, and removed otherwise. Nothing
// existing is ever overwritten.
//
// While it exists, a record in the run's own folder of the program's data (see RunFolder)
// names the .part and the very file it is (device and inode): should the program end before
// the download does, the next start removes that file and nothing else, never a ".part" of the
// user's own, nor one of a download still running.
class PartialDownload {
public:
    // Creates the directory when needed and the .part file in it, recorded in `records` (a
    // run's folder; "": not recorded); throws DownloadSaveError.
    PartialDownload(const QString& directory, const QString& fileName,
                    const QString& records = recordsOfThisRun());
    // Removes the .part file unless finish() succeeded.
    ~PartialDownload();
    PartialDownload(const PartialDownload&) = delete;
    PartialDownload& operator=(const PartialDownload&) = delete;

    QFile& file() { return m_file; }

    // Writes out what is buffered and gives the file its final name; its absolute path.
    // Throws DownloadSaveError (the .part is then removed).
    QString finish();

    // Where the runs of the program keep their records: a folder of its data.
    static QString recordsParent();
    // This run's folder of records in recordsParent(); "" when it cannot be made.
    static QString recordsOfThisRun();
    // Removes the .part files recorded by runs of the program that have ended, and their
    // records; `parent` holds the runs' folders.
    static void sweepEndedRuns(const QString& parent = recordsParent());

private:
    void record(const QString& records);
    void forget();

    QDir m_directory;
    QString m_fileName;
    int m_copy = 0;
    QFile m_file;
    QString m_record;
    bool m_finished = false;
};
