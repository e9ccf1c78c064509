#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

class RealTimeService;

// Provisional stand-in for the state holder of the reactions screen: what it is built from.
class ReactionsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    ReactionsCubit(std::shared_ptr<RealTimeService> realTimeService,
                   std::shared_ptr<GetMessagesUseCase> getMessages)
        : m_realTimeService(std::move(realTimeService)), m_getMessages(std::move(getMessages)) {}

private:
    std::shared_ptr<RealTimeService> m_realTimeService;
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
};
