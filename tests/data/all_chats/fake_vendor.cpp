/*
 * Answers folder and folder-item requests from lists in memory, which a test can also fill and
 * read directly. Requests under the prefix go to handle, which takes the lock, serves whole
 * folders itself and passes paths below one folder's items to handleItems. Both answer through
 * folderJson and itemJson, so a change shows in later lists in the same shape. The mutex is not
 * recursive: whatever handle calls relies on the lock already held and must not take it again.
 */
#include "fake_vendor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
const QString kPrefix = QStringLiteral("/corvalund/v1/");

// Lets an item that is not pinned, kept as empty text, go out as JSON null.
QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}
}  // namespace

FakeVendor::FakeVendor() {
    // An unknown path under the prefix still reaches handle and gets its 404. A test can lay a
    // fixed answer over one exact path with server.on, as the membership test's failure cases do.
    // The handlers capture this, so the object must stay where it was built.
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        server.onPattern(QString::fromLatin1(method), kPrefix + QStringLiteral(".*"),
                         [this](const RecordedRequest& request) { return handle(request); });
    }
}

void FakeVendor::addFolder(const QString& uuid, const QString& systemType, qint64 color) {
    std::lock_guard lock(m_mutex);
    m_folders.append({uuid, QStringLiteral("Folder ") + uuid, color, systemType});
}

QString FakeVendor::addItem(const QString& folderUuid, qint64 chatId, const QString& pinnedAt,
                            std::optional<qint64> orderIndex) {
    std::lock_guard lock(m_mutex);
    // Folders created by request draw on the same counter, so ids follow the order of creation:
    // item, folder, item give i1, n2, i3. Tests spell these ids out, and one more addItem shifts
    // the later ones.
    const QString uuid = QStringLiteral("i%1").arg(m_nextId++);
    m_items.append({uuid, folderUuid, chatId, orderIndex, pinnedAt});
    return uuid;
}

void FakeVendor::setPinnedAt(const QString& itemUuid, const QString& pinnedAt) {
    std::lock_guard lock(m_mutex);
    for (Item& item : m_items) {
        if (item.uuid == itemUuid) item.pinnedAt = pinnedAt;
    }
}

QList<FakeVendor::Item> FakeVendor::items(const QString& folderUuid) const {
    std::lock_guard lock(m_mutex);
    // Copies, so the caller can go on reading them after the lock is released.
    QList<Item> found;
    for (const Item& item : m_items) {
        if (item.folderUuid == folderUuid) found.append(item);
    }
    return found;
}

QList<qint64> FakeVendor::chatsIn(const QString& folderUuid) const {
    QList<qint64> chats;
    // items takes the lock itself; holding it here would deadlock.
    for (const Item& item : items(folderUuid)) chats.append(item.chatId);
    return chats;
}

QStringList FakeVendor::calls() const {
    QStringList calls;
    for (const RecordedRequest& request : server.requests()) {
        // The prefix is cut by its length: a GET of "/corvalund/v1/folders/A" becomes "GET
        // folders/A".
        calls.append(request.method + QLatin1Char(' ') + request.path.mid(kPrefix.size()));
    }
    return calls;
}

QStringList FakeVendor::writes() const {
    QStringList writes;
    for (const QString& call : calls()) {
        if (!call.startsWith(QLatin1String("GET "))) writes.append(call);
    }
    return writes;
}

QJsonObject FakeVendor::folderJson(const Folder& folder) const {
    // Unread counts and times are fixed, whatever the request sent. The [5,3] thus shows whether a
    // client stored this answer or its own input.
    return {{"uuid", folder.uuid},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"updated_at", "2024-05-02T10:00:00Z"},
            {"title", folder.title},
            {"background_color_value", folder.color},
            {"unread_messages", QJsonArray{5, 3}},
            {"system_type", folder.systemType}};
}

QJsonObject FakeVendor::itemJson(const Item& item) const {
    return {{"uuid", item.uuid},
            {"folder_uuid", item.folderUuid},
            {"chat_id", item.chatId},
            {"order_index", item.orderIndex ? QJsonValue(*item.orderIndex) : QJsonValue()},
            {"pinned_at", orNull(item.pinnedAt)},
            {"created_at", "2024-05-01T09:00:00Z"},
            {"updated_at", "2024-05-04T09:00:00Z"}};
}

