#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

class MultiPollingService;

// Provisional stand-in for the state holder of the starred messages screen: what it is built from.
class StarredCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    StarredCubit(std::shared_ptr<MultiPollingService> multiPollingService,
                 std::shared_ptr<GetMessagesUseCase> getMessages)
        : m_multiPollingService(std::move(multiPollingService))
        , m_getMessages(std::move(getMessages)) {}

private:
    std::shared_ptr<MultiPollingService> m_multiPollingService;
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
};
