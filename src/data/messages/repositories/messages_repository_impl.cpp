/*
 * Passes domain requests to the messages data source as DTOs and turns the answers back into
 * entities. Most methods are that single round trip, but getMessages also finds the organization
 * that belongs to the answering server, and getMessageReaders joins the receipts with user records
 * from the users data source. No call changes the three shared sources the object holds, so calls
 * do not depend on each other's order. Nothing is caught here: an exception from a source reaches
 * whoever awaits the method.
 */
#include "data/messages/repositories/messages_repository_impl.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <utility>

#include "core/utils/helpers.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source.h"

namespace {
// Ids of up to ten digits, each with an encoded comma: under 3 KB of address per request.
constexpr qsizetype kReadersPerRequest = 200;

// Sets the ids alone and leaves the other fields of the request at their defaults. The list is
// taken by value, so a freshly cut chunk is moved in.
UsersRequestDto usersWithIds(QList<qint64> ids) {
    UsersRequestDto request;
    request.userIds = std::move(ids);
    return request;
}
}  // namespace

MessagesRepositoryImpl::MessagesRepositoryImpl(
    std::shared_ptr<MessagesDataSource> dataSource,
    std::shared_ptr<UsersRemoteDataSource> usersDataSource,
    std::shared_ptr<OrganizationsLocalDataSource> organizationsDataSource)
    : m_dataSource(std::move(dataSource))
    , m_usersDataSource(std::move(usersDataSource))
    , m_organizationsDataSource(std::move(organizationsDataSource)) {}

QCoro::Task<MessagesResponseEntity> MessagesRepositoryImpl::getMessages(
    MessagesRequestEntity request) {
    auto dto = toDto(request);
    MessagesResponseDto page = co_await m_dataSource->getMessages(std::move(dto));
    // The organization is the one whose server answered, whatever is selected by now.
    QString organizationBaseUrl = extractOrganizationBaseUrl(page.baseUrl);
    // The base address must be read and this lookup finished before the page is moved into the
    // worker below. The id may be empty, and the conversion then receives it empty.
    const std::optional<qint64> organizationId =
        co_await m_organizationsDataSource->getOrganizationIdByBaseUrl(
            std::move(organizationBaseUrl));
    // Thousands of messages are converted off the GUI thread.
    QFuture<MessagesResponseEntity> converting =
        QtConcurrent::run([page = std::move(page), organizationId]() mutable {
            // The lambda owns the page, so nothing on the GUI thread shares it. Without `mutable`
            // the captured page would be const and could not be handed to toEntity as something to
            // consume.
            return std::move(page).toEntity(organizationId);
        });
    // Awaiting suspends this coroutine instead of blocking the thread until the worker is done.
    co_return co_await converting;
}

QCoro::Task<SingleMessageResponseEntity> MessagesRepositoryImpl::getMessageById(
    SingleMessageRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->getMessageById(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<> MessagesRepositoryImpl::sendMessage(SendMessageRequestEntity request) {
    auto dto = toDto(request);
    // There is no entity to return, so a caller learns of a failure only by the exception that
    // leaves this await.
    co_await m_dataSource->sendMessage(std::move(dto));
}

QCoro::Task<UpdateMessageResponseEntity> MessagesRepositoryImpl::updateMessage(
    UpdateMessageRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->updateMessage(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<DeleteMessageResponseEntity> MessagesRepositoryImpl::deleteMessage(
    DeleteMessageRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->deleteMessage(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<> MessagesRepositoryImpl::updateMessagesFlags(
    UpdateMessagesFlagsRequestEntity request) {
    auto dto = toDto(request);
    co_await m_dataSource->updateMessagesFlags(std::move(dto));
}

QCoro::Task<UpdateMessagesFlagsNarrowResponseEntity>
MessagesRepositoryImpl::updateMessagesFlagsNarrow(UpdateMessagesFlagsNarrowRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->updateMessagesFlagsNarrow(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<EmojiReactionResponseEntity> MessagesRepositoryImpl::addEmojiReaction(
    EmojiReactionRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->addEmojiReaction(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<EmojiReactionResponseEntity> MessagesRepositoryImpl::removeEmojiReaction(
    EmojiReactionRequestEntity request) {
    auto dto = toDto(request);
    const auto answer = co_await m_dataSource->removeEmojiReaction(std::move(dto));
    co_return answer.toEntity();
}

QCoro::Task<UploadFileResponseEntity> MessagesRepositoryImpl::uploadFile(
    UploadFileRequestEntity request, std::shared_ptr<CancelToken> cancelToken,
    UploadProgress onProgress) {
    auto dto = toDto(request);
    // The token and the callback are only handed on: this class neither checks for cancellation
    // nor reports progress itself.
    const auto answer = co_await m_dataSource->uploadFile(std::move(dto), std::move(cancelToken),
                                                          std::move(onProgress));
    co_return answer.toEntity();
}

// With 450 receipts this makes one receipts request and then three user requests, for 200, 200 and
// 50 ids. Without receipts the loop does not run and the list is empty. If a later chunk fails,
// the exception drops the users already gathered.
QCoro::Task<QList<UserEntity>> MessagesRepositoryImpl::getMessageReaders(qint64 messageId) {
    const MessageReadersResponse readers = co_await m_dataSource->getMessageReaders(messageId);
    QList<UserEntity> entities;
    // This is capacity, not a promised count: the result holds the users that the answers contain,
    // whatever the number of ids.
    entities.reserve(readers.userIds.size());
    // The ids travel in the address: thousands of them would pass what servers and proxies
    // accept, so the users are asked for a chunk at a time, one chunk after another, and kept
    // in the order of the receipts' chunks.
    for (qsizetype from = 0; from < readers.userIds.size(); from += kReadersPerRequest) {
        // mid() stops at the end of the list, so the last chunk needs no special case: from 400 of
        // 450 ids it gives 50.
        UsersRequestDto usersRequest = usersWithIds(readers.userIds.mid(from, kReadersPerRequest));
        const UsersResponseDto users =
            co_await m_usersDataSource->getUsers(std::move(usersRequest));
        // Within a chunk the users stay in the order of the answer, which is not matched against
        // the order of the ids.
        for (const UserDto& user : users.members) entities.append(user.toEntity());
    }
    co_return entities;
}
