/*
 * Wraps channel creation and topic muting as single-call objects that move the request into the
 * shared repository and return its task unchanged, so errors reach the awaiting caller as the
 * repository raised them.
 */
#pragma once

#include <QCoroTask>

#include <memory>
#include <utility>

#include "domain/channels/repositories/channels_repository.h"

// Each use case runs one repository operation; state holders call these.
class CreateChannelUseCase {
public:
    explicit CreateChannelUseCase(std::shared_ptr<ChannelsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<CreateChannelResponseEntity> call(CreateChannelRequestEntity request) const {
        // The returned task gets no copy of m_repository from here, so the repository has to be
        // kept alive elsewhere until the task ends.
        return m_repository->createChannel(std::move(request));
    }

private:
    std::shared_ptr<ChannelsRepository> m_repository;
};

class UpdateTopicMutingUseCase {
public:
    explicit UpdateTopicMutingUseCase(std::shared_ptr<ChannelsRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<> call(UpdateTopicMutingRequestEntity request) const {
        return m_repository->updateTopicMuting(std::move(request));
    }

private:
    std::shared_ptr<ChannelsRepository> m_repository;
};
