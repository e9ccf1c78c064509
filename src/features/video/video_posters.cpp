/*
 * Makes still pictures of videos one after another with a single player and caches them. poster()
 * checks the address, answers from the cache or queues a Job and suspends; runQueue() takes jobs
 * from the front, make() gets the stream address and the player, and capture() waits for a frame,
 * a failure or the timer. Jobs end through finish(), which stores the outcome and wakes whoever
 * waits. The object can go while a coroutine is suspended, so runQueue() and make() test a
 * QPointer before they touch members again.
 */
#include "features/video/video_posters.h"

#include <QLoggingCategory>

#include <QCoroSignal>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/media_fetcher.h"
#include "core/http/unasked_fetch.h"
#include "core/utils/async_guard.h"
#include "services/media/media_engine.h"

// Info messages are off by default: a video without a poster is then silent, while a missing
// player still logs a warning.
Q_LOGGING_CATEGORY(lcVideoPosters, "corvalund.video", QtWarningMsg)

namespace {
// Tells the request waiting for a poster that it has its answer.
class PosterSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Two coroutines can wait on one job's signal: poster() for the answer, and make() for the end
    // of the player's work.
    void finished();
};

const QString kCancelled = QStringLiteral("The poster request was cancelled");

// A copy of the frame that owns its pixels, in the format painting reads fastest.
QImage imageOf(const VideoFrame& frame) {
    // This view only borrows the frame's bytes and follows its row stride; the conversion to
    // another format allocates the pixels that outlive the frame.
    const QImage view(reinterpret_cast<const uchar*>(frame.pixels.constData()), frame.size.width(),
                      frame.size.height(), frame.stride, QImage::Format_RGBX8888);
    return view.convertToFormat(QImage::Format_RGB32);
}
}  // namespace

// Shared by the waiting poster(), the queue and the capture's callbacks, so it lives as long as
// one of them needs it. `done` turns true once, and an empty `error` is then read as success, so a
// failure needs a text.
struct VideoPosters::Job {
    QString key;
    QUrl url;
    std::shared_ptr<CancelToken> cancel;
    std::unique_ptr<PosterSignal> signal = std::make_unique<PosterSignal>();
    bool done = false;
    VideoPosterImage result;
    QString error;
};

VideoPosters::VideoPosters(std::shared_ptr<MediaFetcher> fetcher, qint64 cacheBytes,
                           QObject* parent)
    : QObject(parent), m_fetcher(std::move(fetcher)), m_cacheBytes(cacheBytes) {
    m_captureTimer.setSingleShot(true);
}

VideoPosters::~VideoPosters() {
    m_closed = true;
    endCapture();
    // Whoever waits hears of the end; nothing here runs again.
    auto queue = std::move(m_queue);
    // Jobs are moved to locals first: finishing one wakes its waiter, which may cancel other
    // requests and so change m_queue during the loop.
    auto current = std::move(m_current);
    const QString gone = QStringLiteral("The poster maker has gone");
    for (const auto& job : queue) finish(job, {}, gone);
    if (current) finish(current, {}, gone);
}

