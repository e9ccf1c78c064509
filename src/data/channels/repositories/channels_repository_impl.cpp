/*
 * Passes channel requests from the domain to the data source as DTOs; createChannel also converts
 * the answer and a server error back into domain types.
 */
#include "data/channels/repositories/channels_repository_impl.h"

#include <utility>

#include "data/common/dto/exception_dto.h"

ChannelsRepositoryImpl::ChannelsRepositoryImpl(std::shared_ptr<ChannelsDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<CreateChannelResponseEntity> ChannelsRepositoryImpl::createChannel(
    CreateChannelRequestEntity request) {
    try {
        // Awaited inside the try, so a server error thrown while the answer is pending is caught
        // below.
        const CreateChannelResponseDto answer =
            co_await m_dataSource->createChannel(toDto(request));
        co_return answer.toEntity();
    } catch (const ServerExceptionDto& error) {
        throw error.toEntity();
    }
}

QCoro::Task<> ChannelsRepositoryImpl::updateTopicMuting(UpdateTopicMutingRequestEntity request) {
    return m_dataSource->updateTopicMuting(toDto(request));
}
