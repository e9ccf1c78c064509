/*
 * Fetches one URL into a new file as a coroutine that sleeps until a shared signal, transferEnded,
 * wakes it. Slots on the reply write and hash each chunk while the coroutine waits, and they
 * report through flags in its frame. The stall time-out, the deadline, the size bound and
 * abortLater can each end the wait early. After waking, the coroutine takes what is left in the
 * reply, detaches it, and turns the flags or the reply's error into one exception.
 */
#include "features/update/data/installer/bundle_downloader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroSignal>

#include "features/update/data/installer/update_install_error.h"

BundleDownloader::BundleDownloader(std::chrono::milliseconds stallTimeout, DownloadLimits limits,
                                   QObject* parent)
    : QObject(parent)
    , m_stallTimeout(stallTimeout)
    , m_limits(limits)
    , m_manager(new QNetworkAccessManager(this)) {
    m_manager->setCookieJar(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

// The queued call looks at m_reply when it runs, not when it is posted, so a transfer that ended
// meanwhile is left alone. Waking the coroutine through m_givenUp leaves the clean-up of the reply
// to download().
void BundleDownloader::abortLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_reply || m_reply->isFinished()) return;
            m_givenUp = m_reply;
            Q_EMIT transferEnded();
        },
        Qt::QueuedConnection);
}

QCoro::Task<DownloadedBundle> BundleDownloader::download(QUrl url, QString filePath,
                                                         Progress onProgress) {
    // NewOnly makes an existing file an error, so each attempt needs an unused path.
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw UpdateInstallError(
            QStringLiteral("Cannot create %1: %2").arg(filePath, file.errorString()));
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_stallTimeout.count()));
    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    bool deadlinePassed = false;
    const auto refuseIfLarger = [&](qint64 bytes) {
        if (bytes <= m_limits.maxBytes || tooLarge) return false;
        // Set before abort(), which can emit signals before it returns.
        tooLarge = true;
        reply->abort();
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced size over the bound ends the transfer before its body is stored.
        if (announced.isValid()) refuseIfLarger(announced.toLongLong());
    });
    const auto drain = [&] {
        // An aborted reply is closed: nothing more to read.
        if (!reply->isOpen()) return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || writeFailed || tooLarge) return;
        // Tested before writing: with a bound of 100 and 90 received, a chunk of 11 is refused
        // whole.
        if (refuseIfLarger(received + chunk.size())) return;
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        // Hashed and counted after the write, so digest and size describe bytes handed to the
        // file.
        hash.addData(chunk);
        received += chunk.size();
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (onProgress) onProgress(received, std::max<qint64>(announced, 0));
    };
    connect(reply, &QNetworkReply::readyRead, this, drain);
    connect(reply, &QNetworkReply::finished, this, &BundleDownloader::transferEnded);
    // The signal belongs to the object, not to one transfer, so the reply is compared too.
    const auto givenUp = [this, reply] { return m_givenUp == reply; };
    // Each chunk re-arms the stall time-out: only this bounds a bundle that trickles in.
    QTimer whole;
    whole.setSingleShot(true);
    connect(&whole, &QTimer::timeout, this, [&] {
        deadlinePassed = true;
        abortLater();
    });
    whole.start(m_limits.deadline);
    while (!reply->isFinished() && !givenUp())
        co_await qCoro(this, &BundleDownloader::transferEnded);
    whole.stop();
    if (givenUp()) {
        // The slots refer to locals of this frame and must not run once it is gone.
        reply->disconnect(this);
        // Deleting the reply ends its transfer.
        reply->deleteLater();
        if (deadlinePassed) {
            throw UpdateInstallError(
                QStringLiteral("The download did not finish within %1 minutes. Try again.")
                    .arg(m_limits.deadline.count() / 60000.0));
        }
        throw UpdateInstallError(QStringLiteral("The download was cancelled."));
    }
    // Bytes can still sit in the reply when it finishes.
    drain();
    reply->disconnect(this);
    reply->deleteLater();

    // These two flags come before the reply's error: their own abort() also leaves
    // OperationCanceledError, which would read as a stall.
    if (tooLarge) {
        throw UpdateInstallError(
            QStringLiteral("The bundle is larger than %1 bytes: refused.").arg(m_limits.maxBytes));
    }
    if (writeFailed) {
        throw UpdateInstallError(
            QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString()));
    }
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError) {
        throw UpdateInstallError(
            QStringLiteral("The download stopped: nothing arrived for %1 s. Try again.")
                .arg(m_stallTimeout.count() / 1000.0));
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw UpdateInstallError(
            QStringLiteral("The download failed: %1").arg(reply->errorString()));
    }
    // QFile buffers, so a full disk may show only here.
    if (!file.flush()) {
        throw UpdateInstallError(
            QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString()));
    }
    co_return DownloadedBundle{received, QString::fromLatin1(hash.result().toHex())};
}