FakeResponse FakeVendor::handle(const RecordedRequest& request) {
    std::lock_guard lock(m_mutex);
    const QString path = request.path.mid(kPrefix.size());
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString& method = request.method;

    if (path == QLatin1String("folders/")) {
        if (method == QLatin1String("GET")) {
            QJsonArray folders;
            for (const Folder& folder : m_folders) folders.append(folderJson(folder));
            return FakeResponse::json(folders);
        }
        const Folder created{QStringLiteral("n%1").arg(m_nextId++), body.value("title").toString(),
                             body.value("background_color_value").toInteger(),
                             body.value("system_type").toString()};
        m_folders.append(created);
        return FakeResponse::json(folderJson(created));
    }
    if (path == QLatin1String("folder_items/")) {
        QJsonArray items;
        for (const Item& item : m_items) items.append(itemJson(item));
        return FakeResponse::json(items);
    }
    // "folders/B/items/i2" gives "B" and "/items/i2"; "folders/B" leaves the second group empty,
    // which means the folder itself.
    static const QRegularExpression folderPath(QStringLiteral("^folders/([^/]+)(/items/.*)?$"));
    const auto match = folderPath.match(path);
    auto folder = std::find_if(m_folders.begin(), m_folders.end(),
                               [&](const Folder& f) { return f.uuid == match.captured(1); });
    // Covers both a path of another form and an unknown uuid; below this, folder points at a real
    // entry.
    if (!match.hasMatch() || folder == m_folders.end()) {
        return FakeResponse::error(404, QStringLiteral("No such folder"));
    }
    if (!match.captured(2).isEmpty()) return handleItems(request, folder->uuid, match.captured(2));
    if (method == QLatin1String("PUT")) {
        // Only title and color change; uuid and system type stay as created.
        folder->title = body.value("title").toString();
        folder->color = body.value("background_color_value").toInteger();
        return FakeResponse::json(folderJson(*folder));
    }
    if (method == QLatin1String("DELETE")) {
        m_folders.erase(folder);
        return {204, {}, {}, {}, 0};
    }
    return FakeResponse::error(405, QStringLiteral("Method not allowed"));
}

FakeResponse FakeVendor::handleItems(const RecordedRequest& request, const QString& folderUuid,
                                     const QString& rest) {
    const QString& method = request.method;
    if (rest == QLatin1String("/items/")) {
        if (method == QLatin1String("GET")) {
            QJsonArray items;
            for (const Item& item : m_items) {
                if (item.folderUuid == folderUuid) items.append(itemJson(item));
            }
            return FakeResponse::json(items);
        }
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        Item created{QStringLiteral("i%1").arg(m_nextId++), folderUuid,
                     body.value("chat_id").toInteger(), std::nullopt, QString()};
        // A null order leaves orderIndex unset, and itemJson sends it back as null.
        if (!body.value("order_index").isNull())
            created.orderIndex = body.value("order_index").toInteger();
        m_items.append(created);
        return FakeResponse::json(itemJson(created));
    }
    // "/items/i2/actions/pin/invoke" gives "i2" and, as third group, "pin"; for plain "/items/i2"
    // that group is empty and the method decides.
    static const QRegularExpression itemPath(
        QStringLiteral("^/items/([^/]+)(/actions/(pin|unpin)/invoke)?$"));
    const auto match = itemPath.match(rest);
    auto item = std::find_if(m_items.begin(), m_items.end(), [&](const Item& i) {
        // The folder has to match too: an item asked for through another folder gets the 404.
        return i.folderUuid == folderUuid && i.uuid == match.captured(1);
    });
    if (!match.hasMatch() || item == m_items.end()) {
        return FakeResponse::error(404, QStringLiteral("No such item"));
    }
    if (!match.captured(3).isEmpty()) {
        item->pinnedAt = match.captured(3) == QLatin1String("pin") ? kPinnedAt : QString();
        return {204, {}, {}, {}, 0};
    }
    if (method == QLatin1String("PUT")) {
        item->orderIndex =
            QJsonDocument::fromJson(request.body).object().value("order_index").toInteger();
        return FakeResponse::json(itemJson(*item));
    }
    if (method == QLatin1String("DELETE")) {
        m_items.erase(item);
        return {204, {}, {}, {}, 0};
    }
    return FakeResponse::error(405, QStringLiteral("Method not allowed"));
}
