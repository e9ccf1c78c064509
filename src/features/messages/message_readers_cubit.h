#pragma once

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/entities/user_entity.h"
#include "features/messages/message_readers_model.h"

// Initial (nothing asked yet), loading, or success with the readers in the server's order.
// There is no error state: a failed load stays loading. No value equality.
struct MessageReadersState {
    Q_GADGET
    QML_VALUE_TYPE(messageReadersState)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(int count READ count)

public:
    enum class Kind { initial, loading, success };
    Q_ENUM(Kind)

    Kind kind = Kind::initial;
    QList<UserEntity> readers;

    bool isSuccess() const { return kind == Kind::success; }
    int count() const { return int(readers.size()); }
};

// The state holder of one readers dialog: the read receipts of one message, then those users.
// It lives as long as its dialog; once closed, a late answer is dropped.
class MessageReadersCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for each readers dialog by the state holder factory")
    Q_PROPERTY(MessageReadersState state READ state NOTIFY stateChanged)
    // The readers of the success state as list rows.
    Q_PROPERTY(MessageReadersModel* readers READ readers CONSTANT)

public:
    explicit MessageReadersCubit(std::shared_ptr<GetMessageReadersUseCase> getMessageReaders,
                                 QObject* parent = nullptr);

    const MessageReadersState& state() const { return m_state; }
    MessageReadersModel* readers() const { return m_readers; }

    // Loading, then success with the readers. A failure leaves the state loading and reaches
    // the caller.
    QCoro::Task<> getMessageReaders(qint64 messageId);
    // For the view: getMessageReaders without waiting; a failure is logged and dropped.
    Q_INVOKABLE void load(double messageId);
    // Nothing is published any more.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged(const MessageReadersState& state);

private:
    void publish(MessageReadersState state);

    std::shared_ptr<GetMessageReadersUseCase> m_getMessageReaders;
    MessageReadersState m_state;
    MessageReadersModel* m_readers;
    bool m_closed = false;
    // Only the latest load publishes its answer.
    int m_generation = 0;
};
