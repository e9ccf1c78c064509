/*
 * Loads the readers of one message and publishes each step as a state, with the row model kept in
 * line. Every change goes through publish(), and m_generation tells a resumed load whether it is
 * still the current one.
 */
#include "features/messages/message_readers_cubit.h"

#include <QPointer>

#include "core/utils/async_guard.h"

MessageReadersCubit::MessageReadersCubit(
    std::shared_ptr<GetMessageReadersUseCase> getMessageReaders, QObject* parent)
    : QObject(parent)
    , m_getMessageReaders(std::move(getMessageReaders))
    , m_readers(new MessageReadersModel(this)) {}

void MessageReadersCubit::publish(MessageReadersState state) {
    if (m_closed) return;
    m_state = std::move(state);
    // The rows are replaced before the signal, so a handler finds the model matching the state. A
    // loading state has no readers and empties it.
    m_readers->setReaders(m_state.readers);
    Q_EMIT stateChanged(m_state);
}

void MessageReadersCubit::close() {
    m_closed = true;
    // A load still waiting now fails its generation check.
    ++m_generation;
}

void MessageReadersCubit::load(double messageId) {
    fireAndForget(getMessageReaders(qint64(messageId)), "MessageReadersCubit::getMessageReaders");
}

QCoro::Task<> MessageReadersCubit::getMessageReaders(qint64 messageId) {
    const QPointer<MessageReadersCubit> self(this);
    const auto getMessageReaders = m_getMessageReaders;
    const int generation = ++m_generation;
    MessageReadersState loading;
    loading.kind = MessageReadersState::Kind::loading;
    publish(std::move(loading));
    QCoro::Task<QList<UserEntity>> fetching = getMessageReaders->call(messageId);
    QList<UserEntity> readers = co_await fetching;
    // self is tested first, because the object may have been destroyed during the wait and its
    // members can then not be read.
    if (!self || self->m_generation != generation) co_return;
    MessageReadersState success;
    success.kind = MessageReadersState::Kind::success;
    success.readers = std::move(readers);
    self->publish(std::move(success));
}
