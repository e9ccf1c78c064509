/*
 * Gives the conversation tests a small server with a memory and the real client stack on top of
 * it. A test fills the world through add and addChannel, takes a cubit from chat or channel, and
 * lets it load; the requests travel over HTTP to handlers that compute their answers from the
 * lists kept here. Live events skip HTTP: ServerMessage::event builds one and the test emits it on
 * events(). The handlers run on the server's thread, so the lists are shared under one mutex.
 * Sends, edits and flag changes are answered but never change the stored messages.
 */
#pragma once

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/database/app_database.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/dto/message_dto.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "fake_chat_server.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "features/chat/chat_cubit.h"
#include "server_records.h"
#include "services/file_picker/file_picker_service.h"
#include "services/real_time/multi_polling_service.h"
#include "test_environment.h"

// The signed-in user of the tests' organization.
constexpr qint64 kMe = 1;

// A message as the server keeps it: by default a channel message of channel 5, topic
// "general", from user 11, read.
struct ServerMessage {
    // The id also decides the time and, without content of its own, the text, so a higher id is a
    // later message.
    qint64 id = 0;
    qint64 senderId = 11;
    std::optional<qint64> streamId = 5;  // none: a direct message
    QString subject = QStringLiteral("general");
    QString channelName;       // "": "channel <id>"
    // A message sent by 7 to kMe lists both 1 and 7; the "dm" narrow compares this whole set.
    QList<qint64> recipients;  // direct messages: every member, sender included
    QStringList flags = {QStringLiteral("read")};
    QString content;  // "": "<p>m<id></p>"
    QJsonArray reactions;

    // A plain ServerMessage is a channel message, so the channel and the topic have to be taken
    // away again here.
    static ServerMessage direct(qint64 id, qint64 sender, QList<qint64> members) {
        ServerMessage message;
        message.id = id;
        message.senderId = sender;
        message.streamId.reset();
        message.subject.clear();
        message.recipients = std::move(members);
        return message;
    }
    // The sender stays 11 and the message stays read; a test that needs an unread message clears
    // the flags itself.
    static ServerMessage channel(qint64 id, qint64 stream, const QString& topic) {
        ServerMessage message;
        message.id = id;
        message.streamId = stream;
        message.subject = topic;
        return message;
    }

    // Builds the record as the server would send it, both for pages and, through entity, for live
    // events.
    QJsonObject json() const {
        // display_recipient has two shapes: the channel's name as a string, or an array of people
        // for a direct message.
        QJsonValue recipient;
        qint64 recipientId = 0;
        if (streamId) {
            recipient =
                channelName.isEmpty() ? QStringLiteral("channel %1").arg(*streamId) : channelName;
            // Channel 5 gets recipient id 1005. A direct message gets the sum of its members' ids,
            // 1 + 7 = 8 for instance, which does not depend on their order.
            recipientId = 1000 + *streamId;
        } else {
            QJsonArray people;
            for (qint64 person : recipients) {
                people.append(QJsonObject{{"id", person},
                                          {"email", QStringLiteral("u%1@example.com").arg(person)},
                                          {"full_name", QStringLiteral("User %1").arg(person)},
                                          {"is_mirror_dummy", false}});
                recipientId += person;
            }
            recipient = people;
        }
        QJsonObject object{
            {"id", id},
            {"is_me_message", false},
            {"avatar_url", QJsonValue::Null},
            {"content", content.isEmpty() ? QStringLiteral("<p>m%1</p>").arg(id) : content},
            {"sender_id", senderId},
            {"sender_full_name", QStringLiteral("User %1").arg(senderId)},
            {"sender_email", QStringLiteral("u%1@example.com").arg(senderId)},
            {"display_recipient", recipient},
            {"type", streamId ? "stream" : "private"},
            {"subject", subject},
            {"timestamp", 1700000000 + id},
            {"reactions", reactions},
            {"recipient_id", recipientId},
            {"flags", QJsonArray::fromStringList(flags)}};
        // A direct message has no stream_id key at all, rather than a null or zero one.
        if (streamId) object.insert("stream_id", *streamId);
        return object;
    }

