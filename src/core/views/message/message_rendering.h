#pragma once

#include <QCache>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <vector>

#include "core/views/message/message_html_renderer.h"

// Message bodies rendered into blocks once per message id and content, for every row that shows
// them. A miss renders at once on the GUI thread; a page of messages can be rendered ahead on a
// worker thread. The palette and the organization's address are inputs of rendering: when
// either changes the cache empties and `changed` tells the bodies to ask again. The cache is
// bounded by an estimate of the bytes its renderings take, the least recently used going first.
// One per process (the QML singleton MessageRendering).
class MessageRendering : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap palette READ palette WRITE setPalette NOTIFY changed)
    // Grows on every change of the inputs: a binding that reads it asks again.
    Q_PROPERTY(int generation READ generation NOTIFY changed)

public:
    // A few hundred long bodies; a page of ordinary ones takes well under 100 KB.
    static constexpr qint64 kDefaultCacheBytes = 16LL * 1024 * 1024;

    explicit MessageRendering(qint64 cacheBytes = kDefaultCacheBytes, QObject* parent = nullptr);
    ~MessageRendering() override;

    // The process's instance; it goes with the application object.
    static MessageRendering* instance();

    // {blocks, plainText, firstLink} of the message (RenderedMessage::toVariantMap).
    Q_INVOKABLE QVariantMap body(qint64 messageId, const QString& html);
    RenderedMessage rendered(qint64 messageId, const QString& html);
    // The first link of the message, without handing its blocks over.
    Q_INVOKABLE QString firstLink(qint64 messageId, const QString& html);

    // Renders the messages not yet cached on the worker thread; the results are cached when
    // they arrive, unless the inputs changed meanwhile. Items are maps with "messageId" and
    // "content", as the conversation's rows name them.
    Q_INVOKABLE void prefetch(const QVariantList& messages);
    void prefetch(const QList<QPair<qint64, QString>>& messages);

    QVariantMap palette() const { return m_palette.toVariantMap(); }
    void setPalette(const QVariantMap& colours);
    int generation() const { return m_generation; }

    qint64 cacheBytes() const { return m_cache.maxCost(); }
    qint64 cachedBytes() const { return m_cache.totalCost(); }
    int cachedCount() const { return int(m_cache.count()); }
    // In the cache, or kept beside it as one of the last renderings larger than the cache.
    bool isCached(qint64 messageId, const QString& html) const;
    // Renderings done so far, on either thread.
    int renders() const { return m_shared->renders.load(); }
    // Prefetches sent to the worker whose results have not arrived.
    int pendingPrefetches() const { return m_pendingJobs; }

Q_SIGNALS:
    void changed();
    // The results of one prefetch are in the cache (or were dropped as stale).
    void prefetched();

private:
    struct Key {
        qint64 id;
        QString html;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.id, key.html);
        }
    };
    struct Entry {
        RenderedMessage message;
        QVariantMap value;
        qint64 cost = 0;
    };
    // What the worker shares with this object: it never touches the object itself.
    struct Shared {
        std::atomic<bool> stopped{false};
        std::atomic<int> renders{0};
    };

    // The organization's address is read at every use; another one empties the cache.
    void checkBaseUrl();
    void inputsChanged();
    // A rendering with what the cache keeps of it; made on either thread.
    static Entry* prepare(const Key& key, RenderedMessage message);
    Entry* store(const Key& key, Entry* entry);
    Entry* oversized(const Key& key) const;
    Entry* entry(qint64 messageId, const QString& html);
    void land(const QList<Key>& work, std::vector<std::unique_ptr<Entry>>& results, int generation);

    MessageHtmlPalette m_palette;
    QString m_baseUrl;
    int m_generation = 0;
    QCache<Key, Entry> m_cache;
    // Renderings larger than the whole cache, the most recent last.
    static constexpr size_t kOversizedKept = 4;
    std::vector<std::pair<Key, std::unique_ptr<Entry>>> m_oversized;
    // Sent to the worker and not yet back: not sent again.
    QSet<Key> m_inFlight;
    int m_pendingJobs = 0;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QThreadPool m_pool;
};
