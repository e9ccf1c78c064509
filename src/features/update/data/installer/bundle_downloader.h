#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct DownloadedBundle {
    qint64 bytes = 0;
    // Lower-case hex SHA-256 of the bytes written.
    QString sha256;
};

// Bounds of one bundle transfer: its size, announced or received, and its whole duration.
struct DownloadLimits {
    qint64 maxBytes = 1024LL * 1024 * 1024;
    std::chrono::milliseconds deadline = std::chrono::hours(1);
};

// Streams a bundle to a file, hashing it as it arrives, over a network manager of its own (no
// cookies, redirects only within the same origin). A transfer that receives nothing for the
// stall time-out, outlasts its deadline or passes its size bound ends with an error. Throws
// UpdateInstallError.
class BundleDownloader : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit BundleDownloader(std::chrono::milliseconds stallTimeout, DownloadLimits limits = {},
                              QObject* parent = nullptr);

    // `total` is the announced size, 0 when the server gives none. Keep this object alive until
    // the task ends (the caller holds a shared owner).
    QCoro::Task<DownloadedBundle> download(QUrl url, QString filePath, Progress onProgress);

    // Ends the transfer under way, if any, on a later turn of the event loop: its download
    // stops waiting and throws, and the reply is deleted rather than aborted (a reply whose
    // failure is already queued must not be aborted).
    void abortLater();

Q_SIGNALS:
    // A transfer finished or was given up; each waiting download checks whether it was its own.
    void transferEnded();

private:
    std::chrono::milliseconds m_stallTimeout;
    DownloadLimits m_limits;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkReply> m_givenUp;
};
