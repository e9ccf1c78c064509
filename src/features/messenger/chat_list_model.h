#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>

#include "domain/chats/entities/chat_entity.h"

class MessengerCubit;
struct MessengerState;

// The chats the list shows (the search result, else the selected folder's chats, else all),
// as rows for QML. A new state reaches the view as row removals, insertions, moves and
// changes of the rows whose chat changed, matched by chat id: never as a reset.
class ChatListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ChatIdRole = Qt::UserRole + 1,
        TypeRole,
        DisplayTitleRole,
        AvatarUrlRole,
        LastMessageIdRole,
        LastMessagePreviewRole,
        LastMessageDateRole,
        LastMessageSenderNameRole,
        UnreadCountRole,
        IsPinnedRole,
        IsMutedRole,
        ColorStringRole,
        ChannelIdRole,
        HasTopicsRole,
        IsChannelRole,
        LastMessageTimeRole,  // "HH:mm", local time
        BackgroundColorRole,  // "#aarrggbb", "" without a readable colour
        ExpandedRole,
        AllTopicsShownRole,
        TopicCountRole,  // -1 while the topics are not loaded
    };

    explicit ChatListModel(MessengerCubit* cubit, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const ChatEntity& chatAt(int row) const { return m_rows.at(row); }

    // Brings the rows to the chats given, in their order.
    void apply(const QList<ChatEntity>& chats);

    // A channel row's own marks, kept by chat id so that they survive re-sorting and the
    // recycling of delegates: its topics shown under it, and all of them rather than the first
    // ten. Clearing the selection collapses every row.
    Q_INVOKABLE void setExpanded(qint64 chatId, bool expanded);
    Q_INVOKABLE void setAllTopicsShown(qint64 chatId, bool shown);

Q_SIGNALS:
    void countChanged();

private:
    void onStateChanged(const MessengerState& state);
    // `changed`: the only chats that may differ from the rows held; none for any.
    void applyChanged(const QList<ChatEntity>& chats, const QList<qint64>* changed);
    void removeMissing(const QList<ChatEntity>& chats, const QList<qint64>* changed);
    qsizetype findRow(qint64 chatId, qsizetype from) const;
    // Puts the chat in the row and names the roles that changed.
    void replaceRow(qsizetype row, const ChatEntity& chat);

    void setMark(QSet<qint64>& marks, qint64 chatId, bool on, int role);

    QPointer<MessengerCubit> m_cubit;
    // The rows are the cubit's last published chats, so its account of what changed holds.
    bool m_rowsFollowCubit = false;
    QList<ChatEntity> m_rows;
    QSet<qint64> m_expanded;
    QSet<qint64> m_allTopicsShown;
    bool m_hadSelection = false;
};
