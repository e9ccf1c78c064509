#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "domain/channels/use_cases/channels_use_cases.h"

namespace CreateChatStates {
Q_NAMESPACE
QML_ELEMENT
// Nothing under way; a request under way; the server refused with its text; the server
// refused because the name is taken.
enum class CreateChatStatus { initial, pending, error, alreadyExistError };
Q_ENUM_NS(CreateChatStatus)
}  // namespace CreateChatStates

using CreateChatStates::CreateChatStatus;

// No value equality: every publish reaches the views, also a second equal refusal.
struct CreateChatState {
    Q_GADGET
    Q_PROPERTY(CreateChatStates::CreateChatStatus status MEMBER status)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(bool isPending READ isPending)

public:
    CreateChatStatus status = CreateChatStatus::initial;
    // The server's msg while status is error.
    QString message;

    bool isPending() const { return status == CreateChatStatus::pending; }
};

// The channel dialog's creation request; one per dialog, closed with it.
class CreateChatCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(CreateChatState state READ state NOTIFY stateChanged)

public:
    explicit CreateChatCubit(std::shared_ptr<CreateChannelUseCase> createChannel,
                             QObject* parent = nullptr);

    const CreateChatState& state() const { return m_state; }

    // The new channel's id, or none when the server refused (the state then tells why). Any
    // other failure is rethrown after the state goes back to initial, so the dialog can try
    // again.
    QCoro::Task<std::optional<qint64>> createChannel(bool announce,
                                                     std::optional<QString> description,
                                                     bool inviteOnly, QString name,
                                                     QList<qint64> subscribers);

Q_SIGNALS:
    void stateChanged(const CreateChatState& state);

private:
    void publish(CreateChatStatus status, const QString& message = {});

    std::shared_ptr<CreateChannelUseCase> m_createChannel;
    CreateChatState m_state;
};
