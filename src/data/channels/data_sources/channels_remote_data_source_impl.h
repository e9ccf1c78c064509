/*
 * Gives the abstract channel source an implementation that talks to the server.
 */
#pragma once

#include <memory>

#include "core/http/http_client.h"
#include "data/channels/channels_api_client.h"
#include "data/channels/data_sources/channels_data_source.h"

// Calls its own ChannelsApiClient over the given (main) HTTP client.
class ChannelsRemoteDataSourceImpl : public ChannelsDataSource {
public:
    explicit ChannelsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

    QCoro::Task<CreateChannelResponseDto> createChannel(CreateChannelRequestDto request) override;
    QCoro::Task<> updateTopicMuting(UpdateTopicMutingRequestDto request) override;

private:
    // Held by value, so it lives exactly as long as this object.
    ChannelsApiClient m_api;
};
