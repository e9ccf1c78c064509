#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/all_chats/entities/pinned_chat_entity.h"
#include "domain/chats/entities/chat_entity.h"
#include "domain/messenger/entities/pinned_chat_order_update.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/messenger_state.h"

// The pinned chats to reorder: without pin entries the shown chats marked pinned, in the order
// shown; else the shown chats that have an entry, in the entries' order (comparePinnedMeta).
QList<ChatEntity> pinnedChatsForEdit(const QList<ChatEntity>& shown,
                                     const QList<PinnedChatEntity>& pins);
// The order after a drop; `newIndex` counts the list with the dragged row still in place.
QList<ChatEntity> reorderedChats(QList<ChatEntity> chats, int oldIndex, int newIndex);
// One update per chat of the order that has an entry (the later of two entries of one chat):
// its item and its position. Empty when either list is.
QList<PinnedChatOrderUpdate> buildPinnedOrderUpdates(const QList<ChatEntity>& order,
                                                     const QList<PinnedChatEntity>& pins);

// The rows of the pin-order editing list of the selected folder. The order of the last drop
// stays while the selected folder does; another folder starts again from its stored order.
// Each drop reports every pinned row's new place through orderChanged.
class PinnedChatsOrderModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MessengerCubit* cubit READ cubit WRITE setCubit NOTIFY cubitChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ChatIdRole = Qt::UserRole + 1,
        DisplayTitleRole,
        AvatarUrlRole,
        BackgroundColorRole,
        IsChannelRole,
        LastMessageIdRole,
        LastMessagePreviewRole,
        LastMessageSenderNameRole,
    };

    explicit PinnedChatsOrderModel(QObject* parent = nullptr);

    MessengerCubit* cubit() const;
    void setCubit(MessengerCubit* cubit);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A drop: the row at oldIndex goes before the row at newIndex (counted with it in place).
    Q_INVOKABLE void move(int oldIndex, int newIndex);

Q_SIGNALS:
    void cubitChanged();
    void countChanged();
    // Maps of uuid and orderIndex, every pinned row of the new order.
    void orderChanged(const QVariantList& updates);

private:
    void onStateChanged(const MessengerState& state);
    void show(const QList<ChatEntity>& chats);

    QPointer<MessengerCubit> m_cubit;
    QMetaObject::Connection m_connection;
    QList<ChatEntity> m_rows;
    QList<PinnedChatEntity> m_pins;
    std::optional<QList<ChatEntity>> m_localOrder;
    std::optional<QString> m_folderUuid;
    bool m_seenFolder = false;
};
