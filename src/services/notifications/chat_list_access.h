#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "domain/chats/entities/chat_entity.h"
#include "domain/messages/entities/message_entity.h"

// What notifications need of the chat list of the selected organization: its chats with their
// muted marks, and opening a chat. The chat list's state holder implements it.
class ChatListAccess : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The organization the chats of chats() belong to; none before a list was loaded. It
    // changes together with the chats, never ahead of them.
    virtual std::optional<qint64> chatsOrganizationId() const = 0;
    virtual QList<ChatEntity> chats() const = 0;

    // Selects the chat, with the topic and the message to focus.
    virtual void selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic,
                            std::optional<qint64> focusedMessageId) = 0;
    // Selects the chat of the message with its topic, making the chat from the message when
    // the list has none.
    virtual void openChatFromMessage(const MessageEntity& message) = 0;
    // Adds the chat of a channel that is not listed, made from its newest message; failures
    // are swallowed.
    virtual QCoro::Task<> addChannelById(qint64 channelId) = 0;

Q_SIGNALS:
    // The chats, their muted marks or their organization changed.
    void chatsChanged();
};
