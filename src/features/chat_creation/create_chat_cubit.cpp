/*
 * Runs a channel creation request and mirrors its progress in a state that views watch.
 * createChannel publishes pending, awaits the use case, then publishes one closing status, so a
 * finished request does not leave the state pending. The closing publish is skipped once the
 * object is gone, while the result still reaches the caller.
 */
#include "features/chat_creation/create_chat_cubit.h"

#include <QPointer>

#include "domain/common/entities/server_exception_entity.h"

namespace {
const QString kAlreadyExists = QStringLiteral("CHANNEL_ALREADY_EXISTS");
}

CreateChatCubit::CreateChatCubit(std::shared_ptr<CreateChannelUseCase> createChannel,
                                 QObject* parent)
    : QObject(parent), m_createChannel(std::move(createChannel)) {}

void CreateChatCubit::publish(CreateChatStatus status, const QString& message) {
    // Both fields are set before the signal, and the default empty message clears an earlier
    // refusal's text.
    m_state.status = status;
    m_state.message = message;
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<std::optional<qint64>> CreateChatCubit::createChannel(
    bool announce, std::optional<QString> description, bool inviteOnly, QString name,
    QList<qint64> subscribers) {
    // This object may be deleted during the await, so the code past it goes through self.
    const QPointer<CreateChatCubit> self(this);
    const auto createChannel = m_createChannel;
    publish(CreateChatStatus::pending);
    CreateChannelRequestEntity request;
    request.name = std::move(name);
    request.description = std::move(description);
    request.subscribers = std::move(subscribers);
    request.announce = announce;
    request.inviteOnly = inviteOnly;
    try {
        QCoro::Task<CreateChannelResponseEntity> creating = createChannel->call(std::move(request));
        const CreateChannelResponseEntity created = co_await creating;
        if (self) self->publish(CreateChatStatus::initial);
        co_return created.id;
    } catch (const ServerExceptionEntity& refusal) {
        if (self) {
            // A taken name carries no server text; its status alone tells the view.
            if (refusal.code == kAlreadyExists)
                self->publish(CreateChatStatus::alreadyExistError);
            else
                self->publish(CreateChatStatus::error, refusal.msg);
        }
        co_return std::nullopt;
    } catch (...) {
        // Not the server's answer (no connection, a time-out): the caller reports it; the
        // dialog must not stay disabled.
        if (self) self->publish(CreateChatStatus::initial);
        throw;
    }
}