    // Goes through JSON text and the real DTO instead of filling the entity by hand, so a live
    // message is the same as the one a page would bring.
    MessageEntity entity() const {
        const QByteArray text = QJsonDocument(json()).toJson(QJsonDocument::Compact);
        const JsonDocument document = JsonDocument::parse(text);
        return MessageDto::fromJson(document.root()).toEntity();
    }

    // The event that brings it live, for the organization given.
    MessageEventEntity event(qint64 organizationId) const {
        // The flags are given twice, inside the message's JSON and on the event itself, and both
        // come from the same list so that they cannot disagree.
        MessageEventEntity event;
        event.organizationId = organizationId;
        event.type = EventType::message;
        event.message = entity();
        event.flags = flags;
        return event;
    }
};

// The conversation holders over the real road: use cases, repositories, REST clients and HTTP
// over loopback to a fake server that keeps messages, users, channels and subscribers and
// answers pages by narrow and anchor as the server does. The hub has no connections: tests put
// events on its signals, where its connections would.
struct ConversationWorld {
    // The order of the members matters: the database's path needs dir and the organizations need
    // the database. Destruction runs the other way round, so the world lets go of the database
    // before the directory is removed.
    TestEnvironment env;
    FakeChatServer server;
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> organizations = std::make_shared<OrganizationsDao>(database);
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<MessagesRepositoryImpl> messagesRepository;
    std::shared_ptr<UsersRepositoryImpl> users;
    std::shared_ptr<MultiPollingService> hub;
    qint64 organizationId = 0;
    qint64 otherOrganizationId = 0;

    // The server's state; its handlers run on the server's thread.
    mutable std::mutex mutex;
    // Kept in ascending order of id, which page relies on when it cuts its slices and picks the
    // newest. add keeps that order; anything that writes here directly has to keep it too, and
    // hold the mutex.
    QList<ServerMessage> messages;
    QJsonArray serverUsers;
    // An entry here is what makes a channel known to the channel request. The name inside a
    // message comes from ServerMessage::channelName instead, so the two have to be set alike where
    // a test compares them.
    QHash<qint64, QString> channelNames;
    // A channel without an entry has its members request fail; an empty array is an answer with no
    // members.
    QHash<qint64, QJsonArray> subscribers;
    // The subscriber count a channel's answer gives, by channel id: without an entry the number
    // of its subscribers; an entry of none leaves the count out, as older servers do.
    QHash<qint64, std::optional<qint64>> subscriberCounts;
    // How long a page request waits, by its narrow's text.
    std::function<int(const QString& narrow)> pageDelay;
    // Set to 2, the first two requests get error 500 and the third succeeds.
    int failFlagRequests = 0;  // so many mark-read requests fail first

