#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

class MultiPollingService;

// Provisional stand-in for the state holder of the mentions screen: what it is built from.
class MentionsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    MentionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                  std::shared_ptr<MultiPollingService> multiPollingService)
        : m_getMessages(std::move(getMessages))
        , m_multiPollingService(std::move(multiPollingService)) {}

private:
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
    std::shared_ptr<MultiPollingService> m_multiPollingService;
};
