/*
 * Adapts channel transfer records to the API client's plain arguments. User ids become JSON text
 * and the policy becomes its wire number. An HTTP error during creation gets a chance to turn into
 * a server exception.
 */
#include "data/channels/data_sources/channels_remote_data_source_impl.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

#include "data/users/data_sources/server_exception_mapping.h"

namespace {
QString subscribersJson(const QList<qint64>& ids) {
    QJsonArray array;
    for (qint64 id : ids) array.append(id);
    // Ids 4, 7 and 12 give [4,7,12], and an empty list gives [].
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
}  // namespace

ChannelsRemoteDataSourceImpl::ChannelsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : m_api(std::move(client)) {}

QCoro::Task<CreateChannelResponseDto> ChannelsRemoteDataSourceImpl::createChannel(
    CreateChannelRequestDto request) {
    const QString subscribers = subscribersJson(request.subscribers);
    try {
        // The await has to stay inside the try: if the task were returned instead, its failure
        // would surface outside this handler.
        co_return co_await m_api.createChannel(request.name, subscribers, request.description,
                                               request.inviteOnly, request.announce);
    } catch (const HttpError& error) {
        throwServerExceptionFromBody(error);
        // Reached when the error's body did not lead to a server exception; the original HttpError
        // goes on.
        throw;
    }
}

QCoro::Task<> ChannelsRemoteDataSourceImpl::updateTopicMuting(UpdateTopicMutingRequestDto request) {
    return m_api.changeTopicVisibilityPolicy(request.streamId, request.topicName,
                                             toWire(request.visibilityPolicy).toLongLong());
}
