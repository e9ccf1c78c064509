#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

#include "fake_chat_server.h"

// The vendor API's folders and folder items, kept as state behind the fake server, so that a
// change made by one request shows in the answers to the next.
class FakeVendor {
public:
    struct Folder {
        QString uuid;
        QString title;
        qint64 color = 0;
        QString systemType;
    };
    struct Item {
        QString uuid;
        QString folderUuid;
        qint64 chatId = 0;
        std::optional<qint64> orderIndex;
        QString pinnedAt;  // "" when not pinned
    };

    // What a pin request stores: with a fraction, which the local rows drop.
    static inline const QString kPinnedAt = QStringLiteral("2024-05-03T08:30:00.750Z");

    FakeVendor();

    void addFolder(const QString& uuid, const QString& systemType = QStringLiteral("created"),
                   qint64 color = 0xFF336699);
    // Gives the new item's uuid.
    QString addItem(const QString& folderUuid, qint64 chatId, const QString& pinnedAt = {},
                    std::optional<qint64> orderIndex = std::nullopt);
    // As a pin or unpin made on another device would.
    void setPinnedAt(const QString& itemUuid, const QString& pinnedAt);
    QList<Item> items(const QString& folderUuid) const;
    // Chats of the folder's items, in order.
    QList<qint64> chatsIn(const QString& folderUuid) const;

    // The vendor requests so far as "METHOD path", the path after "/corvalund/v1/".
    QStringList calls() const;
    // Those that change something on the server.
    QStringList writes() const;

private:
    FakeResponse handle(const RecordedRequest& request);
    FakeResponse handleItems(const RecordedRequest& request, const QString& folderUuid,
                             const QString& rest);
    QJsonObject folderJson(const Folder& folder) const;
    QJsonObject itemJson(const Item& item) const;

    mutable std::mutex m_mutex;
    QList<Folder> m_folders;
    QList<Item> m_items;
    int m_nextId = 1;

public:
    // Last, so that it stops before the state its handlers use goes away.
    FakeChatServer server;
};
