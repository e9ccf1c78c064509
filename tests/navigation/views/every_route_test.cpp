#include <QQuickItem>
#include <QTest>

#include "app/app_scope.h"
#include "navigation/route_table.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// Path parameters for every route that takes some: decimal ids and a topic name.
const QVariantMap kParams = {{"chatId", "11"},
                             {"userId", "7"},
                             {"userIds", "7,8"},
                             {"channelId", "21"},
                             {"topicName", "design"}};

// The page on top of the navigator that shows: a branch's while the shell is up, else the root's.
RoutePage topPage(const Router& router) {
    const int navigator = router.shellShown() ? router.currentBranch() : Router::kRootNavigator;
    return router.stack(navigator).last();
}
}  // namespace

// Every route of the table opens in the program's window as its own page: no placeholder (but
// for the list above), no error page, no warning.
class EveryRouteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void everyRouteOpensItsPage_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1440, 900);
        QTest::newRow("narrow") << QSize(400, 800);
    }

    void everyRouteOpensItsPage() {
        QFETCH(QSize, size);
        ViewHarness harness;
        const OrganizationEntity organization = harness.addOrganization(QStringLiteral("Acme"));
        FakeChatServer& server = harness.serverOf(organization);
        server.on("GET", "/api/v1/users/me", ownUserAnswer(7, QStringLiteral("UTC")));
        server.on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        harness.storeCredentials(organization);
        QVERIFY(harness.openWindow(size));
        Router* router = harness.app().router();
        router->go(QStringLiteral("/messenger"));
        QTRY_VERIFY(harness.find(QStringLiteral("branches")) &&
                    harness.find(QStringLiteral("branches"))->property("visible").toBool());

        const QList<RouteDefinition>& table = routeTable();
        for (int index = 0; index < table.size(); ++index) {
            const QString name = table[index].name;
            router->go(router->namedLocation(name, kParams));
            const RoutePage shown = topPage(*router);
            QVERIFY2(shown.name != QLatin1String(Router::kErrorPage), qPrintable(name));

            // The page's host is on screen once its navigator has shown it.
            QQuickItem* host = nullptr;
            QTRY_VERIFY2((host = qobject_cast<QQuickItem*>(
                              harness.find(QStringLiteral("route") + shown.name))) &&
                             host->isVisible(),
                         qPrintable(name));
            auto* content = host->findChild<QObject*>(QStringLiteral("routeContent"));
            QVERIFY(content);
            auto* page = content->property("item").value<QObject*>();
            if (host->property("collapsed").toBool()) {
                QVERIFY2(!page, qPrintable(name));
                continue;
            }
            QVERIFY2(page, qPrintable(name));
            QVERIFY2(page->objectName() != QLatin1String("placeholderPage"),
                     qPrintable(name + " shows the placeholder page"));
        }
    }
};

CORVALUND_TEST(EveryRouteTest)
#include "every_route_test.moc"
