#include "features/chat_list/open_chat_mixin.h"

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
    return !(modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

std::optional<QString> nextUnreadTopic(const QList<TopicEntity>& topics,
                                       const std::optional<QString>& openTopic) {
    QStringList unread;
    for (const TopicEntity& topic : topics)
        if (!topic.unreadMessages.isEmpty()) unread.append(topic.topicName);
    if (unread.isEmpty()) return std::nullopt;
    const qsizetype at = openTopic ? unread.indexOf(*openTopic) : -1;
    if (at < 0) return unread.first();
    return unread.at((at + 1) % unread.size());
}
