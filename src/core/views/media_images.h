#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <list>
#include <memory>

class CancelToken;
class MediaFetcher;

// The picture in `bytes` decoded no larger than needed to cover `requestedSize` (its aspect kept;
// a zero side is free; an invalid size, or one as large as the picture, keeps it whole), turned
// as its metadata says. Where the format's reader can decode at a smaller size (JPEG) the full
// picture is never held in memory. Throws std::runtime_error when the bytes are no picture.
QImage decodeMediaImage(const QByteArray& bytes, const QSize& requestedSize);

// Pictures of messages fetched by address and decoded at the size a view asks for, kept in a
// cache bounded by the bytes of the decoded pictures, the least recently used going first. The
// fetched bytes are dropped once decoded; failures are not kept, so a later view tries again.
// Lives on the GUI thread; decoding runs on a worker.
class MediaImages {
public:
    // Decoded pictures the cache keeps at most, by default: a screen of large thumbnails and a
    // full-screen original or two.
    static constexpr qint64 kDefaultCacheBytes = 64LL * 1024 * 1024;

    explicit MediaImages(std::shared_ptr<MediaFetcher> fetcher,
                         qint64 cacheBytes = kDefaultCacheBytes);
    ~MediaImages();
    MediaImages(const MediaImages&) = delete;
    MediaImages& operator=(const MediaImages&) = delete;

    // The picture at `address` (resolved against the selected organization) at `requestedSize`.
    // Throws when it cannot be fetched or decoded, or when `cancel` fires first.
    QCoro::Task<QImage> load(QString address, QSize requestedSize,
                             std::shared_ptr<CancelToken> cancel = {});

    // Keeps `image`, loaded for `address` at `requestedSize`, at hand for as long as the
    // handle lives, whether the cache has room for it or not: the view that shows it asks for it
    // again through the provider, and a picture larger than the whole cache would otherwise be
    // fetched and decoded a second time. It shares the view's pixels; nothing is copied.
    std::shared_ptr<void> hold(const QString& address, const QSize& requestedSize,
                               const QImage& image);

    qint64 cacheBytes() const { return m_cacheBytes; }
    // A new bound; what no longer fits goes at once, the least recently used first.
    void setCacheBytes(qint64 bytes);
    qint64 cachedBytes() const { return m_cachedBytes; }
    int cachedCount() const { return static_cast<int>(m_order.size()); }
    bool isCached(const QString& address, const QSize& requestedSize) const;
    // Loads under way: fetching or decoding.
    int runningLoads() const { return m_running; }

private:
    struct Entry {
        QString key;
        QImage image;
    };

    struct Held {
        QImage image;
        int holders = 0;
    };

    static QString keyOf(const QString& url, const QSize& requestedSize);
    // The key of an address as views give it (resolved against the selected organization).
    static QString addressKey(const QString& address, const QSize& requestedSize);
    void put(const QString& key, const QImage& image);
    void trimTo(qint64 bytes);

    std::shared_ptr<MediaFetcher> m_fetcher;
    qint64 m_cacheBytes;
    qint64 m_cachedBytes = 0;
    int m_running = 0;
    // Most recently used first.
    std::list<Entry> m_order;
    QHash<QString, std::list<Entry>::iterator> m_index;
    // Pictures views hold, by key; shared with the handles, which may outlive this object.
    std::shared_ptr<QHash<QString, Held>> m_held = std::make_shared<QHash<QString, Held>>();
};
