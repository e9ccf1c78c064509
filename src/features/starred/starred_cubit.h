#pragma once

#include <QObject>

#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

// Provisional stand-in for the state holder of the starred messages screen: what it is built from.
class StarredCubit : public QObject {
    Q_OBJECT

public:
    explicit StarredCubit(std::shared_ptr<GetMessagesUseCase> getMessages)
        : m_getMessages(std::move(getMessages)) {}

private:
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
};
