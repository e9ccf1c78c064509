#include <variant>

#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"

namespace {
TopicEntity* topicNamed(ChatEntity& chat, const QString& name) {
    if (!chat.topics) return nullptr;
    for (TopicEntity& topic : *chat.topics)
        if (topic.topicName == name) return &topic;
    return nullptr;
}
}  // namespace

void MessengerCubit::onMessageEvents(const MessageEventEntity& event) {
    if (!isSelectedOrganizationEvent(event)) return;
    MessageEntity message = event.message;
    if (!event.flags.isEmpty()) message.flags = event.flags;
    m_newestMessageId = message.id;
    m_state.messages.append(message);

    const bool mine = isMyMessage(message);
    qsizetype row = chatRow(message.recipientKey);
    if (row >= 0) {
        ChatEntity& chat = m_state.chats[row];
        TopicEntity* topic = topicNamed(chat, message.subject);
        if (topic) {
            topic->maxId = message.id;
            topic->lastMessagePreview = message.content.toString();
            topic->lastMessageSenderName = message.senderFullName;
        }
        chat.lastMessageId = message.id;
        chat.lastMessageSenderName = message.senderFullName;
        chat.lastMessagePreview = message.content.toString();
        chat.lastMessageDate = instantOf(message);
        if (chat.type == ChatType::channel && chat.topics && !message.subject.isEmpty() && !topic) {
            const std::optional<qint64> channelId =
                chat.channelId ? chat.channelId : message.streamId;
            if (channelId && !m_topicsLoadingChannelIds.contains(*channelId)) {
                m_topicsLoadingChannelIds.insert(*channelId);
                fireAndForget(getChannelTopics(*channelId), "MessengerCubit::getChannelTopics");
            }
        }
        if (message.isUnread() && !mine) {
            m_state.unreadMessages.append(message);
            if (topic) topic->unreadMessages.insert(message.id);
            if (chat.unreadMessages.insert(message.id)) addUnreadToFolders(chat.chatId, message.id);
        }
    } else {
        ChatEntity chat = ChatEntity::createChatFromMessage(message, mine);
        chat.lastMessageDate = instantOf(message);
        if (mine) chat.avatarUrl.reset();
        if (message.isUnread() && !mine) m_state.unreadMessages.append(message);
        for (qint64 id : chat.unreadMessages) addUnreadToFolders(chat.chatId, id);
        row = m_state.chats.size();
        m_chatRows.insert(chat.chatId, row);
        m_state.chats.append(std::move(chat));
    }
    placeAndPublish(row);
}

void MessengerCubit::onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event) {
    if (!isSelectedOrganizationEvent(event)) return;
    const QList<qint64> ids = event.all ? m_state.messages.ids() : event.messages;
    if (ids.isEmpty()) return;
    const bool add = event.op == UpdateMessageFlagsOp::add;
    const bool read = event.flag == MessageFlag::read;
    const QString name = read ? QStringLiteral("read") : QStringLiteral("starred");

    // The loaded messages concerned, by chat.
    QHash<qint64, QList<const MessageEntity*>> byChat;
    for (qint64 id : ids) {
        MessageEntity* message = m_state.messages.findMutable(id);
        if (!message) continue;
        // In place: a copy of the list would be detached again by the change.
        QStringList& flags = message->flags ? *message->flags : message->flags.emplace();
        if (add) {
            if (!flags.contains(name)) flags.append(name);
        } else {
            flags.removeOne(name);
        }
        if (read) byChat[message->recipientKey].append(message);
    }

    if (read) {
        if (m_unreadMayHoldUnloaded) {
            QList<qint64> unloaded;
            m_state.unreadMessages.forEach([&](const MessageEntity& message) {
                if (!m_state.messages.contains(message.id)) unloaded.append(message.id);
            });
            for (qint64 id : std::as_const(unloaded)) m_state.unreadMessages.remove(id);
            m_unreadMayHoldUnloaded = false;
        }
        for (auto it = byChat.cbegin(); it != byChat.cend(); ++it) {
            for (const MessageEntity* message : it.value()) {
                if (message->isUnread()) {
                    m_state.unreadMessages.append(*message);
                } else {
                    m_state.unreadMessages.remove(message->id);
                }
            }
            const qsizetype row = chatRow(it.key());
            if (row < 0) continue;
            ChatEntity& chat = m_state.chats[row];
            QList<qint64> changed;
            for (const MessageEntity* message : it.value()) {
                const bool done = add ? chat.unreadMessages.remove(message->id)
                                      : chat.unreadMessages.insert(message->id);
                if (done) changed.append(message->id);
                if (TopicEntity* topic = topicNamed(chat, message->subject)) {
                    if (add) {
                        topic->unreadMessages.remove(message->id);
                    } else {
                        topic->unreadMessages.insert(message->id);
                    }
                }
            }
            if (add) {
                removeUnreadFromFolders(chat.chatId, changed);
            } else {
                for (qint64 id : std::as_const(changed)) addUnreadToFolders(chat.chatId, id);
            }
        }
    }

    if (m_state.selectedChat) {
        const qsizetype row = chatRow(m_state.selectedChat->chatId);
        if (row >= 0) {
            m_state.selectedChat = m_state.chats.at(row);
        } else {
            m_state.selectedChat.reset();
        }
    }
    publish(false, byChat.keys());
}

