#include "core/views/message/message_rendering.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/config/app_constants.h"

namespace {
// A rough measure of what a rendering keeps in memory: its texts, and a little for each map.
qint64 estimatedBytes(const QVariant& value);

qint64 estimatedBytes(const QVariantList& list) {
    qint64 bytes = 32;
    for (const QVariant& item : list) bytes += estimatedBytes(item);
    return bytes;
}

qint64 estimatedBytes(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::QString:
            return 32 + 2 * qint64(value.toString().size());
        case QMetaType::QVariantList:
            return estimatedBytes(value.toList());
        case QMetaType::QVariantMap: {
            qint64 bytes = 64;
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                bytes += 48 + estimatedBytes(it.value());
            return bytes;
        }
        default:
            return 16;
    }
}
}  // namespace

MessageRendering::MessageRendering(qint64 cacheBytes, QObject* parent)
    : QObject(parent), m_baseUrl(AppConstants::baseUrl), m_cache(cacheBytes) {
    // One worker: rendering ahead never takes more than one core from the program.
    m_pool.setMaxThreadCount(1);
}

MessageRendering::~MessageRendering() {
    // The worker stops at its next message and sends nothing back; what it had queued for this
    // object is dropped with it.
    m_shared->stopped.store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

MessageRendering* MessageRendering::instance() {
    static QPointer<MessageRendering> shared;
    if (!shared) {
        shared = new MessageRendering;
        // Destroyed before the program's statics go, so that the worker is stopped first.
        if (QCoreApplication* app = QCoreApplication::instance()) shared->setParent(app);
    }
    return shared;
}

void MessageRendering::checkBaseUrl() {
    if (AppConstants::baseUrl == m_baseUrl) return;
    m_baseUrl = AppConstants::baseUrl;
    inputsChanged();
    // Met while a body asks: the bodies ask again once this request is answered.
    QMetaObject::invokeMethod(this, &MessageRendering::changed, Qt::QueuedConnection);
}

void MessageRendering::inputsChanged() {
    m_cache.clear();
    m_oversized.clear();
    m_inFlight.clear();
    ++m_generation;
}

void MessageRendering::setPalette(const QVariantMap& colours) {
    const MessageHtmlPalette palette = MessageHtmlPalette::fromVariantMap(colours);
    if (palette == m_palette) return;
    m_palette = palette;
    inputsChanged();
    Q_EMIT changed();
}

bool MessageRendering::isCached(qint64 messageId, const QString& html) const {
    const Key key{messageId, html};
    return m_cache.contains(key) || oversized(key);
}

MessageRendering::Entry* MessageRendering::prepare(const Key& key, RenderedMessage message) {
    auto* entry = new Entry{std::move(message), {}, 0};
    entry->value = entry->message.toVariantMap();
    entry->cost = 64 + 2 * qint64(key.html.size()) + estimatedBytes(entry->message.blocks) +
                  2 * qint64(entry->message.plainText.size() + entry->message.firstLink.size());
    return entry;
}

MessageRendering::Entry* MessageRendering::store(const Key& key, Entry* entry) {
    // Ones larger than the whole cache are kept outside it, the last few of them, so that a
    // body on screen is not rendered again at every look.
    if (entry->cost > m_cache.maxCost()) {
        m_oversized.emplace_back(key, std::unique_ptr<Entry>(entry));
        if (m_oversized.size() > kOversizedKept) m_oversized.erase(m_oversized.begin());
        return entry;
    }
    m_cache.insert(key, entry, entry->cost);
    return entry;
}

MessageRendering::Entry* MessageRendering::oversized(const Key& key) const {
    for (const auto& [kept, entry] : m_oversized)
        if (kept == key) return entry.get();
    return nullptr;
}

MessageRendering::Entry* MessageRendering::entry(qint64 messageId, const QString& html) {
    checkBaseUrl();
    const Key key{messageId, html};
    if (Entry* found = m_cache.object(key)) return found;
    if (Entry* found = oversized(key)) return found;
    m_shared->renders.fetch_add(1);
    return store(key, prepare(key, renderMessageHtml(html, m_palette, m_baseUrl)));
}

QVariantMap MessageRendering::body(qint64 messageId, const QString& html) {
    return entry(messageId, html)->value;
}

RenderedMessage MessageRendering::rendered(qint64 messageId, const QString& html) {
    return entry(messageId, html)->message;
}

QString MessageRendering::firstLink(qint64 messageId, const QString& html) {
    return entry(messageId, html)->message.firstLink;
}

void MessageRendering::prefetch(const QVariantList& messages) {
    QList<QPair<qint64, QString>> list;
    list.reserve(messages.size());
    for (const QVariant& item : messages) {
        const QVariantMap message = item.toMap();
        list.append({message.value(QStringLiteral("messageId")).toLongLong(),
                     message.value(QStringLiteral("content")).toString()});
    }
    prefetch(list);
}

void MessageRendering::prefetch(const QList<QPair<qint64, QString>>& messages) {
    checkBaseUrl();
    QList<Key> work;
    for (const auto& [id, html] : messages) {
        Key key{id, html};
        if (m_cache.contains(key) || oversized(key) || m_inFlight.contains(key)) continue;
        m_inFlight.insert(key);
        work.append(std::move(key));
    }
    // In pieces, so that a long catch-up lands over several turns of the event loop.
    constexpr qsizetype kPiece = 50;
    for (qsizetype from = 0; from < work.size(); from += kPiece) {
        ++m_pendingJobs;
        m_pool.start([this, piece = work.mid(from, kPiece), palette = m_palette,
                      baseUrl = m_baseUrl, shared = m_shared, generation = m_generation] {
            // Owned by the event that carries them back, so they go with it if it is dropped.
            auto results = std::make_shared<std::vector<std::unique_ptr<Entry>>>();
            results->reserve(size_t(piece.size()));
            for (const Key& key : piece) {
                if (shared->stopped.load()) return;
                results->emplace_back(prepare(key, renderMessageHtml(key.html, palette, baseUrl)));
                shared->renders.fetch_add(1);
            }
            // This object outlives the job (its destructor waits for it); an event posted
            // while it is being destroyed is dropped with it.
            QMetaObject::invokeMethod(
                this, [this, piece, results, generation] { land(piece, *results, generation); },
                Qt::QueuedConnection);
        });
    }
}

void MessageRendering::land(const QList<Key>& work, std::vector<std::unique_ptr<Entry>>& results,
                            int generation) {
    --m_pendingJobs;
    if (generation == m_generation) {
        for (qsizetype i = 0; i < work.size(); ++i) {
            m_inFlight.remove(work.at(i));
            if (!m_cache.contains(work.at(i)) && !oversized(work.at(i)))
                store(work.at(i), results.at(size_t(i)).release());
        }
    }
    Q_EMIT prefetched();
}
