/*
 * Runs a whole chat list against a fake server in one process, so a test can set up both ends and
 * look at both. ServerMessage describes one message and turns it into the JSON that a request
 * returns, or into the entity the app reads from that JSON. ChatListWorld registers the request
 * handlers and builds the repositories and the cubit; a test then adds messages, subscriptions and
 * topics, lets the cubit fetch them, and reads its state or the recorded requests. The handlers
 * run on the server's thread and share these lists with the test under one mutex.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <mutex>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/all_chats/daos/folder_dao.h"
#include "data/all_chats/daos/folder_item_dao.h"
#include "data/all_chats/daos/pinned_chats_dao.h"
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"
#include "data/all_chats/data_sources/folder_local_data_source.h"
#include "data/all_chats/data_sources/folder_membership_local_data_source.h"
#include "data/all_chats/data_sources/folders_remote_data_source.h"
#include "data/all_chats/data_sources/pinned_chats_local_data_source.h"
#include "data/all_chats/repositories/folder_membership_repository_impl.h"
#include "data/all_chats/repositories/folder_repository_impl.h"
#include "data/all_chats/repositories/pinned_chats_repository_impl.h"
#include "data/database/app_database.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/dto/message_dto.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "fake_vendor.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/profile/profile_cubit.h"
#include "services/real_time/multi_polling_service.h"
#include "test_environment.h"

// A message as the server sends it, by default from user 11. Channel messages go to recipient
// 1000 + stream id.
struct ServerMessage {
    qint64 id = 0;
    qint64 senderId = 11;
    QString senderName = QStringLiteral("Ann");
    std::optional<qint64> streamId = 5;  // none: a direct message
    QString subject = QStringLiteral("general");
    QList<qint64> recipients;  // direct messages: the members, sender included
    qint64 timestamp = 0;      // 0: 1,700,000,000 + id
    // A message is unread when this list lacks "read"; matches() looks for that word and
    // markRead() adds it.
    QStringList flags = {QStringLiteral("read")};
    QString content;  // "" : "<p>m<id></p>"

    // The number that becomes the chat's id: channel 5 gives 1005. For a direct message the
    // members are sorted first, so their order does not matter, and joined as two-digit groups:
    // {12, 11} gives 1112 and then 2001112. User ids have to stay below 100 for different groups
    // to keep different keys.
    qint64 recipientKey() const {
        if (streamId) return 1000 + *streamId;
        QList<qint64> sorted = recipients;
        std::sort(sorted.begin(), sorted.end());
        qint64 key = 0;
        for (qint64 id : sorted) key = key * 100 + id;
        return 2000000 + key;
    }

    // The recipient has two shapes: a plain channel name for a channel message, a list of people
    // for a direct one. The type, subject and stream_id fields follow the same test of streamId.
    QJsonObject json() const {
        QJsonValue recipient;
        if (streamId) {
            recipient = QStringLiteral("channel %1").arg(*streamId);
        } else {
            QJsonArray people;
            for (qint64 id : recipients)
                people.append(QJsonObject{{"id", id},
                                          {"email", QStringLiteral("u%1@example.com").arg(id)},
                                          {"full_name", QStringLiteral("User %1").arg(id)},
                                          {"is_mirror_dummy", false}});
            recipient = people;
        }
        QJsonArray flagList;
        for (const QString& flag : flags) flagList.append(flag);
        // Empty content and a zero timestamp get their defaults here, from the id: message 7 says
        // m7 and is dated 1700000007. Messages with default times are therefore dated in the order
        // of their ids.
        QJsonObject object{
            {"id", id},
            {"is_me_message", false},
            {"avatar_url", QStringLiteral("https://example.com/a%1.png").arg(senderId)},
            {"content", content.isEmpty() ? QStringLiteral("<p>m%1</p>").arg(id) : content},
            {"sender_id", senderId},
            {"sender_full_name", senderName},
            {"sender_email", QStringLiteral("u%1@example.com").arg(senderId)},
            {"display_recipient", recipient},
            {"type", streamId ? "stream" : "private"},
            {"subject", streamId ? subject : QString()},
            {"timestamp", timestamp ? timestamp : 1700000000 + id},
            {"reactions", QJsonArray{}},
            {"recipient_id", recipientKey()},
            {"flags", flagList}};
        // Left out for direct messages, and not sent as null.
        if (streamId) object.insert("stream_id", *streamId);
        return object;
    }

    // Goes through JSON text and the app's own DTO instead of filling the entity by hand, so it
    // equals what the same message becomes when it arrives over HTTP.
    MessageEntity entity() const {
        const QByteArray text = QJsonDocument(json()).toJson(QJsonDocument::Compact);
        const JsonDocument document = JsonDocument::parse(text);
        return MessageDto::fromJson(document.root()).toEntity();
    }
};

// The chat list's whole road, real: the state holder over the use cases, repositories, REST
// clients and HTTP over loopback to a fake server holding messages, subscriptions, topics and
// the vendor's folders; the organizations in a SQLite file. The hub has no connections: tests
// put events on its signals, where its connections would.
struct ChatListWorld {
    TestEnvironment env;
    FakeVendor vendor;
    FakeChatServer& server = vendor.server;
    QTemporaryDir dir;
    // Must stay below dir, whose path it needs. Members are destroyed in reverse order, so this
    // pointer is released before the directory is removed.
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> organizations = std::make_shared<OrganizationsDao>(database);
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<MultiPollingService> hub;
    std::shared_ptr<ProfileCubit> profile;
    std::shared_ptr<MessengerCubit> cubit;
    // The stores under the state holder, for changes made as another device would.
    std::shared_ptr<FolderRepositoryImpl> folders;
    std::shared_ptr<FolderMembershipRepositoryImpl> memberships;
    std::shared_ptr<PinnedChatsRepositoryImpl> pins;
    qint64 organizationId = 0;
    qint64 otherOrganizationId = 0;

    // The server's state; its handlers run on the server's thread.
    mutable std::mutex mutex;
    QList<ServerMessage> messages;
    QJsonArray subscriptions;
    QHash<qint64, QJsonArray> topics;
    int failMessagesFrom = -1;  // the n-th messages request on fails (counting from 0)
    // Counted only while failMessagesFrom is set, so requests made before a test sets it do not
    // use up the count.
    int messagesRequests = 0;
    std::optional<qint64> markReadFailsAt;  // a mark-read batch anchored here fails
    // The most messages one request marks; a small value makes the caller come back for several
    // batches.
    int markReadBatch = 1000;

    ChatListWorld() {
        env.selectServer(server.baseUrl());
        await(organizations->getOrganizationIdByBaseUrl(QStringLiteral("none")));
        organizationId = await(organizations->insertOrganization(
            QStringLiteral("Org"), QStringLiteral("/icon.png"), server.baseUrl(), {}));
        // A second account with a different address, for events that do not belong to the selected
        // organization.
        otherOrganizationId = await(
            organizations->insertOrganization(QStringLiteral("Other"), QStringLiteral("/icon.png"),
                                              QStringLiteral("http://127.0.0.1:9"), {}));
        // A static value outside this object, so two worlds alive at once would overwrite each
        // other's choice. The destructor clears it.
        AppConstants::selectedOrganizationId = organizationId;

        HttpClientOptions options;
        // The handlers in serve() are registered with the same /api/v1 prefix; the two have to
        // change together.
        options.baseUrl = server.baseUrl() + "/api/v1";
        http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        // Done before the cubit exists, so no request of its can come in ahead of its handler.
        serve();

        auto messagesRepository = std::make_shared<MessagesRepositoryImpl>(
            std::make_shared<MessagesDataSourceImpl>(http),
            std::make_shared<UsersRemoteDataSourceImpl>(http),
            std::make_shared<OrganizationsLocalDataSource>(organizations));
        auto users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        auto folderItemDao = std::make_shared<FolderItemDao>(database);
        // The three stores are kept as members and also handed to the use cases below, so a write
        // made through them reaches the same database and server that the cubit works with.
        folders = std::make_shared<FolderRepositoryImpl>(
            std::make_shared<FoldersRemoteDataSource>(http),
            std::make_shared<FolderLocalDataSource>(std::make_shared<FolderDao>(database)));
        memberships = std::make_shared<FolderMembershipRepositoryImpl>(
            std::make_shared<FoldersRemoteDataSource>(http),
            std::make_shared<FolderItemsRemoteDataSource>(http),
            std::make_shared<FolderMembershipLocalDataSource>(folderItemDao));
        pins = std::make_shared<PinnedChatsRepositoryImpl>(
            std::make_shared<FolderItemsRemoteDataSource>(http),
            std::make_shared<PinnedChatsLocalDataSource>(
                std::make_shared<PinnedChatsDao>(database)));

        hub = std::make_shared<MultiPollingService>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr,
                                                    std::make_shared<RealTimeService>());
        profile = std::make_shared<ProfileCubit>(nullptr, nullptr, nullptr, nullptr);
        // The use cases are given by position, so their order here has to be that of the fields in
        // Dependencies.
        cubit = std::make_shared<MessengerCubit>(MessengerCubit::Dependencies{
            std::make_shared<AddFolderUseCase>(folders),
            std::make_shared<GetFoldersUseCase>(folders),
            std::make_shared<UpdateFolderUseCase>(folders),
            std::make_shared<DeleteFolderUseCase>(folders),
            std::make_shared<GetMessagesUseCase>(messagesRepository),
            std::make_shared<GetTopicsUseCase>(users), hub, std::make_shared<PinChatUseCase>(pins),
            std::make_shared<UnpinChatUseCase>(pins), std::make_shared<GetPinnedChatsUseCase>(pins),
            std::make_shared<SetFoldersForChatUseCase>(memberships),
            std::make_shared<GetFolderIdsForChatUseCase>(memberships),
            std::make_shared<UpdatePinnedChatOrderUseCase>(pins), profile,
            std::make_shared<GetSubscribedChannelsUseCase>(users),
            std::make_shared<GetAllFoldersItemsUseCase>(memberships),
            std::make_shared<UpdateMessagesFlagsNarrowUseCase>(messagesRepository)});
    }

    ~ChatListWorld() {
        // The members are destroyed only after this body, so the cubit closes while the hub, the
        // repositories and the server are still there.
        cubit->close();
        AppConstants::selectedOrganizationId.reset();
    }

    // May be called while requests are running, hence the lock. The list is kept in ascending id
    // order whatever the order of the calls, because page() cuts its pages by position and
    // markRead() reports the last id it passed.
    void add(const ServerMessage& message) {
        std::lock_guard lock(mutex);
        messages.append(message);
        std::sort(messages.begin(), messages.end(),
                  [](const auto& a, const auto& b) { return a.id < b.id; });
    }
    void subscribe(qint64 streamId, bool muted = false, const QString& color = "#53B175") {
        std::lock_guard lock(mutex);
        subscriptions.append(QJsonObject{{"stream_id", streamId},
                                         {"name", QStringLiteral("channel %1").arg(streamId)},
                                         {"description", ""},
                                         {"color", color},
                                         {"is_muted", muted}});
    }
    // Announces the user by emitting the profile's signal directly, since the profile cubit was
    // built without anything to load one from. Only listeners connected at that moment hear of it.
    void setSelf(qint64 userId) {
        ProfileState state;
        UserEntity user;
        user.userId = userId;
        user.fullName = QStringLiteral("Me");
        state.user = user;
        Q_EMIT profile->stateChanged(state);
    }

    // The messages requests so far, as "anchor/before/after/include/narrow".
    QStringList pageRequests() const {
        // A request for the newest 100 messages without a narrow reads "newest/100/0/true/": the
        // last part is empty, but its slash stays. Other paths are passed over, and the recorded
        // order is kept.
        QStringList pages;
        for (const RecordedRequest& r : server.requests()) {
            if (r.path != QLatin1String("/api/v1/messages")) continue;
            pages.append(QStringList{r.queryValue("anchor"), r.queryValue("num_before"),
                                     r.queryValue("num_after"), r.queryValue("include_anchor"),
                                     // No narrow goes out as null.
                                     r.queryValue("narrow") == QLatin1String("null")
                                         ? QString()
                                         : r.queryValue("narrow")}
                             .join(QLatin1Char('/')));
        }
        return pages;
    }
    // Compares the whole path and does not look at the method, so a GET and a POST to the same
    // path are both returned.
    QList<RecordedRequest> requestsTo(const QString& path) const {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : server.requests())
            if (r.path == path) found.append(r);
        return found;
    }

    // The vendor requests that change something, as "METHOD path" after its prefix.
    QStringList vendorWrites() const {
        static const QString prefix = QStringLiteral("/corvalund/v1/");
        QStringList writes;
        for (const RecordedRequest& r : server.requests()) {
            // Reads are dropped by their method and chat server requests by their path. A POST to
            // the prefix followed by "x" is listed as "POST x".
            if (r.method == QLatin1String("GET") || !r.path.startsWith(prefix)) continue;
            writes.append(r.method + QLatin1Char(' ') + r.path.mid(prefix.size()));
        }
        return writes;
    }

    // Takes all chats of the state, not just the visible ones, so a search or a selected folder
    // does not shorten this list.
    QList<qint64> chatIds() const {
        QList<qint64> ids;
        for (const ChatEntity& chat : cubit->state().chats) ids.append(chat.chatId);
        return ids;
    }
    // The pointer leads into the state's own list and is not a copy, so use it before the next
    // event or call changes the state. It is null when no chat has this id.
    const ChatEntity* chat(qint64 chatId) const {
        for (const ChatEntity& chat : cubit->state().chats)
            if (chat.chatId == chatId) return &chat;
        return nullptr;
    }

private:
    // A message has to pass every term, so an empty narrow lets all messages through. Operators
    // other than those below are ignored and do not exclude anything.
    static bool matches(const ServerMessage& message, const QJsonArray& narrow) {
        for (const QJsonValue& term : narrow) {
            const QString op = term[QStringLiteral("operator")].toString();
            const QJsonValue operand = term[QStringLiteral("operand")];
            if (op == QLatin1String("is") && operand.toString() == QLatin1String("unread") &&
                message.flags.contains(QStringLiteral("read")))
                return false;
            // A direct message has no streamId, and an empty optional differs from any number, so
            // it fails each channel term.
            if ((op == QLatin1String("channel") || op == QLatin1String("stream")) &&
                message.streamId != qint64(operand.toDouble()))
                return false;
            if (op == QLatin1String("topic") && message.subject != operand.toString()) return false;
        }
        return true;
    }

    FakeResponse page(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        // With failMessagesFrom = 2 the requests 0 and 1 are answered and all from the third on
        // get a 500. The left test comes first, so nothing is counted while the value is -1.
        if (failMessagesFrom >= 0 && messagesRequests++ >= failMessagesFrom)
            return FakeResponse::error(500, QStringLiteral("Server down"));
        // A narrow sent as "null" is no array and becomes an empty one, which matches everything.
        const QJsonArray narrow =
            QJsonDocument::fromJson(request.queryValue("narrow").toUtf8()).array();
        QList<ServerMessage> found;
        for (const ServerMessage& message : std::as_const(messages))
            if (matches(message, narrow)) found.append(message);
        const QString anchorText = request.queryValue("anchor");
        // The largest id stands for "newest", so all messages fall on the older side. Other text
        // that is not a number reads as 0, which puts messages with positive ids on the newer
        // side.
        const qint64 anchor = anchorText == QLatin1String("newest")
                                  ? std::numeric_limits<qint64>::max()
                                  : anchorText.toLongLong();
        const bool include = request.queryValue("include_anchor") == QLatin1String("true");
        const qint64 before = request.queryValue("num_before").toLongLong();
        const qint64 after = request.queryValue("num_after").toLongLong();
        QList<ServerMessage> older;
        QList<ServerMessage> newer;
        for (const ServerMessage& message : std::as_const(found)) {
            // An included anchor goes to the older side and so counts against num_before; when it
            // is not included it is in neither list.
            if (message.id < anchor || (include && message.id == anchor)) older.append(message);
            if (message.id > anchor) newer.append(message);
        }
        // Both flags must be worked out before the lists are cut. With messages 1 to 6, anchor 4
        // included, 2 before and 1 after, the sides are {1, 2, 3, 4} and {5, 6}: both flags are
        // false and the page is 3, 4, 5.
        const bool foundOldest = older.size() <= before;
        const bool foundNewest = newer.size() <= after;
        // Keeps the end of the list, the messages nearest to the anchor. The lower bound of 0
        // covers a side with fewer messages than were asked for.
        older = older.mid(std::max<qsizetype>(0, older.size() - before));
        newer = newer.mid(0, after);
        // Written by hand from each message's text: pages of thousands stay quick to serve.
        QByteArray list = "[";
        for (const QList<ServerMessage>* part : {&older, &newer}) {
            for (const ServerMessage& message : *part) {
                // A size of 1 means only the opening bracket is there. The check spans both parts,
                // so a comma also falls between the last older and the first newer message.
                if (list.size() > 1) list += ',';
                list += QJsonDocument(message.json()).toJson(QJsonDocument::Compact);
            }
        }
        list += ']';
        FakeResponse response;
        response.body = R"({"result":"success","msg":"","found_oldest":)" +
                        QByteArray(foundOldest ? "true" : "false") + R"(,"found_newest":)" +
                        QByteArray(foundNewest ? "true" : "false") + R"(,"messages":)" + list + '}';
        return response;
    }

    // Marks up to markReadBatch matching unread messages after the anchor as read.
    FakeResponse markRead(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        const QString anchorText = request.queryValue("anchor");
        // The anchor itself is skipped below, so 0 covers all positive ids, and a caller can pass
        // the last processed id to go on from there.
        const qint64 anchor = anchorText == QLatin1String("oldest") ? 0 : anchorText.toLongLong();
        // Answered before anything is marked, so a failed batch leaves the messages as they were.
        if (markReadFailsAt && *markReadFailsAt == anchor)
            return FakeResponse::error(500, QStringLiteral("Server down"));
        const QJsonArray narrow =
            QJsonDocument::fromJson(request.queryValue("narrow").toUtf8()).array();
        // Stays null when nothing matched; the reply then has a count of 0 and found_newest true.
        QJsonValue last;
        int processed = 0;
        bool newest = true;
        for (ServerMessage& message : messages) {
            if (message.id <= anchor || !matches(message, narrow)) continue;
            // Reached only when one more message matches after a full batch. Five unread messages
            // in batches of 2 end with found_newest false, false and true, while exactly two end
            // with true at once.
            if (processed == markReadBatch) {
                newest = false;
                break;
            }
            // Changes the stored message, so later pages carry the flag and an "is unread" narrow
            // no longer finds it.
            message.flags.append(QStringLiteral("read"));
            last = message.id;
            ++processed;
        }
        return FakeResponse::success({{"processed_count", processed},
                                      {"updated_count", processed},
                                      {"first_processed_id", QJsonValue()},
                                      {"last_processed_id", last},
                                      {"found_oldest", true},
                                      {"found_newest", newest}});
    }

    void serve() {
        server.on("GET", "/api/v1/messages",
                  [this](const RecordedRequest& request) { return page(request); });
        server.on("POST", "/api/v1/messages/flags/narrow",
                  [this](const RecordedRequest& request) { return markRead(request); });
        server.on("GET", "/api/v1/users/me/subscriptions", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeResponse::success({{"subscriptions", subscriptions}});
        });
        server.onPattern("GET", "/api/v1/users/me/[0-9]+/topics",
                         [this](const RecordedRequest& request) {
                             std::lock_guard lock(mutex);
                             // Splitting "/api/v1/users/me/5/topics" at the slashes gives an empty
                             // part 0 before "api", so the channel id is part 5. A channel without
                             // an entry gets an empty list.
                             const qint64 id = request.path.section('/', 5, 5).toLongLong();
                             return FakeResponse::success({{"topics", topics.value(id)}});
                         });
    }

    // Lets the members and tests of this struct wait for a task without a using line in the
    // header. The call inside needs its namespace, or it would find this function again and
    // recurse.
    template <typename T>
    static T await(QCoro::Task<T>&& task) {
        return test_support::await(std::move(task));
    }
};
