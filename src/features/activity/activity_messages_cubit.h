#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <memory>
#include <optional>

#include "domain/messages/entities/message_entity.h"
#include "domain/messages/entities/message_narrow_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "features/chat/conversation_messages_model.h"

class MultiPollingService;
class RealTimeService;

// The messages of one activity screen: the selected organization's messages that a fixed
// server-side filter picks, newest page first and older pages as the list asks, oldest first.
// One instance lives as long as its screen. A page answered after the organization changed is
// dropped, and live events of other organizations are ignored.
class ActivityMessagesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its screen")
    Q_PROPERTY(ConversationMessagesModel* messages READ messagesModel CONSTANT)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool isAllLoaded READ isAllLoaded NOTIFY stateChanged)
    // The first page has been answered (or has failed).
    Q_PROPERTY(bool firstLoadDone READ firstLoadDone NOTIFY stateChanged)

public:
    static constexpr qint64 kPageSize = 100;

    ~ActivityMessagesCubit() override;

    ConversationMessagesModel* messagesModel() const { return m_model; }
    const QList<MessageEntity>& messages() const { return m_messages; }
    std::optional<qint64> lastMessageId() const { return m_lastMessageId; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool isAllLoaded() const { return m_isAllLoaded; }
    bool firstLoadDone() const { return m_firstLoadDone; }

    // The newest page, replacing the list; an empty page changes nothing. Never throws.
    QCoro::Task<> getMessages(qint64 ownUserId = -1);
    // The page before the oldest loaded message, merged in front of the list. Nothing once the
    // oldest matching message is loaded. Never throws.
    QCoro::Task<> loadMoreMessages(qint64 ownUserId = -1);

    // For the screen: the first page, then older pages on the list's request. The own user id
    // matters only to filters that name the sender.
    Q_INVOKABLE void open(double ownUserId);
    Q_INVOKABLE void requestOlder();

    // Stops the live updates.
    void close();

Q_SIGNALS:
    void stateChanged();

protected:
    ActivityMessagesCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                          std::shared_ptr<MultiPollingService> multiPollingService,
                          QObject* parent = nullptr);

    // The server-side filter of this screen.
    virtual QList<MessageNarrowEntity> narrow(qint64 ownUserId) const = 0;
    // Whether the live event is one of the selected organization.
    bool isCurrent(qint64 organizationId) const;
    // Where the live events come; none without the live connections.
    RealTimeService* liveEvents() const;

    QList<QMetaObject::Connection> m_subscriptions;
    QList<MessageEntity> m_messages;
    ConversationMessagesModel* m_model = nullptr;

private:
    QCoro::Task<std::optional<MessagesResponseEntity>> fetch(MessageAnchor anchor,
                                                             qint64 ownUserId);

    std::shared_ptr<MultiPollingService> m_multiPollingService;
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
    std::optional<qint64> m_lastMessageId;
    bool m_isLoadingMore = false;
    bool m_isAllLoaded = false;
    bool m_firstLoadDone = false;
    qint64 m_ownUserId = -1;
};