    // Builds the stack from the bottom up: organizations in the database, the HTTP client on the
    // fake server, the repositories on that client, then the hub and the routes.
    ConversationWorld() {
        env.selectServer(server.baseUrl());
        organizationId = test_support::await(organizations->insertOrganization(
            QStringLiteral("Org"), QStringLiteral("/icon.png"), server.baseUrl(), {}));
        // A second organization lets a test send events that do not belong to the selected one.
        otherOrganizationId = test_support::await(
            organizations->insertOrganization(QStringLiteral("Other"), QStringLiteral("/icon.png"),
                                              QStringLiteral("http://127.0.0.1:9"), {}));
        // The id is handed out by the database, so the selection can only follow the insert. It is
        // global state, which the destructor takes back.
        AppConstants::selectedOrganizationId = organizationId;
        HttpClientOptions options;
        // The prefix is part of the base address, so the paths that the clients add to it match
        // the full paths registered in serve.
        options.baseUrl = server.baseUrl() + "/api/v1";
        http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        messagesRepository = std::make_shared<MessagesRepositoryImpl>(
            std::make_shared<MessagesDataSourceImpl>(http),
            std::make_shared<UsersRemoteDataSourceImpl>(http),
            std::make_shared<OrganizationsLocalDataSource>(organizations));
        users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        // Everything the hub would need for connections is null; the RealTimeService alone is
        // real, and it is the one events() hands out.
        hub = std::make_shared<MultiPollingService>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr,
                                                    std::make_shared<RealTimeService>());
        // The ids include 11, the default sender, and the names and addresses follow the pattern
        // that ServerMessage::json uses, so a user looked up and a message's sender agree.
        for (qint64 id : {kMe, qint64(7), qint64(8), qint64(9), qint64(11)})
            serverUsers.append(serverUser(id, QStringLiteral("User %1").arg(id),
                                          QStringLiteral("u%1@example.com").arg(id)));
        serve();
    }

    // Without this the selected organization would leak into the next test, where the id belongs
    // to a different database.
    ~ConversationWorld() { AppConstants::selectedOrganizationId.reset(); }

    // The pointer is borrowed from the hub and must not be deleted or kept beyond the world.
    RealTimeService* events() const { return hub->events().get(); }

    // Each call makes a new cubit on the same hub and repositories, so several conversations can
    // be open side by side and hear the same events. Without an argument there is no file picker,
    // so a test that picks files has to pass one.
    std::unique_ptr<ChatCubit> chat(std::shared_ptr<FilePickerService> picker = nullptr) const {
        return std::make_unique<ChatCubit>(ChatCubit::Dependencies{
            hub, std::make_shared<GetMessagesUseCase>(messagesRepository),
            std::make_shared<SendMessageUseCase>(messagesRepository),
            std::make_shared<UpdateMessagesFlagsUseCase>(messagesRepository),
            std::make_shared<GetUserByIdUseCase>(users),
            std::make_shared<GetUserPresenceUseCase>(users),
            std::make_shared<UploadFileUseCase>(messagesRepository),
            std::make_shared<UpdateMessageUseCase>(messagesRepository),
            std::make_shared<GetUsersUseCase>(users), std::move(picker)});
    }

    // The dependencies are filled by position, and their order differs from the one in chat: here
    // the flags use case comes before the send use case.
    std::unique_ptr<ChannelChatCubit> channel(
        std::shared_ptr<FilePickerService> picker = nullptr) const {
        return std::make_unique<ChannelChatCubit>(ChannelChatCubit::Dependencies{
            hub, std::make_shared<GetMessagesUseCase>(messagesRepository),
            std::make_shared<UpdateMessagesFlagsUseCase>(messagesRepository),
            std::make_shared<SendMessageUseCase>(messagesRepository),
            std::make_shared<GetChannelByIdUseCase>(users),
            std::make_shared<GetTopicsUseCase>(users),
            std::make_shared<UploadFileUseCase>(messagesRepository),
            std::make_shared<UpdateMessageUseCase>(messagesRepository),
            std::make_shared<GetUsersUseCase>(users),
            std::make_shared<GetChannelMembersUseCase>(users), std::move(picker)});
    }

    // Messages may be added in any order, and also while requests are running: the lock keeps a
    // page from being computed from a half-sorted list.
    void add(const ServerMessage& message) {
        std::lock_guard lock(mutex);
        messages.append(message);
        std::sort(messages.begin(), messages.end(),
                  [](const auto& a, const auto& b) { return a.id < b.id; });
    }
    // Fills both maps, so afterwards the channel's own request and its members request succeed. A
    // second call with the same id replaces the name and the members.
    void addChannel(qint64 id, const QString& name, QJsonArray members) {
        std::lock_guard lock(mutex);
        channelNames.insert(id, name);
        subscribers.insert(id, std::move(members));
    }

    // The messages requests so far, as "anchor/before/after/include/narrow".
    QStringList pageRequests() const {
        // An anchor of 40 with 25 before, none after and the anchor included reads "40/25/0/true/"
        // followed by the narrow's JSON. Lookups by message_ids use the same path, so they are
        // listed too.
        QStringList pages;
        for (const RecordedRequest& r : server.requests()) {
            if (r.path != QLatin1String("/api/v1/messages") || r.method != QLatin1String("GET"))
                continue;
            pages.append(QStringList{r.queryValue("anchor"), r.queryValue("num_before"),
                                     r.queryValue("num_after"), r.queryValue("include_anchor"),
                                     r.queryValue("narrow")}
                             .join(QLatin1Char('/')));
        }
        return pages;
    }
    // Method and path must match exactly; the result keeps the order of the server's record, so
    // index 0 is the first such request.
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : server.requests())
            if (r.method == method && r.path == path) found.append(r);
        return found;
    }