void MessengerCubit::onSubscriptionEvents(const SubscriptionEventEntity& event) {
    if (!isSelectedOrganizationEvent(event)) return;
    if (event.op != SubscriptionOp::update || event.property != SubscriptionProperty::isMuted)
        return;
    const qsizetype row = channelChatRow(event.streamId);
    if (row < 0) return;
    const auto* value = std::get_if<BoolSubscriptionValue>(&event.value.kind);
    const bool muted = value && value->value;
    m_state.chats[row].isMuted = muted;
    // The held subscription follows, or the next build from messages would undo the change.
    for (SubscriptionEntity& subscription : m_state.subscribedChannels)
        if (subscription.streamId == event.streamId) subscription.isMuted = muted;
    placeAndPublish(row);
}

void MessengerCubit::onDeleteEvents(const DeleteMessageEventEntity& event) {
    if (!isSelectedOrganizationEvent(event)) return;
    const MessageEntity* found = m_state.messages.find(event.messageId);
    if (!found) return;
    const qsizetype row = chatRow(found->recipientKey);
    if (row < 0) return;
    const MessageEntity deleted = *found;
    m_state.messages.remove(deleted.id);
    m_state.unreadMessages.remove(deleted.id);

    // Into the held list, which does not change below.
    const MessageEntity* last = nullptr;
    const MessageEntity* lastOfTopic = nullptr;
    m_state.messages.forEachOf(deleted.recipientKey, [&](const MessageEntity& message) {
        if (!last || message.timestamp >= last->timestamp) last = &message;
        if (message.subject == deleted.subject &&
            (!lastOfTopic || message.timestamp >= lastOfTopic->timestamp))
            lastOfTopic = &message;
    });

    ChatEntity& chat = m_state.chats[row];
    const QList<qint64> removed{deleted.id};
    if (!last) {
        removeUnreadFromFolders(chat.chatId, chat.unreadMessages.values());
        const qint64 chatId = chat.chatId;
        m_state.chats.removeAt(row);
        chatsReordered();
        publish(false, QList<qint64>{chatId});
        return;
    }
    if (deleted.id == m_newestMessageId) m_newestMessageId = last->id;
    if (chat.unreadMessages.remove(deleted.id)) removeUnreadFromFolders(chat.chatId, removed);
    if (chat.topics) {
        for (TopicEntity& topic : *chat.topics) topic.unreadMessages.remove(deleted.id);
    }
    // The held last message knows its time; comparing local dates would convert both.
    if (deleted.id == chat.lastMessageId || lastMessageTime(chat) == deleted.timestamp * 1000) {
        chat = chat.updateLastMessage(*last, isMyMessage(*last), true);
        chat.lastMessageDate = instantOf(*last);
        // An older last message may have moved the chat out of order.
        if (m_chatsInOrder) m_chatsInOrder = inOrderAt(row);
    }
    TopicEntity* topic = topicNamed(chat, deleted.subject);
    if (topic && topic->maxId == deleted.id && lastOfTopic) {
        topic->maxId = lastOfTopic->id;
        topic->lastMessageSenderName = lastOfTopic->senderFullName;
        topic->lastMessagePreview = lastOfTopic->content.toString();
    }
    publish(false, QList<qint64>{chat.chatId});
}

void MessengerCubit::onUpdateMessageEvents(const UpdateMessageEventEntity& event) {
    // A move leaves the content as it was.
    if (!isSelectedOrganizationEvent(event) || (!event.content && !event.renderedContent)) return;
    MessageEntity* message = m_state.messages.findMutable(event.messageId);
    if (!message) return;
    const qsizetype row = chatRow(message->recipientKey);
    if (row < 0) return;
    // The list shows HTML: the edit's rendered form, its source only when none came.
    const QString content = event.renderedContent.value_or(event.content.value_or(QString()));
    ChatEntity& chat = m_state.chats[row];
    if (chat.lastMessageId == message->id) {
        chat.lastMessageDate = instantOf(*message);
        chat.lastMessageSenderName = message->senderFullName;
        chat.lastMessagePreview = content;
    }
    message->content = content;
    if (MessageEntity* unread = m_state.unreadMessages.findMutable(event.messageId))
        unread->content = content;
    publish(false, QList<qint64>{chat.chatId});
}

void MessengerCubit::onUserTopicEvents(const UserTopicEventEntity& event) {
    if (!isSelectedOrganizationEvent(event)) return;
    const qsizetype row = channelChatRow(event.streamId);
    if (row < 0) return;
    TopicEntity* topic = topicNamed(m_state.chats[row], event.topicName);
    if (!topic) return;
    topic->visibilityPolicy = event.visibilityPolicy;
    publish(false, QList<qint64>{m_state.chats.at(row).chatId});
}
