#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

#include "features/chat_list/messenger_cubit.h"
#include "navigation/router.h"

// The one way views open a conversation. On wide windows it opens in the messenger view's
// right-hand pane through the chat list's state holder; on narrow windows a route is pushed
// with the ids as path parameters and the message ids as extras.
class OpenChatMixin {
public:
    OpenChatMixin(MessengerCubit* messenger, Router* router);

    // A direct or group chat; `chatId` may be -1 (no chat yet). The user ids keep their order
    // in the route.
    void openChat(double windowWidth, qint64 chatId, const QList<qint64>& userIds,
                  std::optional<qint64> messageId = std::nullopt,
                  std::optional<qint64> focusedMessageId = std::nullopt, bool replace = false);
    // A channel, or one of its topics when `topicName` is given and not empty. Nothing opens
    // when the chat list holds no chat of the channel.
    void openChannel(double windowWidth, qint64 channelId,
                     std::optional<QString> topicName = std::nullopt,
                     std::optional<qint64> messageId = std::nullopt,
                     std::optional<qint64> focusedMessageId = std::nullopt, bool replace = false);

    // The route extras: both keys always present, without a value when not given.
    static QVariantMap routeExtras(std::optional<qint64> messageId,
                                   std::optional<qint64> focusedMessageId);
    // The wide layout: window classes desktop, laptop and lTablet.
    static bool isWide(double windowWidth);

protected:
    MessengerCubit* messenger() const { return m_messenger; }
    Router* router() const { return m_router; }

private:
    QPointer<MessengerCubit> m_messenger;
    QPointer<Router> m_router;
};

// Closes what the right-hand pane shows (the key action of the open conversation); nothing
// when neither a chat nor a new chat is open.
void unselectChatAction(MessengerCubit* messenger);

// Whether the next-unread-topic key may act: not while a text input has the focus, nor with
// Alt, Control or Meta held.
bool nextUnreadTopicAllowed(bool textInputFocused, Qt::KeyboardModifiers modifiers);
// The same, for the window's focused item and the keys held now.
bool nextUnreadTopicAllowed(QObject* focusItem);

// The topic to open after `openTopic` among the topics with unread messages, in list order:
// the one after it, the first after the last, the first when the open topic has none unread;
// none when no topic has unread messages.
std::optional<QString> nextUnreadTopic(const QList<TopicEntity>& topics,
                                       const std::optional<QString>& openTopic);

// Opens the next topic with unread messages of a channel's chat after `openTopic`: in the
// messenger's pane on wide windows, in place of the channel's page on narrow ones. The chat's
// topics load first when the chat list has none. Nothing opens when the chat (looked up by its
// id, else by its channel), its topics or a topic with unread messages is missing.
QCoro::Task<> openNextUnreadTopic(QPointer<MessengerCubit> messenger, QPointer<Router> router,
                                  bool wide, qint64 chatId, qint64 channelId,
                                  std::optional<QString> openTopic);
