#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

#include "domain/chats/entities/chat_entity.h"
#include "domain/messages/entities/message_entity.h"
#include "features/chat_list/messenger_state.h"

class MessagesCubit;
class MessagesSelectCubit;

// A forward that would carry messages into another organization's chat, or whose messages
// another server answered for.
class ForwardRefusedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Initial: no list yet; success: the chats to show. No value equality.
struct ForwardMessageState {
    Q_GADGET
    Q_PROPERTY(bool isSuccess MEMBER isSuccess)

public:
    bool isSuccess = false;
    QList<ChatEntity> chats;
};

// The forwarding dialog's chat list and the fetch of what it forwards; one per dialog.
class ForwardMessageCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(ForwardMessageState state READ state NOTIFY stateChanged)

public:
    ForwardMessageCubit(std::shared_ptr<MessagesCubit> messages,
                        std::shared_ptr<MessagesSelectCubit> messagesSelect,
                        QObject* parent = nullptr);

    const ForwardMessageState& state() const { return m_state; }

    // The chats of a folder tab: tab 0 (or one outside the folders) is every chat, another
    // tab the chats in that folder's items; in the list's order.
    static QList<ChatEntity> chatsOfTab(const MessengerState& messenger, int tabIndex);
    // The chats whose lower-cased display title contains the query, in the given order.
    void applyChatFilter(const QList<ChatEntity>& chats, const QString& query = {});

    // The messages again, as raw Markdown: the selection by their ids, kept in the selection's
    // order, else the one message; from the organization they came from, which must be the
    // selected one (the chats on offer are its chats). Then they become the forward list.
    // Throws ForwardRefusedError, or the fetch's failure with nothing stored.
    QCoro::Task<QList<MessageEntity>> forward(QList<qint64> selectedIds,
                                              std::optional<qint64> messageId,
                                              std::optional<qint64> sourceOrganizationId);

Q_SIGNALS:
    void stateChanged(const ForwardMessageState& state);

private:
    std::shared_ptr<MessagesCubit> m_messages;
    std::shared_ptr<MessagesSelectCubit> m_messagesSelect;
    ForwardMessageState m_state;
};
