#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include "domain/chats/entities/chat_entity.h"
#include "features/chat_list/messenger_cubit.h"

class MuteCubit;

// The chats the list shows (the search result, else the selected folder's chats, else all),
// as rows for QML. A new state reaches the view as row removals, insertions, moves and
// changes of the rows whose chat changed, matched by chat id: never as a reset.
//
// The rows, their topics and their menus start their work here, on the chat list's state
// holder and the muting one: the ends and refusals come back as this model's signals and its
// pinPending role, never to a row that may have been recycled since.
class ChatListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the messenger view")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The chat list's state holder the rows follow (their topics read it too); null for rows
    // applied by hand.
    Q_PROPERTY(MessengerCubit* messenger READ messenger CONSTANT)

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
        PinPendingRole,  // a pin or unpin of the chat is under way
    };

    // Without `mute` the mute operations do nothing.
    explicit ChatListModel(MessengerCubit* cubit, QObject* parent = nullptr);
    ChatListModel(MessengerCubit* cubit, MuteCubit* mute, QObject* parent = nullptr);

    MessengerCubit* messenger() const { return m_cubit; }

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

    // A topic row's tap: the chat with that topic is selected (the right-hand pane shows it).
    Q_INVOKABLE void selectTopic(qint64 chatId, const QString& topicName);
    // A channel row's tap on a narrow window: its chat is selected and its topics load.
    Q_INVOKABLE void loadTopics(qint64 channelId);
    // Loads the channel's topics; channelTopicsLoaded follows, loaded or not.
    Q_INVOKABLE void getChannelTopics(qint64 channelId);
    // Pins or unpins the chat in the selected folder; its pinPending role holds meanwhile.
    Q_INVOKABLE void setPinned(qint64 chatId, bool pinned);
    // Marks read every unread message of the chat, or of its topic when a name is given.
    Q_INVOKABLE void readAllMessages(qint64 chatId, const QVariant& topicName = {});
    // A refusal of the server comes back as failed.
    Q_INVOKABLE void setChannelMuted(qint64 chatId, bool muted);
    // topicMuteFinished follows, done or not. A refused mute comes back as failed; a refused
    // unmute only with topicMuteFinished, told while the menu that asked is still shown.
    Q_INVOKABLE void setTopicMuted(qint64 channelId, const QString& topicName, bool muted);
    Q_INVOKABLE bool hasChat(qint64 chatId) const;
    Q_INVOKABLE bool hasTopic(qint64 chatId, const QString& topicName) const;
    // Whether the chat's loaded topic of that name is muted; false when it is not loaded.
    Q_INVOKABLE bool isTopicMuted(qint64 chatId, const QString& topicName) const;

Q_SIGNALS:
    void countChanged();
    void channelTopicsLoaded(qint64 channelId);
    // `failure`: the error snackbar's text of a refused unmute, "" otherwise.
    void topicMuteFinished(qint64 channelId, const QString& topicName, const QString& failure);
    // The server refused a row's request; the text goes to the error snackbar.
    void failed(const QString& text);

private:
    QCoro::Task<> pin(qint64 chatId, bool pinned);
    QCoro::Task<> muteChannel(ChatEntity chat, bool muted);
    QCoro::Task<> muteTopic(qint64 channelId, QString topicName, bool muted);
    void changePinToggles(qint64 chatId, int by);
    void onStateChanged(const MessengerState& state);
    // `changed`: the only chats that may differ from the rows held; none for any.
    void applyChanged(const QList<ChatEntity>& chats, const QList<qint64>* changed);
    void removeMissing(const QList<ChatEntity>& chats, const QList<qint64>* changed);
    qsizetype findRow(qint64 chatId, qsizetype from) const;
    // Puts the chat in the row and names the roles that changed.
    void replaceRow(qsizetype row, const ChatEntity& chat);

    void setMark(QSet<qint64>& marks, qint64 chatId, bool on, int role);

    QPointer<MessengerCubit> m_cubit;
    QPointer<MuteCubit> m_mute;
    // The rows are the cubit's last published chats, so its account of what changed holds.
    bool m_rowsFollowCubit = false;
    QList<ChatEntity> m_rows;
    QSet<qint64> m_expanded;
    QSet<qint64> m_allTopicsShown;
    // Pin toggles under way, by chat id.
    QHash<qint64, int> m_pinToggles;
    bool m_hadSelection = false;
};
