#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/all_chats/entities/folder_entity.h"
#include "domain/all_chats/entities/pinned_chat_entity.h"
#include "domain/channels/entities/subscription_entity.h"
#include "domain/chats/entities/chat_entity.h"
#include "domain/users/entities/user_entity.h"
#include "features/chat_list/message_list.h"

namespace OpenedSections {
Q_NAMESPACE

// What the right-hand pane shows.
enum class OpenedSection { chat, starredMessages, mentions, reactions, drafts };
Q_ENUM_NS(OpenedSection)
}  // namespace OpenedSections

using OpenedSections::OpenedSection;

// The chat list of the selected organization. Every publish is a new state, even with no field
// changed. The lists are shared with the holder's own copy until it changes them.
struct MessengerState {
    Q_GADGET
    QML_VALUE_TYPE(messengerState)
    Q_PROPERTY(int selectedFolderIndex MEMBER selectedFolderIndex)
    Q_PROPERTY(bool foundOldestMessage MEMBER foundOldestMessage)
    Q_PROPERTY(bool isFolderSaving MEMBER isFolderSaving)
    Q_PROPERTY(bool isFolderDeleting MEMBER isFolderDeleting)
    Q_PROPERTY(OpenedSections::OpenedSection openedSection MEMBER openedSection)
    Q_PROPERTY(bool hasSelectedChat READ hasSelectedChat)
    Q_PROPERTY(qint64 selectedChatId READ selectedChatId)
    Q_PROPERTY(QString selectedTopic READ selectedTopicText)
    Q_PROPERTY(bool isSearching READ isSearching)
    Q_PROPERTY(int mentionsUnreadCount READ mentionsUnreadCount)

public:
    std::optional<UserEntity> selfUser;
    QList<FolderEntity> folders;
    int selectedFolderIndex = 0;
    // Newest page first, older pages behind it, live messages at the end; one entry per id.
    MessageList messages;
    // Unread messages known to the list, one entry per id, in the order they became known.
    MessageList unreadMessages;
    // Display order: pinned chats first. Each lastMessageDate is the instant in UTC: a date in
    // local time costs a look at the system's zone per message, so a day or a time of day is
    // taken in local time where it is shown (ChatListModel does).
    QList<ChatEntity> chats;
    std::optional<ChatEntity> selectedChat;
    std::optional<QString> selectedTopic;
    QList<PinnedChatEntity> pinnedChats;
    // Chats of the selected folder; none for every chat.
    std::optional<QSet<qint64>> filteredChatIds;
    // The result of an active search; none when no search is active.
    std::optional<QList<ChatEntity>> filteredChats;
    bool foundOldestMessage = false;
    QList<SubscriptionEntity> subscribedChannels;
    bool isFolderSaving = false;
    bool isFolderDeleting = false;
    // Members of a new conversation without messages; counts only while no chat is selected.
    QSet<qint64> usersIds;
    OpenedSection openedSection = OpenedSection::chat;
    // Lives for one published state: every publish that does not set it clears it.
    std::optional<qint64> focusedMessageId;

    // The chat with oneself: the first chat whose only member is the signed-in user.
    std::optional<qint64> mySelfChatId() const;
    // Loaded messages that are unread and mention the user.
    int mentionsUnreadCount() const;
    // What the list shows: the search result, else the folder's chats, else every chat.
    QList<ChatEntity> visibleChats() const;

    bool hasSelectedChat() const { return selectedChat.has_value(); }
    qint64 selectedChatId() const { return selectedChat ? selectedChat->chatId : -1; }
    QString selectedTopicText() const { return selectedTopic.value_or(QString()); }
    bool isSearching() const { return filteredChats.has_value(); }

    // The state every organization starts from.
    static const MessengerState& initial();
};

Q_DECLARE_METATYPE(MessengerState)
