#include <QJsonArray>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "fake_chat_server.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
constexpr int kWait = 10000;
const QString kServicesPath = QStringLiteral("/corvalund/v1/services/");
const QString kPage = QStringLiteral("qrc:/Corvalund/VelmoraServices/views/AllServicesPage.qml");

QJsonObject serviceJson(const QString& name) {
    return {{"uuid", name.toLower()},
            {"name", name},
            {"description", name + " of the team"},
            {"service_url", "https://" + name.toLower() + ".example.com/"},
            {"icon",
             "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' "
             "viewBox='0 0 4 4'><rect width='4' height='4' fill='#2563EB'/></svg>"}};
}

// The services page of a signed-in organization whose fake server answers the list as given.
struct ServicesPage {
    explicit ServicesPage(const FakeResponse& answer, QSize size) {
        const OrganizationEntity organization = harness.addOrganization(QStringLiteral("Acme"));
        server = &harness.serverOf(organization);
        server->on("GET", kServicesPath, answer);
        harness.storeCredentials(organization);
        harness.makeCurrent(organization);
        page = harness.loadView(kPage, {}, size);
        grid = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("servicesGrid")));
    }

    // The tiles the grid has made, in model order.
    QList<QQuickItem*> tiles() const {
        QList<QQuickItem*> made;
        const int count = grid->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* tile = nullptr;
            QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, tile),
                                      Q_ARG(int, i));
            if (tile) made.append(tile);
        }
        return made;
    }

    QStringList names() const {
        QStringList shown;
        for (QQuickItem* tile : tiles())
            shown.append(tile->property("service").toMap().value("name").toString());
        return shown;
    }

    bool showsError() const {
        QObject* error = harness.find(QStringLiteral("servicesError"));
        return error && error->property("visible").toBool() && !grid->isVisible();
    }

    ViewHarness harness;
    FakeChatServer* server = nullptr;
    QQuickItem* page = nullptr;
    QQuickItem* grid = nullptr;
};
}  // namespace

class ServicesViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void columns_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("1,000 px wide") << 1000 << 2;
        QTest::newRow("400 px narrow") << 400 << 2;
        QTest::newRow("narrow with room for three") << 700 << 3;
        QTest::newRow("wide with room for five") << 2500 << 5;
        QTest::newRow("very wide stops at 12") << 7000 << 12;
    }

    // The placeholders of a list still on its way, laid out as the window's width asks: that
    // many tiles side by side, all of them between the side margins.
    void columns() {
        QFETCH(int, windowWidth);
        QFETCH(int, columns);
        FakeResponse held = FakeResponse::json(QJsonArray{serviceJson("Mail")});
        held.held = true;
        ServicesPage services(held, QSize(windowWidth, 600));
        QVERIFY(services.page);
        QVERIFY(services.grid);
        QTRY_COMPARE_WITH_TIMEOUT(services.server->heldCount(), 1, kWait);
        QTRY_COMPARE(services.grid->property("count").toInt(), 15);

        QSet<qreal> lefts;
        for (QQuickItem* tile : services.tiles()) {
            QVERIFY(tile->property("skeleton").toBool());
            const QRectF box = tile->mapRectToItem(services.page, tile->boundingRect());
            QVERIFY2(
                box.left() >= 15 - 0.5 && box.right() <= windowWidth - 15 + 0.5,
                qPrintable(QStringLiteral("tile at %1 to %2").arg(box.left()).arg(box.right())));
            QVERIFY(box.width() > 0);
            lefts.insert(box.left());
        }
        QCOMPARE(lefts.size(), columns);
        services.server->releaseHeld();
    }

    // The services in the order received; after a failure "Error" with "Try again", which
    // shows the placeholders again until the new answer arrives.
    void loadsFailsAndTriesAgain() {
        ServicesPage services(FakeResponse::error(500, "down"), QSize(1000, 700));
        QVERIFY(services.page);
        QTRY_VERIFY_WITH_TIMEOUT(services.showsError(), kWait);

        FakeResponse held =
            FakeResponse::json(QJsonArray{serviceJson("Mail"), serviceJson("Calendar")});
        held.held = true;
        services.server->on("GET", kServicesPath, held);
        services.harness.click(QStringLiteral("tryAgain"));
        QTRY_VERIFY(!services.showsError());
        QTRY_COMPARE_WITH_TIMEOUT(services.server->heldCount(), 1, kWait);
        QCOMPARE(services.grid->property("count").toInt(), 15);

        services.server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(services.names(), (QStringList{"Mail", "Calendar"}), kWait);
        QVERIFY(!services.tiles().first()->property("skeleton").toBool());
        int asked = 0;
        for (const RecordedRequest& request : services.server->requests())
            asked += request.path == kServicesPath ? 1 : 0;
        QCOMPARE(asked, 2);
    }

    // An icon whose address does not answer leaves the generic icon in its place; the others
    // are drawn.
    void iconThatDoesNotAnswer() {
        QString closedAddress;
        {
            FakeChatServer gone;
            closedAddress = gone.baseUrl() + QStringLiteral("/icon.svg");
        }
        QJsonObject unreachable = serviceJson("Wiki");
        unreachable["icon"] = closedAddress;
        // The image element reports the refused connection itself.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QQuickImage: Connection refused"));
        ServicesPage services(FakeResponse::json(QJsonArray{serviceJson("Mail"), unreachable}),
                              QSize(1000, 700));
        QVERIFY(services.page);
        QTRY_COMPARE_WITH_TIMEOUT(services.names(), (QStringList{"Mail", "Wiki"}), kWait);
        const QList<QQuickItem*> tiles = services.tiles();
        const auto shows = [](QQuickItem* tile, const char* name) {
            auto* part = tile->findChild<QQuickItem*>(QString::fromLatin1(name));
            return part && part->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shows(tiles[0], "serviceIcon"), kWait);
        QVERIFY(!shows(tiles[0], "genericIcon"));
        QTRY_COMPARE_WITH_TIMEOUT(
            tiles[1]->findChild<QObject*>("serviceIcon")->property("status").toInt(), 3, kWait);
        QVERIFY(shows(tiles[1], "genericIcon"));
        QVERIFY(!shows(tiles[1], "serviceIcon"));
    }
};

CORVALUND_TEST(ServicesViewTest)
#include "services_view_test.moc"
