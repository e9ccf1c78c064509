#pragma once

#include <QCoroTask>

#include "domain/channels/entities/create_channel_entity.h"
#include "domain/channels/entities/update_topic_muting_request_entity.h"

// createChannel throws ServerExceptionEntity for a server error body (such as the code
// "CHANNEL_ALREADY_EXISTS"); other failures are HttpError or JsonFormatError.
class ChannelsRepository {
public:
    virtual ~ChannelsRepository() = default;

    virtual QCoro::Task<CreateChannelResponseEntity> createChannel(
        CreateChannelRequestEntity request) = 0;
    virtual QCoro::Task<> updateTopicMuting(UpdateTopicMutingRequestEntity request) = 0;
};
