#pragma once

#include <QObject>

#include <memory>

#include "domain/users/use_cases/users_use_cases.h"

// Provisional stand-in for the channel members panel's state holder: what it is built from.
class ChannelMembersInfoCubit : public QObject {
    Q_OBJECT

public:
    ChannelMembersInfoCubit(std::shared_ptr<GetUsersUseCase> getUsers,
                            std::shared_ptr<GetAllPresencesUseCase> getAllPresences)
        : m_getUsers(std::move(getUsers)), m_getAllPresences(std::move(getAllPresences)) {}

private:
    std::shared_ptr<GetUsersUseCase> m_getUsers;
    std::shared_ptr<GetAllPresencesUseCase> m_getAllPresences;
};
