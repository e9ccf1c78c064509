/*
 * Opens conversations in one of two ways, chosen by window width: through the messenger's state on
 * wide windows, through a router page on narrow ones. Channels are first looked up in the
 * messenger's chat list, since both ways need the chat found there. The free functions serve the
 * keyboard: one closes the open conversation, the others decide whether the next-unread key may
 * act, pick the topic and open it. Messenger and router may be gone, so they are tested before
 * use.
 */
#include "features/chat_list/open_chat_mixin.h"

#include <QGuiApplication>
#include <QSet>
#include <QStringList>

#include "core/config/screen_size.h"
#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"
#include "navigation/router.h"

OpenChatMixin::OpenChatMixin(MessengerCubit* messenger, Router* router)
    : m_messenger(messenger), m_router(router) {}

bool OpenChatMixin::isWide(double windowWidth) {
    const ScreenSize size = currentSize(windowWidth);
    return size == ScreenSize::desktop || size == ScreenSize::laptop || size == ScreenSize::lTablet;
}

QVariantMap OpenChatMixin::routeExtras(std::optional<qint64> messageId,
                                       std::optional<qint64> focusedMessageId) {
    // The test is on the optional, not on the number, so an id of 0 still travels as a value.
    const auto value = [](std::optional<qint64> id) { return id ? QVariant(*id) : QVariant(); };
    return {{QStringLiteral("messageId"), value(messageId)},
            {QStringLiteral("focusedMessageId"), value(focusedMessageId)}};
}

void OpenChatMixin::openChat(double windowWidth, qint64 chatId, const QList<qint64>& userIds,
                             std::optional<qint64> messageId,
                             std::optional<qint64> focusedMessageId, bool replace) {
    if (!isWide(windowWidth)) {
        if (!m_router) return;
        QStringList ids;
        for (qint64 id : userIds) ids.append(QString::number(id));
        // User ids 7 and 3 give "7,3"; a chat that does not exist yet travels as "-1".
        const QVariantMap params{{QStringLiteral("chatId"), QString::number(chatId)},
                                 {QStringLiteral("userIds"), ids.join(QLatin1Char(','))}};
        const QVariantMap extras = routeExtras(messageId, focusedMessageId);
        if (replace)
            m_router->pushReplacementNamed(QStringLiteral("/group-chat"), params, extras);
        else
            m_router->pushNamed(QStringLiteral("/group-chat"), params, extras);
        return;
    }
    if (!m_messenger) return;
    QSet<qint64> members(userIds.begin(), userIds.end());
    fireAndForget(m_messenger->createEmptyChat(std::move(members), focusedMessageId),
                  "OpenChatMixin::openChat");
}

void OpenChatMixin::openChannel(double windowWidth, qint64 channelId,
                                std::optional<QString> topicName, std::optional<qint64> messageId,
                                std::optional<qint64> focusedMessageId, bool replace) {
    // Even the narrow layout needs the messenger, because the route's chatId comes from its chat
    // list.
    if (!m_messenger) return;
    const ChatEntity* found = nullptr;
    for (const ChatEntity& chat : m_messenger->state().chats) {
        if (chat.channelId == channelId) {
            found = &chat;
            break;
        }
    }
    if (!found) return;
    if (isWide(windowWidth)) {
        // The pointer leads into the messenger's current state, which selecting a chat may
        // replace; the copy stays valid throughout the call.
        const ChatEntity chat = *found;
        m_messenger->selectChat(chat, topicName, focusedMessageId);
        return;
    }
    if (!m_router) return;
    QVariantMap params{{QStringLiteral("chatId"), QString::number(found->chatId)},
                       {QStringLiteral("channelId"), QString::number(channelId)}};
    const QVariantMap extras = routeExtras(messageId, focusedMessageId);
    if (topicName && !topicName->isEmpty()) {
        params.insert(QStringLiteral("topicName"), *topicName);
        if (replace)
            m_router->pushReplacementNamed(QStringLiteral("/channel-chat/topic"), params, extras);
        else
            m_router->pushNamed(QStringLiteral("/channel-chat/topic"), params, extras);
        return;
    }
    m_router->pushNamed(QStringLiteral("/channel-chat"), params, extras);
}

