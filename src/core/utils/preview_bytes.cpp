/*
 * Keeps byte arrays in one process-wide table guarded by a mutex, where lend() files them under a
 * number and find() and withdraw() take that number back out of the address's path.
 */
#include "core/utils/preview_bytes.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
constexpr QLatin1String kScheme("preview");

struct Lent {
    QMutex mutex;
    QHash<QString, QByteArray> bytes;
    quint64 next = 1;
};

Lent& lent() {
    static Lent instance;
    return instance;
}
}  // namespace

namespace PreviewBytes {

QString lend(const QByteArray& bytes) {
    Lent& store = lent();
    const QMutexLocker lock(&store.mutex);
    // The counter only rises, so a withdrawn address does not come to name other bytes.
    const QString key = QString::number(store.next++);
    store.bytes.insert(key, bytes);
    return kScheme + QLatin1Char(':') + key;
}

void withdraw(const QString& address) {
    const QUrl url(address);
    if (!isPreviewAddress(url)) return;
    Lent& store = lent();
    const QMutexLocker lock(&store.mutex);
    store.bytes.remove(url.path());
}

std::optional<QByteArray> find(const QUrl& address) {
    if (!isPreviewAddress(address)) return std::nullopt;
    Lent& store = lent();
    const QMutexLocker lock(&store.mutex);
    const auto it = store.bytes.constFind(address.path());
    if (it == store.bytes.cend()) return std::nullopt;
    // The copy is made before the lock is released, so it outlives a later withdraw().
    return *it;
}

bool isPreviewAddress(const QUrl& address) {
    return address.scheme() == kScheme;
}

}  // namespace PreviewBytes
