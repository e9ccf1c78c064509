#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/http/http_client.h"
#include "data/velmora/data_sources/velmora_services_data_source.h"
#include "data/velmora/repositories/velmora_services_repository_impl.h"
#include "fake_chat_server.h"
#include "features/velmora_services/services_grid.h"
#include "features/velmora_services/velmora_services_cubit.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
using Kind = VelmoraServicesState::Kind;

const QString kServicesPath = QStringLiteral("/corvalund/v1/services/");

QJsonObject serviceJson(const QString& name) {
    return {{"uuid", name.toLower()},
            {"name", name},
            {"description", name + " of the team"},
            {"service_url", "https://" + name.toLower() + ".example.com/"},
            {"icon", "https://" + name.toLower() + ".example.com/icon.svg"}};
}

// The page's state holder over the real vendor client, pointed at the fake server.
std::unique_ptr<VelmoraServicesCubit> cubitFor(const FakeChatServer& server) {
    HttpClientOptions options;
    options.baseUrl = server.baseUrl() + "/api/v1";
    auto http = std::make_shared<HttpClient>(options);
    auto repository = std::make_shared<VelmoraServicesRepositoryImpl>(
        std::make_shared<VelmoraServicesDataSourceImpl>(http));
    return std::make_unique<VelmoraServicesCubit>(
        std::make_shared<GetServicesUseCase>(std::move(repository)));
}

QStringList tileNames(const VelmoraServicesState& state) {
    QStringList names;
    for (const QVariant& tile : state.tiles()) names.append(tile.toMap().value("name").toString());
    return names;
}
}  // namespace

class VelmoraServicesCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loads_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("two services, in the order received")
            << FakeResponse::json(QJsonArray{serviceJson("Mail"), serviceJson("Calendar")})
            << int(Kind::loaded) << QStringList{"Mail", "Calendar"};
        QTest::newRow("empty list is an empty grid")
            << FakeResponse::json(QJsonArray()) << int(Kind::loaded) << QStringList();
        QTest::newRow("server error")
            << FakeResponse::error(500, "boom") << int(Kind::error) << QStringList();
        QTest::newRow("not a list")
            << FakeResponse::json(serviceJson("Mail")) << int(Kind::error) << QStringList();
        QTest::newRow("a service without its address")
            << FakeResponse::json(QJsonArray{QJsonObject{{"uuid", "x"}, {"name", "X"}}})
            << int(Kind::error) << QStringList();
    }

    // Placeholders while the answer is on its way, then the grid or the error.
    void loads() {
        QFETCH(FakeResponse, answer);
        QFETCH(int, kind);
        QFETCH(QStringList, tiles);
        TestEnvironment env;
        FakeChatServer server;
        env.selectServer(server.baseUrl());
        answer.held = true;
        server.on("GET", kServicesPath, answer);
        auto cubit = cubitFor(server);
        QCOMPARE(cubit->state().kind, Kind::initial);
        QCOMPARE(cubit->state().tiles().size(), VelmoraServicesCubit::kPlaceholderCount);

        cubit->loadServices();
        QCOMPARE(cubit->state().kind, Kind::loading);
        const QVariantList placeholders = cubit->state().tiles();
        QCOMPARE(placeholders.size(), VelmoraServicesCubit::kPlaceholderCount);
        QVERIFY(placeholders.first().toMap().value("skeleton").toBool());
        QTRY_COMPARE(server.heldCount(), 1);
        server.releaseHeld();

        QTRY_COMPARE(int(cubit->state().kind), kind);
        QCOMPARE(tileNames(cubit->state()), tiles);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().path, kServicesPath);
    }

    // "Try again" after a failure shows the placeholders until the new answer arrives.
    void tryAgainAfterError() {
        TestEnvironment env;
        FakeChatServer server;
        env.selectServer(server.baseUrl());
        server.on("GET", kServicesPath, FakeResponse::error(502, "down"));
        auto cubit = cubitFor(server);
        cubit->loadServices();
        QTRY_COMPARE(cubit->state().kind, Kind::error);
        QVERIFY(cubit->state().tiles().isEmpty());

        FakeResponse held = FakeResponse::json(QJsonArray{serviceJson("Mail")});
        held.held = true;
        server.on("GET", kServicesPath, held);
        QSignalSpy published(cubit.get(), &VelmoraServicesCubit::stateChanged);
        cubit->loadServices();
        QCOMPARE(cubit->state().kind, Kind::loading);
        QTRY_COMPARE(server.heldCount(), 1);
        QCOMPARE(cubit->state().kind, Kind::loading);
        server.releaseHeld();
        QTRY_COMPARE(cubit->state().kind, Kind::loaded);
        QCOMPARE(tileNames(cubit->state()), QStringList{"Mail"});
        QCOMPARE(published.size(), 2);
    }

    // Closed with the fetch under way, the late answer changes nothing; destroyed with it
    // under way (the page left), the answer finds no holder and is dropped.
    void lateAnswerAfterCloseOrDestruction() {
        TestEnvironment env;
        FakeChatServer server;
        env.selectServer(server.baseUrl());
        FakeResponse held = FakeResponse::json(QJsonArray{serviceJson("Mail")});
        held.held = true;
        server.on("GET", kServicesPath, held);
        auto closed = cubitFor(server);
        auto destroyed = cubitFor(server);
        closed->loadServices();
        destroyed->loadServices();
        QTRY_COMPARE(server.heldCount(), 2);
        closed->close();
        destroyed.reset();
        // A third page still gets its answer: the two above ran their course by then.
        auto open = cubitFor(server);
        server.on("GET", kServicesPath, FakeResponse::json(QJsonArray{serviceJson("Mail")}));
        server.releaseHeld();
        open->loadServices();
        QTRY_COMPARE(open->state().kind, Kind::loaded);
        QTRY_COMPARE(server.requestCount(), 3);
        QCOMPARE(closed->state().kind, Kind::loading);
    }

    void columns_data() {
        QTest::addColumn<qreal>("windowWidth");
        QTest::addColumn<qreal>("gridWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("1,000 px wide") << 1000.0 << 1000.0 << 2;
        QTest::newRow("400 px narrow") << 400.0 << 400.0 << 2;
        QTest::newRow("narrow with room for three") << 700.0 << 600.0 << 3;
        QTest::newRow("wide with room for four") << 2000.0 << 1912.0 << 4;
        QTest::newRow("very wide stops at 12") << 12000.0 << 12000.0 << 12;
        QTest::newRow("no width at all") << 300.0 << 0.0 << 2;
    }

    void columns() {
        QFETCH(qreal, windowWidth);
        QFETCH(qreal, gridWidth);
        QFETCH(int, columns);
        QCOMPARE(services_grid::columns(currentSize(windowWidth), gridWidth), columns);
    }

    void tileRatio_data() {
        QTest::addColumn<qreal>("windowWidth");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("desktop") << 1600.0 << 458.0 / 240;
        QTest::newRow("laptop") << 1200.0 << 458.0 / 240;
        QTest::newRow("lTablet") << 900.0 << 458.0 / 210;
        QTest::newRow("tablet") << 600.0 << 170.0 / 230;
        QTest::newRow("mobile") << 400.0 << 170.0 / 230;
        QTest::newRow("sMobile") << 360.0 << 170.0 / 260;
    }

    void tileRatio() {
        QFETCH(qreal, windowWidth);
        QFETCH(qreal, ratio);
        QCOMPARE(services_grid::tileAspectRatio(currentSize(windowWidth)), ratio);
    }

    void opensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("unparsable") << "https://exa mple.com:port/";
        QTest::newRow("no host") << "https:///path";
        QTest::newRow("a local file") << "file:///etc/passwd";
        QTest::newRow("a command scheme") << "ssh://host/";
        QTest::newRow("empty") << "";
    }

    void opensOnlyWebAddresses() {
        QFETCH(QString, address);
        FakeChatServer server;
        QVERIFY(!cubitFor(server)->openService(address));
    }
};

CORVALUND_TEST(VelmoraServicesCubitTest)
#include "velmora_services_cubit_test.moc"
