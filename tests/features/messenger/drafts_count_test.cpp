/*
 * Runs the drafts cubit against a fake HTTP server through the real repository, data source and
 * client, and checks that the count in MyActivityState follows the cubit's list. A test builds a
 * World, registers an answer for the drafts path, awaits getDrafts() and then compares the state,
 * the badge and the recorded requests. The answer has to be registered before the load that should
 * receive it.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "await_task.h"
#include "core/http/http_client.h"
#include "data/drafts/data_sources/drafts_remote_data_source_impl.h"
#include "data/drafts/repositories/drafts_repository_impl.h"
#include "fake_chat_server.h"
#include "features/drafts/drafts_cubit.h"
#include "features/my_activity/my_activity_state.h"
#include "test_registry.h"

using test_support::await;

namespace {
QJsonObject draft(int id, const char* type, QJsonArray to, const char* topic) {
    return {{"id", id},       {"type", type},        {"to", to},
            {"topic", topic}, {"content", "unsent"}, {"timestamp", 1595479019}};
}

// The count is taken from the array itself, so the two parts of the answer cannot disagree.
FakeResponse draftList(QJsonArray drafts) {
    return FakeResponse::success({{"count", drafts.size()}, {"drafts", drafts}});
}

// The drafts state holder over the real road to the fake server.
struct World {
    // Declared before the cubit, so it is ready when the constructor asks for its address and is
    // destroyed after the cubit that sends requests to it.
    FakeChatServer server;
    std::unique_ptr<DraftsCubit> drafts;

    World() {
        HttpClientOptions options;
        // With this prefix a drafts request arrives as /api/v1/drafts, the path the tests
        // register.
        options.baseUrl = server.baseUrl() + "/api/v1";
        auto repository =
            std::make_shared<DraftsRepositoryImpl>(std::make_shared<DraftsRemoteDataSourceImpl>(
                std::make_shared<HttpClient>(std::move(options))));
        drafts = std::make_unique<DraftsCubit>(std::make_shared<CreateDraftsUseCase>(repository),
                                               std::make_shared<GetDraftsUseCase>(repository),
                                               std::make_shared<DeleteDraftUseCase>(repository),
                                               std::make_shared<EditDraftUseCase>(repository));
    }
};

int draftsBadge(const MyActivityState& activity) {
    for (const QVariant& entry : activity.entries()) {
        const QVariantMap map = entry.toMap();
        if (map.value("entry").toInt() == int(MyActivityState::Entry::drafts))
            return map.value("count").toInt();
    }
    // Kept apart from 0, so a missing drafts entry cannot pass for an empty list.
    return -1;
}
}  // namespace

Q_DECLARE_METATYPE(FakeResponse)

class DraftsCountTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each load replaces the list with the server's, and the "My activity" badge follows it.
    void loadsReplaceTheListAndTheBadge() {
        World world;
        // Takes a raw pointer to the cubit, so it is declared after the world and destroyed before
        // it.
        MyActivityState activity(nullptr, nullptr, world.drafts.get(), nullptr);
        QCOMPARE(draftsBadge(activity), 0);

        world.server.on(
            "GET", "/api/v1/drafts",
            draftList({draft(1, "stream", {3}, "sync drafts"), draft(2, "private", {4}, ""),
                       draft(3, "private", {4, 10}, "")}));
        await(world.drafts->getDrafts());
        QCOMPARE(world.server.requestCount(), 1);
        QCOMPARE(world.server.lastRequest().path, QStringLiteral("/api/v1/drafts"));
        QCOMPARE(world.drafts->state().drafts.size(), 3);
        QCOMPARE(world.drafts->state().drafts.at(2).to, (QList<qint64>{4, 10}));
        QCOMPARE(draftsBadge(activity), 3);

        // Draft 2 is in both answers: appending would give four entries and merging by id three,
        // so a size of 1 proves replacement.
        world.server.on("GET", "/api/v1/drafts", draftList({draft(2, "private", {4}, "")}));
        await(world.drafts->getDrafts());
        QCOMPARE(world.drafts->state().drafts.size(), 1);
        QCOMPARE(world.drafts->state().drafts.first().id, std::optional<qint64>(2));
        QCOMPARE(draftsBadge(activity), 1);
    }

    // A failed load is swallowed and keeps what was shown.
    void failuresKeepTheList_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("server error") << FakeResponse::error(500, "Internal server error");
        QTest::newRow("not signed in")
            << FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        // The status is a success here, so the failure has to come from reading a string where a
        // list is expected.
        QTest::newRow("malformed answer") << FakeResponse::success({{"drafts", "none"}});
    }

    void failuresKeepTheList() {
        QFETCH(FakeResponse, answer);
        World world;
        world.server.on("GET", "/api/v1/drafts", draftList({draft(1, "stream", {3}, "t")}));
        await(world.drafts->getDrafts());
        QCOMPARE(world.drafts->state().drafts.size(), 1);

        world.server.on("GET", "/api/v1/drafts", answer);
        await(world.drafts->getDrafts());
        // Two requests show that the second load did reach the server, so the list survived a
        // failed answer and not a skipped load.
        QCOMPARE(world.server.requestCount(), 2);
        QCOMPARE(world.drafts->state().drafts.size(), 1);
    }
};

CORVALUND_TEST(DraftsCountTest)
#include "drafts_count_test.moc"