QCoro::Task<VideoPosterImage> VideoPosters::poster(QString address,
                                                   std::shared_ptr<CancelToken> cancel) {
    const QUrl url = resolveMediaUrl(address, AppConstants::baseUrl);
    if (url.isEmpty()) throw VideoPosterError("Invalid media URL");
    // A poster reads the video before anyone tapped it: only the organization's own uploads.
    if (!isOwnUpload(url, AppConstants::baseUrl))
        throw VideoPosterError("Refused: not an upload of the organization");
    // The key is the resolved address, so a relative and a full spelling of the same upload share
    // one cache entry.
    const QString key = url.toString(QUrl::FullyEncoded);
    // A cached poster is given even when the token is already cancelled, as that test comes later.
    if (const VideoPosterImage* hit = cached(key)) co_return *hit;
    if (!cancel) cancel = std::make_shared<CancelToken>();
    if (cancel->isCancelled()) throw VideoPosterError(kCancelled.toStdString());

    auto job = std::make_shared<Job>();
    job->key = key;
    job->url = url;
    job->cancel = cancel;
    // A request cancelled while it waits leaves the queue; one being made ends at once.
    const QPointer<VideoPosters> self(this);
    // The job owns the signal object this connection hangs on, so a strong pointer in the callback
    // would keep the job alive through itself.
    connect(cancel.get(), &CancelToken::cancelled, job->signal.get(),
            [self, weak = std::weak_ptr<Job>(job)] {
                const std::shared_ptr<Job> cancelled = weak.lock();
                if (!self || !cancelled) return;
                auto& queue = self->m_queue;
                queue.erase(std::remove(queue.begin(), queue.end(), cancelled), queue.end());
                // While the stream address is still being fetched there is no capture to end;
                // make() then sees `done` and leaves the player alone.
                if (cancelled == self->m_current) self->endCapture();
                self->finish(cancelled, {}, kCancelled);
            });
    m_queue.push_back(job);
    schedule();
    // A signal sent before this wait would be missed, so `done` is tested first.
    if (!job->done) co_await qCoro(job->signal.get(), &PosterSignal::finished);
    if (!job->error.isEmpty()) throw VideoPosterError(job->error.toStdString());
    co_return std::move(job->result);
}

// Looks in the index directly, so asking does not count as a use and leaves the eviction order as
// it was.
bool VideoPosters::isCached(const QString& address) const {
    const QUrl url = resolveMediaUrl(address, AppConstants::baseUrl);
    return !url.isEmpty() && m_index.contains(url.toString(QUrl::FullyEncoded));
}

void VideoPosters::schedule() {
    if (m_running || m_closed) return;
    // Set now and not when the loop starts, so three requests made in a row start one loop.
    m_running = true;
    // Later on the event loop: the request that asked is waiting by then.
    QMetaObject::invokeMethod(
        this, [this] { fireAndForget(runQueue(), "video posters"); }, Qt::QueuedConnection);
}

QCoro::Task<> VideoPosters::runQueue() {
    const QPointer<VideoPosters> self(this);
    while (self && !m_closed && !m_queue.empty()) {
        std::shared_ptr<Job> job = m_queue.front();
        m_queue.pop_front();
        if (job->done) continue;
        // Looked up again because an earlier job may have made it: of two queued requests for one
        // video, the second is answered here without opening the file.
        if (const VideoPosterImage* hit = cached(job->key)) {
            finish(job, *hit, {});
            continue;
        }
        m_current = job;
        Q_EMIT makingStarted(job->key);
        co_await make(job);
        if (!self || m_closed) co_return;
        // Cleared before the signal, so a handler finds busy() false.
        m_current.reset();
        Q_EMIT makingFinished(job->key, job->error.isEmpty());
    }
    // Nothing suspends between finding the queue empty and this line, so no request can slip in
    // unserved.
    if (self) m_running = false;
}

