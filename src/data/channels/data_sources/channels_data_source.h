#pragma once

#include <QCoroTask>

#include "data/channels/dto/create_channel_dto.h"
#include "data/channels/dto/update_topic_muting_request_dto.h"

// Channel creation and topic policies as transfer records. createChannel throws
// ServerExceptionDto for a JSON error body; every other failure passes unchanged.
class ChannelsDataSource {
public:
    virtual ~ChannelsDataSource() = default;

    virtual QCoro::Task<CreateChannelResponseDto> createChannel(
        CreateChannelRequestDto request) = 0;
    virtual QCoro::Task<> updateTopicMuting(UpdateTopicMutingRequestDto request) = 0;
};
