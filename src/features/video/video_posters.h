#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <deque>
#include <list>
#include <memory>
#include <stdexcept>

class CancelToken;
class MediaFetcher;
class MediaPlayer;
class VideoController;

// The first frame of a video, as a preview shows it.
struct VideoPosterImage {
    QImage image;
    // The video's display size in pixels, for its aspect.
    QSize videoSize;
};

// A poster could not be made: the address, the server, the engine or the file failed, or the
// request was cancelled.
class VideoPosterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes the posters of the videos in messages: one silent player, made at the first request,
// opens one video at a time, paused, draws its first frame and closes it again; requests wait
// their turn in order, and one cancelled before its turn never runs. Posters are kept in a
// cache bounded by their bytes, the least recently used going first; failures are not kept.
// A list with many videos thus holds one player, whatever the number of its rows.
class VideoPosters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    static constexpr qint64 kDefaultCacheBytes = 32LL * 1024 * 1024;
    // Posters are drawn no larger than this (a 360-pixel preview at twice the pixel density,
    // with room for tall videos).
    static constexpr QSize kPosterBounds = QSize(720, 720);
    // A video whose first frame takes longer than this gives no poster.
    static constexpr int kTimeoutMs = 20000;

    explicit VideoPosters(std::shared_ptr<MediaFetcher> fetcher,
                          qint64 cacheBytes = kDefaultCacheBytes, QObject* parent = nullptr);
    ~VideoPosters() override;

    // The poster of the video at `address` (resolved against the organization selected now),
    // which must be one of that organization's uploads. Throws VideoPosterError when none can
    // be made, for any other address, or when `cancel` fires first.
    QCoro::Task<VideoPosterImage> poster(QString address, std::shared_ptr<CancelToken> cancel = {});

    bool isCached(const QString& address) const;
    qint64 cacheBytes() const { return m_cacheBytes; }
    int cachedCount() const { return static_cast<int>(m_order.size()); }
    qint64 cachedBytes() const { return m_cachedBytes; }
    // Requests waiting for their turn, and whether one is being made now.
    int waiting() const { return static_cast<int>(m_queue.size()); }
    bool busy() const { return static_cast<bool>(m_current); }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    // The making of a poster starts (its resolved address), and ends.
    void makingStarted(const QString& address);
    void makingFinished(const QString& address, bool made);

private:
    struct Job;
    struct Entry {
        QString key;
        VideoPosterImage poster;
    };

    void schedule();
    QCoro::Task<> runQueue();
    QCoro::Task<> make(std::shared_ptr<Job> job);
    void capture(std::shared_ptr<Job> job, const QUrl& url);
    void endCapture();
    void finish(const std::shared_ptr<Job>& job, VideoPosterImage poster, QString error);
    void ensurePlayer();
    const VideoPosterImage* cached(const QString& key);
    void put(const QString& key, const VideoPosterImage& poster);

    std::shared_ptr<MediaFetcher> m_fetcher;
    qint64 m_cacheBytes;
    qint64 m_cachedBytes = 0;
    int m_timeoutMs = kTimeoutMs;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::shared_ptr<Job> m_current;
    bool m_running = false;
    bool m_closed = false;
    // The controller goes first: its renderer before the player's handle.
    std::shared_ptr<MediaPlayer> m_player;
    std::unique_ptr<VideoController> m_controller;
    // The capture under way.
    QList<QMetaObject::Connection> m_captureConnections;
    QTimer m_captureTimer;
    bool m_restarted = false;
    quint64 m_restartTicket = 0;
    // Most recently used first.
    std::list<Entry> m_order;
    QHash<QString, std::list<Entry>::iterator> m_index;
};
