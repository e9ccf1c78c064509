#pragma once

#include <QList>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/download_files/entities/download_file_entity.h"

// One link's download as a file chip of a message shows it; none of the flags set when the link
// was never asked for.
struct DownloadEntryValue {
    Q_GADGET
    QML_VALUE_TYPE(downloadEntry)
    Q_PROPERTY(bool downloading MEMBER downloading)
    Q_PROPERTY(bool downloaded MEMBER downloaded)
    Q_PROPERTY(bool failed MEMBER failed)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString fileName MEMBER fileName)

public:
    bool downloading = false;
    bool downloaded = false;
    bool failed = false;
    // received / total in 0..1 while downloading; 0 when the total is unknown.
    double progress = 0;
    // The saved file, once downloaded.
    QString path;
    // The name the file is saved under (as the link's path gives it, made safe), or, once
    // saved, the name it took; "" for a link whose path names no file.
    QString fileName;
};

// The downloads of the program's run. No value equality: every publish notifies.
struct DownloadFilesState {
    Q_GADGET
    QML_VALUE_TYPE(downloadFilesState)
    Q_PROPERTY(bool isFinished MEMBER isFinished)
    Q_PROPERTY(int duplicateRequestTick READ tick)
    Q_PROPERTY(bool isEmpty READ isEmpty)
    Q_PROPERTY(bool showsProgress READ showsProgress)
    Q_PROPERTY(double newestProgress READ newestProgress)

public:
    // In the order the downloads were first started; an entry keeps its place for good.
    QList<DownloadFileEntity> files;
    // False from the start of any download until any download completes.
    bool isFinished = true;
    // One more for every request of a link already in the list (under way or saved).
    qint64 duplicateRequestTick = 0;

    DownloadFilesState copyWith(std::optional<QList<DownloadFileEntity>> files = std::nullopt,
                                std::optional<bool> isFinished = std::nullopt,
                                std::optional<qint64> duplicateRequestTick = std::nullopt) const;

    int tick() const { return int(duplicateRequestTick); }
    bool isEmpty() const { return files.isEmpty(); }
    // The newest download under way, if any.
    const DownloadingFileEntity* newestDownloading() const;
    // The button's ring: while not finished and a download is under way.
    bool showsProgress() const { return !isFinished && newestDownloading(); }
    // That download's received / total in 0..1; 0 when its total is unknown or there is none.
    double newestProgress() const;
    // The first entry of exactly this link.
    Q_INVOKABLE DownloadEntryValue entryOf(const QString& href) const;
};
