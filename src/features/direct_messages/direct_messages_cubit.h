#pragma once

#include <QObject>

#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

class RealTimeService;

// Provisional stand-in for the direct-message dialog's state holder: what it is built from.
class DirectMessagesCubit : public QObject {
    Q_OBJECT

public:
    DirectMessagesCubit(std::shared_ptr<RealTimeService> realTimeService,
                        std::shared_ptr<GetAllPresencesUseCase> getAllPresences,
                        std::shared_ptr<GetUsersUseCase> getUsers,
                        std::shared_ptr<GetMessagesUseCase> getMessages)
        : m_realTimeService(std::move(realTimeService))
        , m_getAllPresences(std::move(getAllPresences))
        , m_getUsers(std::move(getUsers))
        , m_getMessages(std::move(getMessages)) {}

private:
    std::shared_ptr<RealTimeService> m_realTimeService;
    std::shared_ptr<GetAllPresencesUseCase> m_getAllPresences;
    std::shared_ptr<GetUsersUseCase> m_getUsers;
    std::shared_ptr<GetMessagesUseCase> m_getMessages;
};