// Puts failures to get the address or the player into the job instead of throwing, so the queue
// goes on to the next video.
QCoro::Task<> VideoPosters::make(std::shared_ptr<Job> job) {
    const QPointer<VideoPosters> self(this);
    QUrl stream;
    try {
        auto asking = m_fetcher->streamUrl(job->url, job->cancel);
        stream = co_await asking;
    } catch (const std::exception& error) {
        qCInfo(lcVideoPosters) << "no poster:" << error.what();
        if (self) finish(job, {}, QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self || job->done) co_return;
    try {
        ensurePlayer();
    } catch (const std::exception& error) {
        qCWarning(lcVideoPosters) << "no poster maker:" << error.what();
        finish(job, {}, QString::fromUtf8(error.what()));
        co_return;
    }
    capture(job, stream);
    // Holds the queue until this job is done, as the next one uses the same player.
    if (!job->done) co_await qCoro(job->signal.get(), &PosterSignal::finished);
}

void VideoPosters::ensurePlayer() {
    if (m_player) return;
    MediaPlayer::Options options;
    options.audio = false;
    // One frame is all it needs of the file.
    options.cache = false;
    auto player = std::make_shared<MediaPlayer>(options);
    m_controller = std::make_unique<VideoController>(player, kPosterBounds);
    // Stored last: if a step above throws, m_player stays null and the next job tries again.
    m_player = std::move(player);
}

void VideoPosters::capture(std::shared_ptr<Job> job, const QUrl& url) {
    m_restarted = false;
    m_controller->clearFrame();
    MediaPlayer* player = m_player.get();
    // Once the opened file's first frame is up, the frame drawn after that is its poster.
    m_captureConnections.append(connect(player, &MediaPlayer::restarted, this, [this] {
        // Later restarts must not raise the ticket. If redraw() gave 7, a frame with ticket 6 is
        // passed over and one with 7 or more is taken.
        if (m_restarted) return;
        m_restarted = true;
        m_restartTicket = m_controller->redraw();
    }));
    m_captureConnections.append(
        connect(m_controller.get(), &VideoController::frameChanged, this, [this, job] {
            if (!m_restarted) return;
            const VideoFrame frame = m_controller->frame();
            if (frame.isNull() || frame.ticket < m_restartTicket) return;
            // Pixels and size are taken before endCapture() stops the player and clears the frame.
            const VideoPosterImage poster{imageOf(frame), m_player->videoSize()};
            endCapture();
            put(job->key, poster);
            finish(job, poster, {});
        }));
    m_captureConnections.append(
        connect(player, &MediaPlayer::failed, this, [this, job](const QString& message) {
            qCInfo(lcVideoPosters) << "no poster:" << message;
            endCapture();
            finish(job, {}, message);
        }));
    m_captureConnections.append(connect(&m_captureTimer, &QTimer::timeout, this, [this, job] {
        qCInfo(lcVideoPosters) << "no poster: the first frame did not come in time";
        endCapture();
        finish(job, {}, QStringLiteral("The video's first frame did not come in time"));
    }));
    // The time runs from the opening of the file; fetching the stream address does not count. All
    // callbacks are connected before open(), so no early signal is lost.
    m_captureTimer.start(m_timeoutMs);
    player->open(url, true);
}

void VideoPosters::endCapture() {
    // The connections double as the mark of a running capture, which makes a second call harmless
    // to the player.
    const bool capturing = !m_captureConnections.isEmpty();
    // Disconnected before the player stops, so signals caused by stopping cannot end the job a
    // second way.
    for (const auto& connection : std::as_const(m_captureConnections)) disconnect(connection);
    m_captureConnections.clear();
    m_captureTimer.stop();
    if (!capturing || !m_player) return;
    m_player->stop();
    m_controller->clearFrame();
}

void VideoPosters::finish(const std::shared_ptr<Job>& job, VideoPosterImage poster, QString error) {
    // The first outcome wins; a later cancellation or failure changes nothing. The fields are
    // filled before the signal because a waiter may resume inside it.
    if (job->done) return;
    job->done = true;
    job->result = std::move(poster);
    job->error = std::move(error);
    Q_EMIT job->signal->finished();
}

const VideoPosterImage* VideoPosters::cached(const QString& key) {
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd()) return nullptr;
    // Moves the entry to the front without invalidating the iterators in m_index. The returned
    // pointer holds until the entry is evicted or replaced, so callers copy from it at once.
    m_order.splice(m_order.begin(), m_order, *found);
    return &m_order.front().poster;
}

void VideoPosters::put(const QString& key, const VideoPosterImage& poster) {
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        m_cachedBytes -= (*found)->poster.image.sizeInBytes();
        m_order.erase(*found);
        m_index.erase(found);
    }
    const qint64 bytes = poster.image.sizeInBytes();
    // A poster larger than the whole cache is not kept and pushes nothing out; its requester still
    // receives it.
    if (bytes > m_cacheBytes) return;
    // A 720 by 405 poster takes 1,166,400 bytes at four per pixel, so 28 fit in the default 32 MiB
    // and the 29th pushes out the least recently used.
    while (!m_order.empty() && m_cachedBytes + bytes > m_cacheBytes) {
        m_cachedBytes -= m_order.back().poster.image.sizeInBytes();
        // The index entry goes first, since its key is read from the list entry removed next.
        m_index.remove(m_order.back().key);
        m_order.pop_back();
    }
    m_order.push_front(Entry{key, poster});
    m_index.insert(key, m_order.begin());
    m_cachedBytes += bytes;
}

#include "video_posters.moc"
