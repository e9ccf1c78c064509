/*
 * Drives a DraftsCubit through its use cases, repository, data source and HTTP client against a
 * local fake server, and checks both the state it keeps and the requests it sends. Each test
 * builds its own World, which selects organization 1 in a process-wide setting; its load() fills
 * the list and empties the request log, so later counts start at zero. Timing tests hold an answer
 * back, wait until heldCount() shows that the request has arrived, inspect or change the state,
 * then release the answer and await the task. QTest runs a test once for each row of its _data
 * slot.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "data/drafts/data_sources/drafts_remote_data_source_impl.h"
#include "data/drafts/repositories/drafts_repository_impl.h"
#include "fake_chat_server.h"
#include "features/drafts/drafts_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
constexpr qint64 kOrganization = 1;
constexpr qint64 kOtherOrganization = 2;
// The own user's id. Draft 6 is the one saved draft that lists it among its recipients, so it
// covers matching with the own id on the draft's side.
constexpr qint64 kSelf = 42;

// One draft in the server's JSON form: `to` holds user ids for "private" and a channel id for
// "stream". The timestamp is the same throughout, so it can't tell two drafts apart.
QJsonObject draft(qint64 id, const char* type, const QJsonArray& to, const char* topic,
                  const char* content) {
    return {{"id", id},       {"type", type},       {"to", to},
            {"topic", topic}, {"content", content}, {"timestamp", 1595479019}};
}

// The count is taken from the array itself, so both fields of the answer agree whatever list a
// test passes.
FakeResponse draftList(const QJsonArray& drafts) {
    return FakeResponse::success({{"count", drafts.size()}, {"drafts", drafts}});
}

// Direct drafts with and without the own id, two topics of one channel.
QJsonArray savedDrafts() {
    // The order matters: tests replace after[0] and after[1] to change drafts 1 and 2, and a
    // channel lookup without a topic expects draft 2 because it stands before draft 3.
    return {draft(1, "private", {7, 3}, "", "to three and seven"),
            draft(2, "stream", {5}, "alpha", "first of channel 5"),
            draft(3, "stream", {5}, "beta", "second of channel 5"),
            draft(4, "private", {9}, "", "to nine"),
            draft(6, "private", {kSelf, 11}, "", "to eleven, own id kept")};
}

// Takes the response by value and returns it marked, so any answer can be wrapped in place. The
// server then keeps it back until releaseHeld(), which leaves the test time to look at the state
// in between.
FakeResponse held(FakeResponse response) {
    response.held = true;
    return response;
}

// Turns ids into a list of doubles, the form in which the tests hand user ids to leaveChat() and
// chatDraftText(). A double holds whole numbers exactly up to 2^53, far above the ids used here.
QVariantList variantIds(const QList<qint64>& ids) {
    QVariantList values;
    for (const qint64 id : ids) values.append(double(id));
    return values;
}

// The drafts state holder of organization 1 over the real road to a fake server that answers
// every write with success and every load with the list it was given last.
struct World {
    // Declared first and so destroyed last among the members: the server is still there while the
    // destructor waits for running requests.
    FakeChatServer server;
    std::unique_ptr<DraftsCubit> drafts;
    // Read by this initializer before the constructor's body overwrites the setting, so the
    // destructor can put back what was selected before the test.
    std::optional<qint64> previousOrganization = AppConstants::selectedOrganizationId;
    // Work still running keeps it: the world ends once that work is over.
    std::weak_ptr<HttpClient> client;

    World() {
        // Has to come before any load, because the cubit ties the list it loads to the
        // organization selected at that time.
        AppConstants::selectedOrganizationId = kOrganization;
        HttpClientOptions options;
        options.baseUrl = server.baseUrl() + "/api/v1";
        auto http = std::make_shared<HttpClient>(std::move(options));
        // The weak reference is taken before `http` is moved into the data source; afterwards the
        // local pointer is empty and would give nothing to watch.
        client = http;
        // One repository is shared by all four use cases, so their requests go through the same
        // client and the same fake server.
        auto repository = std::make_shared<DraftsRepositoryImpl>(
            std::make_shared<DraftsRemoteDataSourceImpl>(std::move(http)));
        drafts = std::make_unique<DraftsCubit>(std::make_shared<CreateDraftsUseCase>(repository),
                                               std::make_shared<GetDraftsUseCase>(repository),
                                               std::make_shared<DeleteDraftUseCase>(repository),
                                               std::make_shared<EditDraftUseCase>(repository));
        // A created draft gets id 10, which no saved draft has. Finding 10 in the list therefore
        // proves that it came from this answer and not from a load.
        server.on("POST", "/api/v1/drafts", FakeResponse::success({{"ids", QJsonArray{10}}}));
        const auto ok = [](const RecordedRequest&) { return FakeResponse::success(); };
        // The pattern covers any numeric draft id, so a write aimed at the wrong draft is still
        // answered and recorded, and the test's check of the path can then report it.
        server.onPattern("PATCH", "/api/v1/drafts/[0-9]+", ok);
        server.onPattern("DELETE", "/api/v1/drafts/[0-9]+", ok);
    }
    ~World() {
        // Dropping the cubit first lets go of its hold on the client; what still runs keeps the
        // client alive. The wait runs the event loop until that work ends, or for ten seconds at
        // most, and only then is the organization restored, so late work doesn't see the setting
        // change under it.
        drafts.reset();
        (void)QTest::qWaitFor([this] { return client.expired(); }, 10000);
        AppConstants::selectedOrganizationId = previousOrganization;
    }

    // Loads the list and forgets the load's request.
    void load(const QJsonArray& list) {
        server.on("GET", "/api/v1/drafts", draftList(list));
        // Waits for the answer, so the list is in the state before the log is emptied. Clearing
        // earlier would let this GET count among the test's own requests.
        await(drafts->getDrafts());
        server.clearRequests();
    }

    // Every request but the loads.
    QList<RecordedRequest> writes() const {
        // Collects copies in the order of arrival, so first() is the earliest write and the list
        // stays valid when more requests come in.
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server.requests())
            if (request.method != QLatin1String("GET")) found.append(request);
        return found;
    }

    // A load sent after whatever ran before it: anything that went out earlier has arrived.
    void barrier() { await(drafts->getDrafts()); }

    // Reduces a lookup to the id of the draft found, which makes a row's expected value a plain
    // number. The own id is passed each time, so a chat matches with or without it.
    std::optional<qint64> foundId(std::optional<qint64> channelId, std::optional<QString> topic,
                                  std::optional<QList<qint64>> userIds) const {
        const auto found = drafts->getDraftForChat(channelId, topic, userIds, kSelf);
        return found ? found->id : std::nullopt;
    }

    QString contentOf(qint64 id) const {
        for (const DraftEntity& d : drafts->state().drafts)
            if (d.id == id) return d.content;
        return QStringLiteral("<none>");
    }
};

// Compares JSON by value: key order and spacing in the text play no part. Text that isn't an
// array, unparsable text included, comes out as an object, which is empty if nothing could be
// read.
QJsonValue parsed(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Starts one operation and hands back its task without awaiting it, so the caller can act while
// the request is under way. Edit and delete aim at draft 1; any other name falls through to a
// save.
QCoro::Task<> start(DraftsCubit& drafts, const QString& operation) {
    if (operation == QLatin1String("edit")) return drafts.editDraft(1, QStringLiteral("new"));
    if (operation == QLatin1String("delete")) return drafts.deleteDraft(1);
    CreateDraftsRequestEntity request;
    // Topic "gamma" has no saved draft in channel 5. With "alpha" or "beta" the save would find an
    // existing draft and send nothing, and a test waiting for a held request would time out.
    request.drafts.append(DraftEntity{std::nullopt, DraftType::stream, {5}, "gamma", "hi"});
    return drafts.saveDraft(std::move(request));
}
}  // namespace

using OptionalIds = std::optional<QList<qint64>>;
// QTest::addColumn() accepts only types declared to Qt's meta-type system, so each optional used
// as a column is declared here, at global scope.
Q_DECLARE_METATYPE(OptionalIds)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

class DraftsCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which loaded draft a conversation finds: a direct chat by its members as a set, with or
    // without the own id on either side; a channel by its first draft or, with a topic, by that
    // topic exactly; users, when given, decide alone.
    void lookups_data() {
        QTest::addColumn<std::optional<qint64>>("channelId");
        QTest::addColumn<std::optional<QString>>("topic");
        QTest::addColumn<OptionalIds>("userIds");
        QTest::addColumn<std::optional<qint64>>("expected");
        // Typed empty values are needed because QTest checks every streamed value against its
        // column's type; a bare std::nullopt has a type of its own.
        const std::optional<qint64> none;
        const std::optional<QString> noTopic;
        const OptionalIds noUsers;
        const auto users = [](QList<qint64> ids) { return OptionalIds(std::move(ids)); };
        const auto id = [](qint64 value) { return std::optional<qint64>(value); };
        const auto topic = [](const char* name) { return std::optional<QString>(name); };

        QTest::newRow("users in order") << none << noTopic << users({3, 7}) << id(1);
        QTest::newRow("users reversed") << none << noTopic << users({7, 3}) << id(1);
        QTest::newRow("users with the own id") << none << noTopic << users({kSelf, 7, 3}) << id(1);
        // Draft 6 is stored for 42 and 11. Asking for 11 alone finds it, since the own id 42 is
        // left out of the comparison on both sides.
        QTest::newRow("draft keeps the own id") << none << noTopic << users({11}) << id(6);
        QTest::newRow("both with the own id") << none << noTopic << users({11, kSelf}) << id(6);
        // Sets have to be equal: 3, 7 and 9 share two members with draft 1, and the next row's
        // single 3 is part of it, yet neither finds it.
        QTest::newRow("one more user") << none << noTopic << users({3, 7, 9}) << none;
        QTest::newRow("one user fewer") << none << noTopic << users({3}) << none;
        // Channel 5 and user 5 are different things. Drafts 2 and 3 hold a 5 in `to` as well, but
        // they are stream drafts, so a lookup by users must pass them over.
        QTest::newRow("users whose ids are a channel's") << none << noTopic << users({5}) << none;
        QTest::newRow("channel, no topic: its first draft") << id(5) << noTopic << noUsers << id(2);
        QTest::newRow("channel and topic") << id(5) << topic("beta") << noUsers << id(3);
        QTest::newRow("topic in other case") << id(5) << topic("Alpha") << noUsers << none;
        QTest::newRow("topic of no draft") << id(5) << topic("gamma") << noUsers << none;
        // The reverse mix-up: draft 4 is a direct draft to user 9, and asking for channel 9 must
        // not find it.
        QTest::newRow("channel whose id is a user's") << id(9) << noTopic << noUsers << none;
        // Channel 5 alone would give draft 2. With users 9 given too, the result is draft 4; the
        // next row shows that users without a draft don't fall back on the channel.
        QTest::newRow("users decide over the channel") << id(5) << noTopic << users({9}) << id(4);
        QTest::newRow("unknown users, known channel") << id(5) << noTopic << users({8}) << none;
        QTest::newRow("nothing asked") << none << noTopic << noUsers << none;
    }
    void lookups() {
        QFETCH(std::optional<qint64>, channelId);
        QFETCH(std::optional<QString>, topic);
        QFETCH(OptionalIds, userIds);
        QFETCH(std::optional<qint64>, expected);
        World world;
        world.load(savedDrafts());
        QCOMPARE(world.foundId(channelId, topic, userIds), expected);
        // Lookups are answered from the loaded list. load() emptied the log, so a single request
        // here would mean that the lookup went to the server.
        QCOMPARE(world.server.requestCount(), 0);
    }

    // What the conversation screens read: the text of the chat's draft, "" without one; a
    // channel without a topic has no draft text of its own.
    void draftTexts() {
        World world;
        world.load(savedDrafts());
        QCOMPARE(world.drafts->chatDraftText({7.0, 3.0}, kSelf),
                 QStringLiteral("to three and seven"));
        QCOMPARE(world.drafts->chatDraftText({11.0}, kSelf),
                 QStringLiteral("to eleven, own id kept"));
        QCOMPARE(world.drafts->chatDraftText({8.0}, kSelf), QString());
        QCOMPARE(world.drafts->topicDraftText(5, "beta"), QStringLiteral("second of channel 5"));
        // An empty topic must not be treated as a missing one: getDraftForChat() without a topic
        // finds the channel's first draft, and its text would then show up in the wrong place.
        QCOMPARE(world.drafts->topicDraftText(5, ""), QString());
    }

    // A chat that already has a loaded draft gets no second one, whatever the text; any other
    // is created and the list loaded again.
    void saveDraftOnlyForChatsWithout_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<qint64>>("to");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("sent");
        // The type travels through the table as an int, for which QTest needs no extra
        // declaration, and is cast back to DraftType in the test.
        const int direct = int(DraftType::private_);
        const int channel = int(DraftType::stream);
        QTest::newRow("direct chat with a draft") << direct << QList<qint64>{3, 7} << "" << false;
        QTest::newRow("topic with a draft") << channel << QList<qint64>{5} << "alpha" << false;
        // User 3 is in draft 1 and user 9 in draft 4, but no draft has exactly these two, so the
        // chat counts as one without a draft.
        QTest::newRow("direct chat without") << direct << QList<qint64>{3, 9} << "" << true;
        QTest::newRow("other topic of the channel")
            << channel << QList<qint64>{5} << "gamma" << true;
    }
    void saveDraftOnlyForChatsWithout() {
        QFETCH(int, type);
        QFETCH(QList<qint64>, to);
        QFETCH(QString, topic);
        QFETCH(bool, sent);
        World world;
        world.load(savedDrafts());
        CreateDraftsRequestEntity request;
        // No id yet, since the server assigns it. The text differs from every saved draft, so a
        // save that is held back was held back because of the chat and not because of equal text.
        request.drafts.append(DraftEntity{std::nullopt, DraftType(type), to, topic, "other text"});
        await(world.drafts->saveDraft(request));
        QCOMPARE(world.writes().size(), sent ? 1 : 0);
        // A created draft comes back with the server's list.
        QCOMPARE(world.server.requestCount(), sent ? 2 : 0);
        if (!sent) return;
        QCOMPARE(world.writes().first().method, QStringLiteral("POST"));
        // Together with the count of two, this fixes the order: first the POST, then the GET that
        // reloads the list.
        QCOMPARE(world.server.lastRequest().method, QStringLiteral("GET"));
    }

    // A created draft is listed with the server's id as soon as the server answers: a
    // conversation opened again before the list comes back finds it, and leaving it edits that
    // draft rather than creating a second one.
    void createdDraftIsFoundBeforeTheListReloads() {
        World world;
        world.load(savedDrafts());
        // Only the reload is held; the POST is still answered at once. The held list is the old
        // one, without draft 10, so it can't be the source of what is found below.
        world.server.on("GET", "/api/v1/drafts", held(draftList(savedDrafts())));
        CreateDraftsRequestEntity request;
        request.drafts.append(DraftEntity{std::nullopt, DraftType::private_, {9, 3}, "", "soon"});
        QCoro::Task<> saving = world.drafts->saveDraft(request);
        // A held request here can only be the GET, which goes out after the POST was answered.
        // From this point the created draft must be in the state.
        QTRY_COMPARE(world.server.heldCount(), 1);
        // Saved for 9 and 3, looked up as 3 and 9: the draft added locally follows the same
        // order-free matching as the loaded ones.
        QCOMPARE(world.foundId({}, {}, QList<qint64>{3, 9}), std::optional<qint64>(10));
        QCOMPARE(world.contentOf(10), QStringLiteral("soon"));
        // The second save finds draft 10 and ends without a request. It also returns while the
        // list is still held, so it doesn't wait for the reload.
        await(world.drafts->saveDraft(request));
        QCOMPARE(world.writes().size(), 1);
        // Lets the first save finish while the world is still alive; its task is awaited before
        // the test ends.
        world.server.releaseHeld();
        await(std::move(saving));
    }

    // The same text sends nothing; an emptied text deletes the draft; any other text, spaces
    // too, replaces it as it is and the list is loaded again.
    void editDraft_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("same text") << "first of channel 5"
                                   << ""
                                   << "first of channel 5";
        QTest::newRow("emptied") << ""
                                 << "DELETE"
                                 << "<none>";
        // Three spaces are not an empty text: they are neither trimmed nor taken as a wish to
        // delete, so the draft is patched with them.
        QTest::newRow("spaces") << "   "
                                << "PATCH"
                                << "   ";
        QTest::newRow("new text") << "later"
                                  << "PATCH"
                                  << "later";
    }
    void editDraft() {
        QFETCH(QString, text);
        QFETCH(QString, method);
        QFETCH(QString, remaining);
        World world;
        world.load(savedDrafts());
        // The server's list after the change.
        QJsonArray after = savedDrafts();
        after[1] = draft(2, "stream", {5}, "alpha", text.toUtf8().constData());
        world.server.on("GET", "/api/v1/drafts", draftList(after));

        await(world.drafts->editDraft(2, text));
        const QList<RecordedRequest> writes = world.writes();
        QCOMPARE(writes.size(), method.isEmpty() ? 0 : 1);
        QCOMPARE(world.contentOf(2), remaining);
        QCOMPARE(world.drafts->state().pendingDraftId, std::nullopt);
        if (method.isEmpty()) return;
        QCOMPARE(writes.first().method, method);
        QCOMPARE(writes.first().path, QStringLiteral("/api/v1/drafts/2"));
        // The remaining checks concern the form body and the reload that follows a replacement; a
        // deletion has neither in this test.
        if (method != QLatin1String("PATCH")) return;
        // The request carries the whole draft, not only the new text: type, recipients and topic
        // have to come from the loaded draft, as editDraft() was given just the id and the text.
        const QJsonObject expected{
            {"type", "stream"}, {"to", QJsonArray{5}}, {"topic", "alpha"}, {"content", text}};
        QCOMPARE(parsed(writes.first().formValue("draft")), QJsonValue(expected));
        QCOMPARE(world.server.lastRequest().method, QStringLiteral("GET"));
    }

    // While its request runs a draft is pending, and only then; a failure keeps the draft as
    // it was.
    void pendingWhileBusy_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("fails");
        QTest::newRow("edit") << "edit" << false;
        QTest::newRow("failed edit") << "edit" << true;
        QTest::newRow("delete") << "delete" << false;
        QTest::newRow("failed delete") << "delete" << true;
    }
    void pendingWhileBusy() {
        QFETCH(QString, operation);
        QFETCH(bool, fails);
        World world;
        world.load(savedDrafts());
        QJsonArray after = savedDrafts();
        // The list offered after the operation differs on purpose from what some rows expect. A
        // reload after a failed edit would show "new", and one after a delete would bring draft 1
        // back, so both would fail the checks at the end.
        after[0] = draft(1, "private", {7, 3}, "", "new");
        world.server.on("GET", "/api/v1/drafts", draftList(after));
        const FakeResponse answer =
            fails ? FakeResponse::error(500, "Internal server error") : FakeResponse::success();
        // Replaces the quick success from World for draft 1 with one that waits, as the pending id
        // can only be seen while the request is open.
        world.server.on(operation == QLatin1String("edit") ? "PATCH" : "DELETE", "/api/v1/drafts/1",
                        held(answer));

        QCoro::Task<> running = start(*world.drafts, operation);
        QTRY_COMPARE(world.server.heldCount(), 1);
        QCOMPARE(world.drafts->state().pendingDraftId, std::optional<qint64>(1));
        // The plain-number form of the same field: the id as a double while a draft is pending,
        // and -1 when none is, as checked after the release.
        QCOMPARE(world.drafts->state().pendingDraftIdValue(), 1.0);
        world.server.releaseHeld();
        await(std::move(running));

        QCOMPARE(world.drafts->state().pendingDraftId, std::nullopt);
        QCOMPARE(world.drafts->state().pendingDraftIdValue(), -1.0);
        const QString expected = fails ? QStringLiteral("to three and seven")
                                 : operation == QLatin1String("edit") ? QStringLiteral("new")
                                                                      : QStringLiteral("<none>");
        QCOMPARE(world.contentOf(1), expected);
        // Five drafts were loaded. Only a delete that succeeded leaves four; an edit replaces in
        // place, and a failed delete keeps its draft.
        QCOMPARE(world.drafts->state().drafts.size(), operation == "delete" && !fails ? 4 : 5);
    }

    // What a conversation screen leaves behind: the chat's loaded draft takes the composer's
    // text (an emptied composer deletes it), a chat without a draft gets a new one unless the
    // composer is empty, and nothing goes out once another organization is selected.
    void leaving_data() {
        QTest::addColumn<QList<qint64>>("users");  // a direct chat; else channel 5
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("organization");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("json");
        // leaveChat() and leaveTopic() take the organization as a double, so the column holds
        // doubles and the qint64 constants are converted.
        const double here = kOrganization;
        const QList<qint64> channel;
        // The chat is given as 3, 7 but the request says [7,3]: an update sends the recipients as
        // the loaded draft has them. In the next row the own id stays in for the same reason.
        QTest::newRow("chat draft updated")
            << QList<qint64>{3, 7} << ""
            << "new" << here << "PATCH"
            << "/api/v1/drafts/1"
            << "draft"
            << R"({"type":"private","to":[7,3],"topic":"","content":"new"})";
        QTest::newRow("draft with own id updated")
            << QList<qint64>{11} << ""
            << "new" << here << "PATCH"
            << "/api/v1/drafts/6"
            << "draft"
            << R"({"type":"private","to":[42,11],"topic":"","content":"new"})";
        QTest::newRow("chat draft emptied") << QList<qint64>{7, 3} << ""
                                            << "" << here << "DELETE"
                                            << "/api/v1/drafts/1"
                                            << ""
                                            << "";
        QTest::newRow("chat draft unchanged") << QList<qint64>{3, 7} << ""
                                              << "to three and seven" << here << ""
                                              << ""
                                              << ""
                                              << "";
        // A new draft has no stored recipients to copy. Users 12 and 8 go out as [8,12,42], in
        // ascending order and with the own id added.
        QTest::newRow("chat without a draft")
            << QList<qint64>{12, 8} << ""
            << "hello" << here << "POST"
            << "/api/v1/drafts"
            << "drafts"
            << R"([{"type":"private","to":[8,12,42],"topic":"","content":"hello"}])";
        QTest::newRow("chat without a draft, empty") << QList<qint64>{8} << ""
                                                     << "" << here << ""
                                                     << ""
                                                     << ""
                                                     << "";
        QTest::newRow("topic draft updated")
            << channel << "alpha"
            << "new" << here << "PATCH"
            << "/api/v1/drafts/2"
            << "draft"
            << R"({"type":"stream","to":[5],"topic":"alpha","content":"new"})";
        QTest::newRow("topic draft emptied") << channel << "beta"
                                             << "" << here << "DELETE"
                                             << "/api/v1/drafts/3"
                                             << ""
                                             << "";
        QTest::newRow("topic without a draft")
            << channel << "gamma"
            << "hi" << here << "POST"
            << "/api/v1/drafts"
            << "drafts"
            << R"([{"type":"stream","to":[5],"topic":"gamma","content":"hi"}])";
        QTest::newRow("topic without a draft, empty") << channel << "gamma"
                                                      << "" << here << ""
                                                      << ""
                                                      << ""
                                                      << "";
        // Draft 1 matches this chat and the text is new, so with organization 1 this would be a
        // PATCH. The screen belongs to organization 2 while 1 is selected, and so nothing is sent.
        QTest::newRow("chat of another organization") << QList<qint64>{3, 7} << ""
                                                      << "new" << double(kOtherOrganization) << ""
                                                      << ""
                                                      << ""
                                                      << "";
        QTest::newRow("topic of another organization") << channel << "gamma"
                                                       << "hi" << double(kOtherOrganization) << ""
                                                       << ""
                                                       << ""
                                                       << "";
        // Here -1 stands for a screen that had no organization; it equals no selected one, so the
        // text is dropped.
        QTest::newRow("chat opened without organization") << QList<qint64>{8} << ""
                                                          << "hello" << -1.0 << ""
                                                          << ""
                                                          << ""
                                                          << "";
    }
    void leaving() {
        QFETCH(QList<qint64>, users);
        QFETCH(QString, topic);
        QFETCH(QString, text);
        QFETCH(double, organization);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, json);
        World world;
        world.load(savedDrafts());

        // An empty topic marks a direct chat. Channel rows leave the users column empty and use
        // channel 5.
        if (topic.isEmpty())
            world.drafts->leaveChat(variantIds(users), kSelf, text, organization);
        else
            world.drafts->leaveTopic(5, topic, text, organization);
        // Leaving returns no task to await, so the test polls for the write. Where none is
        // expected there is nothing to poll for, and the barrier alone gives a stray request time
        // to arrive.
        if (!method.isEmpty()) QTRY_COMPARE(world.writes().size(), 1);
        world.barrier();
        const QList<RecordedRequest> writes = world.writes();
        // Counted again after the barrier, so a second write sent behind the first is noticed too.
        QCOMPARE(writes.size(), method.isEmpty() ? 0 : 1);
        if (method.isEmpty()) return;
        QCOMPARE(writes.first().method, method);
        QCOMPARE(writes.first().path, path);
        if (!field.isEmpty()) QCOMPARE(parsed(writes.first().formValue(field)), parsed(json));
    }

    // A load that was on its way when the list was cleared for another organization (or
    // reloaded) never fills it.
    void loadAnsweredAfterClearIsDropped_data() {
        QTest::addColumn<bool>("switches");
        QTest::newRow("another organization") << true;
        QTest::newRow("same organization") << false;
    }
    void loadAnsweredAfterClearIsDropped() {
        QFETCH(bool, switches);
        World world;
        world.load({draft(1, "stream", {5}, "alpha", "kept")});
        world.server.on("GET", "/api/v1/drafts", held(draftList(savedDrafts())));
        QCoro::Task<> loading = world.drafts->getDrafts();
        QTRY_COMPARE(world.server.heldCount(), 1);

        // The second row clears without switching. The late answer must be dropped there as well,
        // so comparing organizations would not be enough: the clearing itself has to make the load
        // outdated.
        if (switches) AppConstants::selectedOrganizationId = kOtherOrganization;
        world.drafts->clear();
        QCOMPARE(world.drafts->state().count(), 0);
        // The answer arriving now holds five drafts, so a count of zero afterwards means that it
        // was ignored, not that it was empty.
        world.server.releaseHeld();
        await(std::move(loading));
        QCOMPARE(world.drafts->state().count(), 0);
        QCOMPARE(world.drafts->getDraftForChat(5, std::nullopt, std::nullopt), std::nullopt);
    }

    // Work of the organization left behind ends without touching the new organization's list:
    // no reload follows it and nothing stays pending.
    void workAnsweredAfterSwitchIsDropped_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::newRow("edit") << "edit"
                              << "PATCH";
        QTest::newRow("delete") << "delete"
                                << "DELETE";
        QTest::newRow("save") << "save"
                              << "POST";
    }
    void workAnsweredAfterSwitchIsDropped() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        World world;
        world.load(savedDrafts());
        // One pattern serves all three rows: the save's path without an id and draft 1's path for
        // edit and delete. The body with id 10 gives the save a created draft that it could
        // wrongly add.
        world.server.onPattern(method, "/api/v1/drafts(/1)?", [](const RecordedRequest&) {
            return held(FakeResponse::success({{"ids", QJsonArray{10}}}));
        });
        QCoro::Task<> running = start(*world.drafts, operation);
        QTRY_COMPARE(world.server.heldCount(), 1);

        // Switched and cleared while the request is held, so the operation resumes under
        // organization 2 with an empty list.
        AppConstants::selectedOrganizationId = kOtherOrganization;
        world.drafts->clear();
        world.server.releaseHeld();
        await(std::move(running));
        // One request in total is the write itself; a reload would have made it two.
        QCOMPARE(world.server.requestCount(), 1);
        QCOMPARE(world.server.lastRequest().method, method);
        QCOMPARE(world.drafts->state().count(), 0);
        QCOMPARE(world.drafts->state().pendingDraftId, std::nullopt);
    }

    // The first load, asked for by start-up and by the chat list: those that overlap share one
    // request and each waits for its answer; once the list is loaded none asks again, until a
    // switch of organization empties it.
    void firstLoadRunsOnce() {
        World world;
        world.server.on("GET", "/api/v1/drafts", held(draftList(savedDrafts())));
        QCoro::Task<> shell = world.drafts->loadDrafts();
        QCoro::Task<> chats = world.drafts->loadDrafts();
        QTRY_COMPARE(world.server.heldCount(), 1);
        world.server.releaseHeld();
        // The second caller is awaited first. It sent no request of its own, yet the list must be
        // filled when it returns, so it has to wait for the shared answer and not return early.
        await(std::move(chats));
        QCOMPARE(world.drafts->state().count(), 5);
        await(std::move(shell));
        await(world.drafts->loadDrafts());
        QCOMPARE(world.server.requestCount(), 1);

        // A reload is not a first load: it asks.
        world.server.on("GET", "/api/v1/drafts", draftList(savedDrafts()));
        await(world.drafts->getDrafts());
        QCOMPARE(world.server.requestCount(), 2);

        AppConstants::selectedOrganizationId = kOtherOrganization;
        world.drafts->clear();
        await(world.drafts->loadDrafts());
        await(world.drafts->loadDrafts());
        // One first load, one reload and one load after the switch. The last loadDrafts() finds a
        // loaded list and adds nothing.
        QCOMPARE(world.server.requestCount(), 3);
        QCOMPARE(world.drafts->state().count(), 5);
    }

    // A list loaded while another organization was selected answers no lookup until that
    // organization is selected again, and a chat left meanwhile never changes or deletes one of
    // its drafts.
    void listOfAnotherOrganizationAnswersNothing() {
        World world;
        world.load(savedDrafts());
        // Switched without clear(), so the five drafts are still in memory. The lookups have to
        // compare the list's organization with the selected one.
        AppConstants::selectedOrganizationId = kOtherOrganization;
        QCOMPARE(world.foundId(std::nullopt, std::nullopt, QList<qint64>{3, 7}), std::nullopt);
        QCOMPARE(world.foundId(5, QStringLiteral("alpha"), std::nullopt), std::nullopt);
        QCOMPARE(world.drafts->chatDraftText({3.0, 7.0}, kSelf), QString());
        QCOMPARE(world.drafts->topicDraftText(5, "alpha"), QString());

        AppConstants::selectedOrganizationId = kOrganization;
        // Nothing was loaded in between: the list was only passed over, not thrown away.
        QCOMPARE(world.foundId(std::nullopt, std::nullopt, QList<qint64>{3, 7}), 1);
        QCOMPARE(world.foundId(5, QStringLiteral("alpha"), std::nullopt), 2);

        AppConstants::selectedOrganizationId = kOtherOrganization;
        // The organization passed equals the selected one, so that check doesn't stop the calls.
        // If the old list were used, the empty text would delete draft 1 and "changed" would patch
        // draft 2.
        world.drafts->leaveChat({3.0, 7.0}, kSelf, "", double(kOtherOrganization));
        world.drafts->leaveTopic(5, "alpha", "changed", double(kOtherOrganization));
        world.barrier();
        // A POST is allowed, as a left topic with text may get a new draft in the selected
        // organization. DELETE and PATCH name an existing draft and so would hit the old list.
        for (const RecordedRequest& request : world.writes())
            QVERIFY2(request.method == QLatin1String("POST"), qPrintable(request.target));
    }
};

CORVALUND_TEST(DraftsCubitTest)
#include "drafts_cubit_test.moc"
