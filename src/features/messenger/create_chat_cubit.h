#pragma once

#include <QObject>

#include <memory>

#include "domain/channels/use_cases/channels_use_cases.h"

// Provisional stand-in for the chat creation dialog's state holder: what it is built from.
class CreateChatCubit : public QObject {
    Q_OBJECT

public:
    explicit CreateChatCubit(std::shared_ptr<CreateChannelUseCase> createChannel)
        : m_createChannel(std::move(createChannel)) {}

private:
    std::shared_ptr<CreateChannelUseCase> m_createChannel;
};