void unselectChatAction(MessengerCubit* messenger) {
    if (!messenger) return;
    const MessengerState& state = messenger->state();
    if (!state.selectedChat && state.usersIds.isEmpty()) return;
    messenger->unselectChat();
}

bool nextUnreadTopicAllowed(bool textInputFocused, Qt::KeyboardModifiers modifiers) {
    if (textInputFocused) return false;
    // Shift and the keypad flag are not in the mask, so the key still works with them.
    return !(modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

bool nextUnreadTopicAllowed(QObject* focusItem) {
    // The text item classes are private to Qt Quick, hence the match by class name. A read-only
    // field counts as not editing, so selectable text with the focus does not block the key.
    const bool editing =
        focusItem &&
        (focusItem->inherits("QQuickTextInput") || focusItem->inherits("QQuickTextEdit")) &&
        !focusItem->property("readOnly").toBool();
    return nextUnreadTopicAllowed(editing, QGuiApplication::keyboardModifiers());
}

std::optional<QString> nextUnreadTopic(const QList<TopicEntity>& topics,
                                       const std::optional<QString>& openTopic) {
    QStringList unread;
    for (const TopicEntity& topic : topics)
        if (!topic.unreadMessages.isEmpty()) unread.append(topic.topicName);
    if (unread.isEmpty()) return std::nullopt;
    // With unread topics a, c, d: after c comes d, and after d index (2 + 1) % 3 = 0 gives a. An
    // open topic b without unread messages is not found, so a is next.
    const qsizetype at = openTopic ? unread.indexOf(*openTopic) : -1;
    if (at < 0) return unread.first();
    return unread.at((at + 1) % unread.size());
}

QCoro::Task<> openNextUnreadTopic(QPointer<MessengerCubit> messenger, QPointer<Router> router,
                                  bool wide, qint64 chatId, qint64 channelId,
                                  std::optional<QString> openTopic) {
    if (!messenger) co_return;
    // Captures by reference stay valid across the wait below, since the parameters live in the
    // coroutine frame. It returns a copy, so a later state change cannot leave a dangling chat.
    const auto findChat = [&]() -> std::optional<ChatEntity> {
        const QList<ChatEntity>& chats = messenger->state().chats;
        for (const ChatEntity& chat : chats)
            if (chat.chatId == chatId) return chat;
        for (const ChatEntity& chat : chats)
            if (chat.channelId == channelId) return chat;
        return std::nullopt;
    };
    std::optional<ChatEntity> chat = findChat();
    if (!chat || !chat->channelId) co_return;
    // Unset topics mean not loaded yet; a loaded but empty list skips the request and ends at the
    // missing topic below.
    if (!chat->topics) {
        QCoro::Task<> loading = messenger->getChannelTopics(*chat->channelId);
        co_await loading;
        // The messenger can be destroyed during the wait, and the chat copied before it still has
        // no topics, so it is looked up again.
        if (!messenger) co_return;
        chat = findChat();
        if (!chat || !chat->topics) co_return;
    }
    const std::optional<QString> topic = nextUnreadTopic(*chat->topics, openTopic);
    if (!topic) co_return;
    if (wide) {
        messenger->selectChat(*chat, topic);
        co_return;
    }
    if (!router) co_return;
    qsizetype unread = 0;
    for (const TopicEntity& entry : *chat->topics)
        if (entry.topicName == *topic) unread = entry.unreadMessages.size();
    // The page of the topic opens at its newest messages.
    QVariantMap extras = OpenChatMixin::routeExtras(std::nullopt, std::nullopt);
    extras.insert(QStringLiteral("unreadMessagesCount"), unread);
    router->pushReplacementNamed(QStringLiteral("/channel-chat/topic"),
                                 {{QStringLiteral("chatId"), QString::number(chat->chatId)},
                                  {QStringLiteral("channelId"), QString::number(*chat->channelId)},
                                  {QStringLiteral("topicName"), *topic}},
                                 extras);
}
