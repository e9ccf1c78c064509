/*
 * Implements the domain's channel operations on top of a data source, whose ownership it shares;
 * it keeps no other state between calls.
 */
#pragma once

#include <memory>

#include "data/channels/data_sources/channels_data_source.h"
#include "domain/channels/repositories/channels_repository.h"

class ChannelsRepositoryImpl : public ChannelsRepository {
public:
    explicit ChannelsRepositoryImpl(std::shared_ptr<ChannelsDataSource> dataSource);

    QCoro::Task<CreateChannelResponseEntity> createChannel(
        CreateChannelRequestEntity request) override;
    QCoro::Task<> updateTopicMuting(UpdateTopicMutingRequestEntity request) override;

private:
    std::shared_ptr<ChannelsDataSource> m_dataSource;
};