private:
    // A message has to pass every term, so an empty narrow lets all messages through. An operator
    // not handled below is ignored and does not exclude anything.
    static bool matches(const ServerMessage& message, const QJsonArray& narrow) {
        for (const QJsonValue& term : narrow) {
            const QString op = term[QStringLiteral("operator")].toString();
            const QJsonValue operand = term[QStringLiteral("operand")];
            if (op == QLatin1String("is") && operand.toString() == QLatin1String("unread") &&
                message.flags.contains(QStringLiteral("read")))
                return false;
            // "is starred", "is mentioned": the flag.
            if (op == QLatin1String("is") && operand.toString() != QLatin1String("unread") &&
                !message.flags.contains(operand.toString()))
                return false;
            if (op == QLatin1String("has") && operand.toString() == QLatin1String("reaction") &&
                message.reactions.isEmpty())
                return false;
            if (op == QLatin1String("sender") && message.senderId != operand.toInteger())
                return false;
            // A direct message has no stream id, and an empty optional differs from any number, so
            // it fails this term without a check of its own.
            if (op == QLatin1String("channel") && message.streamId != qint64(operand.toDouble()))
                return false;
            if (op == QLatin1String("topic") &&
                message.subject.compare(operand.toString(), Qt::CaseInsensitive) != 0)
                return false;
            if (op == QLatin1String("dm")) {
                if (message.streamId) return false;
                // The operand may name the others with or without the signed-in user, since kMe is
                // always put in: [7] and [1,7] both mean the set {1, 7}. The sets must be equal,
                // so a group of 1, 7 and 8 does not match.
                QSet<qint64> wanted{kMe};
                for (const QJsonValue& id : operand.toArray()) wanted.insert(id.toInteger());
                const QSet<qint64> members(message.recipients.cbegin(), message.recipients.cend());
                if (members != wanted) return false;
            }
        }
        return true;
    }

    // Answers a page request in four steps: resolve the anchor to an id, split the matching
    // messages around it, note whether either end was reached, then cut to the numbers asked for.
    FakeResponse page(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        // Messages by id come in id order, without the range flags.
        if (const QString ids = request.queryValue("message_ids"); !ids.isEmpty()) {
            // Ids that are not stored are simply left out of the answer.
            QSet<qint64> wanted;
            for (const QJsonValue& id : QJsonDocument::fromJson(ids.toUtf8()).array())
                wanted.insert(id.toInteger());
            QJsonArray listed;
            for (const ServerMessage& message : std::as_const(messages))
                if (wanted.contains(message.id)) listed.append(message.json());
            return FakeResponse::success({{"messages", listed}});
        }
        const QString narrowText = request.queryValue("narrow");
        // A missing or unreadable narrow becomes an empty array and so means all messages.
        const QJsonArray narrow = QJsonDocument::fromJson(narrowText.toUtf8()).array();
        // "first_unread": the oldest unread message of the narrow; the newest without one.
        const QString anchorText = request.queryValue("anchor");
        // Text that is no number gives 0. For "newest" and "first_unread" the value is replaced
        // below; with any other word the page starts from the oldest message.
        qint64 anchor = anchorText.toLongLong();
        bool newest = anchorText == QLatin1String("newest");
        if (anchorText == QLatin1String("first_unread")) {
            // Starting from the largest number lets std::min find the lowest unread id; if the
            // value is still there afterwards, nothing was unread.
            anchor = std::numeric_limits<qint64>::max();
            for (const ServerMessage& message : std::as_const(messages))
                if (matches(message, narrow) && !message.flags.contains(QStringLiteral("read")))
                    anchor = std::min(anchor, message.id);
            newest = anchor == std::numeric_limits<qint64>::max();
        }
        // With the anchor at the maximum, all matching messages fall into the older part, from
        // which the newest is then taken.
        if (newest) anchor = std::numeric_limits<qint64>::max();
        const bool include = request.queryValue("include_anchor") == QLatin1String("true");
        const qint64 before = request.queryValue("num_before").toLongLong();
        const qint64 after = request.queryValue("num_after").toLongLong();
        // "newest" is the newest message itself; an id counts apart from before and after.
        QList<const ServerMessage*> older;
        // The three lists point into messages, which holds good because the lock is kept until the
        // answer is built and the loop over a const list does not detach it.
        QList<const ServerMessage*> at;
        QList<const ServerMessage*> newer;
        for (const ServerMessage& message : std::as_const(messages)) {
            if (!matches(message, narrow)) continue;
            if (message.id < anchor) older.append(&message);
            if (message.id == anchor) at.append(&message);
            if (message.id > anchor) newer.append(&message);
        }
        // With ids 1 to 5, "newest" and 2 before, older first holds all five; 5 moves to the
        // anchor's place, so the page is 3, 4, 5 and not just 4, 5.
        if (newest && !older.isEmpty()) at.append(older.takeLast());
        // Read before the anchor may be dropped below, so the answer names the newest id even when
        // the message itself is not included.
        const qint64 anchored = newest ? (at.isEmpty() ? 0 : at.first()->id) : anchor;
        if (!include) at.clear();
        // Both ends have to be judged before the cut. In the example four older messages against 2
        // asked for means the oldest was not reached; after the cut the sizes would always fit.
        const bool foundOldest = older.size() <= before;
        const bool foundNewest = newer.size() <= after;
        // Keeps the last ones, those nearest to the anchor: of 4 with 2 asked for, the cut starts
        // at index 2. The lower bound of 0 covers requests for more than there are.
        older = older.mid(std::max<qsizetype>(0, older.size() - before));
        newer = newer.mid(0, after);
        QJsonArray list;
        // Older, anchor, newer: each part is ascending, so the whole page is too.
        for (const auto* part : {&older, &at, &newer})
            for (const ServerMessage* message : *part) list.append(message->json());
        FakeResponse response = FakeResponse::success({{"messages", list},
                                                       {"found_oldest", foundOldest},
                                                       {"found_newest", foundNewest},
                                                       {"found_anchor", true},
                                                       {"history_limited", false},
                                                       {"anchor", anchored}});
        // The answer is already complete, so a message added during the delay is not in it.
        // pageDelay is called with the mutex held and must not call add or lock it again. Choosing
        // by narrow lets one conversation answer later than another.
        if (pageDelay) response.delayMs = pageDelay(narrowText);
        return response;
    }

    // The handlers capture this, so the world must stay where it is; its mutex already rules out
    // copying and moving.
    void serve() {
        server.on("GET", "/api/v1/messages",
                  [this](const RecordedRequest& request) { return page(request); });
        // The stored flags are left alone: a message marked read here still comes back unread in a
        // later page.
        server.on("POST", "/api/v1/messages/flags", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            if (failFlagRequests > 0) {
                --failFlagRequests;
                return FakeResponse::error(500, QStringLiteral("Server down"));
            }
            return FakeResponse::success({{"messages", QJsonArray{}}});
        });
        // Every sent message gets id 999 and none is stored, so a test that wants to see it arrive
        // has to add it or emit its event.
        server.on("POST", "/api/v1/messages", FakeResponse::success({{"id", 999}}));
        server.onPattern("PATCH", "/api/v1/messages/[0-9]+",
                         [](const RecordedRequest&) { return FakeResponse::success(); });
        // Without user_ids the list has all users; with them, just those asked for, in the
        // server's order and not the request's.
        server.on("GET", "/api/v1/users", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const QJsonArray wanted =
                QJsonDocument::fromJson(request.queryValue("user_ids").toUtf8()).array();
            QJsonArray listed;
            for (const QJsonValue& user : std::as_const(serverUsers))
                if (wanted.isEmpty() || wanted.contains(user[QStringLiteral("user_id")]))
                    listed.append(user);
            return FakeResponse::success({{"members", listed}});
        });
        server.onPattern("GET", "/api/v1/users/[0-9]+", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            // Splitting "/api/v1/users/7" at the slashes gives an empty section 0 before "api", so
            // the id is section 4.
            const qint64 id = request.path.section('/', 4, 4).toLongLong();
            for (const QJsonValue& user : std::as_const(serverUsers))
                if (user[QStringLiteral("user_id")].toInteger() == id)
                    return FakeResponse::success({{"user", user}});
            return FakeResponse::error(400, QStringLiteral("No such user"));
        });
        // Everyone is active at the same fixed time, whichever user is asked for.
        server.onPattern("GET", "/api/v1/users/[0-9]+/presence", [](const RecordedRequest&) {
            return FakeResponse::success(
                {{"presence",
                  QJsonObject{{"aggregated", QJsonObject{{"client", "website"},
                                                         {"status", "active"},
                                                         {"timestamp", 1700000000}}}}}});
        });
        server.onPattern("GET", "/api/v1/streams/[0-9]+", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const qint64 id = request.path.section('/', 4, 4).toLongLong();
            if (!channelNames.contains(id))
                return FakeResponse::error(400, QStringLiteral("Invalid channel ID"));
            QJsonObject stream{{"stream_id", id}, {"name", channelNames.value(id)}};
            // Three cases: no entry counts the subscribers, so 3 members give 3; an entry with a
            // number wins over the real count; an entry of none leaves the field out below.
            const std::optional<qint64> count =
                subscriberCounts.contains(id) ? subscriberCounts.value(id)
                                              : std::optional<qint64>(subscribers.value(id).size());
            if (count) stream.insert(QStringLiteral("subscriber_count"), *count);
            return FakeResponse::success({{"stream", stream}});
        });
        server.onPattern("GET", "/api/v1/streams/[0-9]+/members",
                         [this](const RecordedRequest& request) {
                             std::lock_guard lock(mutex);
                             const qint64 id = request.path.section('/', 4, 4).toLongLong();
                             // To make the members fail while the channel itself is found, a test
                             // fills channelNames and leaves subscribers without the id.
                             if (!subscribers.contains(id))
                                 return FakeResponse::error(500, QStringLiteral("down"));
                             return FakeResponse::success({{"subscribers", subscribers.value(id)}});
                         });
    }
};

// The ids of the loaded messages, oldest first.
inline QList<qint64> loadedIds(const ConversationState& state) {
    // The ids keep the order in which the state holds its messages, so a comparison with range
    // also checks the sorting.
    QList<qint64> ids;
    for (const MessageEntity& message : state.messages) ids.append(message.id);
    return ids;
}

// The model's rows, newest first, as ids.
inline QList<qint64> rowIds(const ConversationMessagesModel& model) {
    QList<qint64> ids;
    // Reads through the model's own interface, as a view would, so wrong row counts or roles show
    // up as well. The ids are read as doubles, which are exact for whole numbers up to 2^53.
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(
            qint64(model.data(model.index(row), ConversationMessagesModel::IdRole).toDouble()));
    return ids;
}

// Both ends are included: range(3, 5) is 3, 4, 5. With from greater than to the list is empty.
inline QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> ids;
    for (qint64 id = from; id <= to; ++id) ids.append(id);
    return ids;
}

// Lets a ServerMessage be held in a QVariant, which a column of a data-driven test needs. The
// macro has to stand outside any namespace, after the full type.
Q_DECLARE_METATYPE(ServerMessage)
