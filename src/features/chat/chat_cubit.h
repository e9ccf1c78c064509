#pragma once

#include <QSet>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/entities/dm_user_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/chat/chat_cubit_mixin.h"
#include "features/chat/chat_header.h"

class MultiPollingService;

// The open direct, group or own conversation.
struct ChatState : ConversationState {
    // The members as the caller gave them, normally with the user's own id.
    std::optional<QSet<qint64>> userIds;
    // The member typing here now.
    std::optional<qint64> typingId;
    // The other user of a one-to-one conversation, or the user in the conversation with oneself.
    std::optional<DmUserEntity> userEntity;
    // The members of a group conversation, the user included.
    std::optional<QList<DmUserEntity>> groupUsers;
};

// The state holder of the open direct or group conversation: its members, its messages page by
// page, kept current from the event hub, who is typing, and sending.
class ChatCubit : public ChatCubitMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(double typingId READ typingIdValue NOTIFY typingChanged)
    Q_PROPERTY(QVariantList userIds READ userIdValues NOTIFY membersChanged)
    Q_PROPERTY(ChatHeader header READ header NOTIFY headerChanged)

public:
    struct Dependencies {
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<SendMessageUseCase> sendMessage;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<GetUserByIdUseCase> getUserById;
        std::shared_ptr<GetUserPresenceUseCase> getUserPresence;
        std::shared_ptr<UploadFileUseCase> uploadFile;
        std::shared_ptr<UpdateMessageUseCase> updateMessage;
        std::shared_ptr<GetUsersUseCase> getUsers;
        // The attach menu's choosers; none leaves picking out.
        std::shared_ptr<FilePickerService> filePicker;
    };

    explicit ChatCubit(Dependencies dependencies, QObject* parent = nullptr);

    const ChatState& state() const { return m_state; }
    double typingIdValue() const { return m_state.typingId ? double(*m_state.typingId) : -1; }
    QVariantList userIdValues() const;
    ChatHeader header() const;

    // Opens a conversation: its members, then the first page (at the message given, else at
    // the oldest unread one, else the newest).
    QCoro::Task<> getInitialData(std::optional<qint64> firstMessageId, qint64 myUserId,
                                 QList<qint64> userIds);
    // The same for views; a negative first message id stands for none.
    Q_INVOKABLE void open(double firstMessageId, double myUserId, const QVariantList& userIds);
    // The first page again (the jump to the newest messages without an id); `opening`: as
    // getInitialData asks for it.
    QCoro::Task<> getMessages(qint64 myUserId, std::optional<qint64> firstMessageId = {},
                              bool opening = false);
    Q_INVOKABLE void showNewestMessages();
    // Sends the text after the finished uploads' links; the message shows when its event comes.
    // The HTTP client's error reaches the caller; with no conversation open the message cannot
    // go (MessageNotSent).
    QCoro::Task<> sendMessage(QString text, bool withUploads = true);
    Q_INVOKABLE void send(const QString& text);
    QCoro::Task<> sendToConversation(QString text, bool withUploads = true) override {
        return sendMessage(std::move(text), withUploads);
    }

    QList<qint64> getChannelMembers() const override;

Q_SIGNALS:
    void typingChanged();
    void membersChanged();
    // The members, their presence or the typing mark changed.
    void headerChanged();

protected:
    ConversationState& common() override { return m_state; }
    std::optional<QList<MessageNarrowEntity>> narrow() const override;
    bool belongsHere(const MessageEntity& message) const override;
    void onTypingEvents(const TypingEventEntity& event) override;
    // The members when they are missing, then the first page.
    QCoro::Task<> reload() override;

private:
    // The benchmark fills a conversation without a server.
    friend class ConversationBenchAccess;

    QCoro::Task<> loadMembers(int generation);
    void setTypingId(std::optional<qint64> id);
    // The members with the user's own id: who a message or typing of here is addressed to.
    QSet<qint64> people() const;

    Dependencies m_dependencies;
    ChatState m_state;
};
