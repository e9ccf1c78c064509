#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/http/http_client.h"
#include "data/channels/dto/create_channel_dto.h"

// The server's REST API for creating channels and changing a topic's visibility policy.
// Failures are the HTTP client's HttpError or the readers' JsonFormatError, passed on
// unchanged.
class ChannelsApiClient {
public:
    explicit ChannelsApiClient(std::shared_ptr<HttpClient> client);

    // subscribers: the JSON array text of the user ids ("[4,7,12]"). The description, the
    // invite-only mark and the announce mark go along so a private channel is created private.
    QCoro::Task<CreateChannelResponseDto> createChannel(QString name, QString subscribers,
                                                        std::optional<QString> description,
                                                        bool inviteOnly, bool announce);
    // visibilityPolicy: the policy's number (TopicVisibilityPolicy's wire value). The answer
    // body is not read.
    QCoro::Task<> changeTopicVisibilityPolicy(qint64 streamId, QString topic,
                                              qint64 visibilityPolicy);

private:
    std::shared_ptr<HttpClient> m_client;
};
