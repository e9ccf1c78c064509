/*
 * Runs the entry points for pushed messages and for notification taps that arrive in the
 * background. The push handler gets a data map and a set of callbacks, and depending on the map it
 * shows a message, closes notifications or does nothing; Hooks supplies callbacks that record
 * those calls. The organization comes from the pushed realm address, else from the global
 * AppConstants::selectedOrganizationId, which therefore has to be set before the handler runs. The
 * tap handler stores its payload in the preferences, or passes it on when given a running service.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "data/database/app_database.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_data_source.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/organizations/organizations_repository_impl.h"
#include "domain/organizations/organizations_use_cases.h"
#include "fake_notification_service.h"
#include "notification_fixtures.h"
#include "notification_stand_ins.h"
#include "services/firebase/firebase_service.h"
#include "services/firebase/push_hooks.h"
#include "services/notifications/local_notifications_service.h"
#include "services/notifications/notification_payload_entity.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// The handler over a real organizations store holding one organization, recording what it
// shows and closes.
struct Hooks {
    TestEnvironment env;
    // Members are built from top to bottom and each needs earlier ones: the database file lies in
    // this directory, the dao uses the database, and the lookup and the stored organization use
    // the dao. Destruction runs the other way, so the directory goes after them.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<OrganizationsDao> dao = std::make_shared<OrganizationsDao>(database);
    std::shared_ptr<GetOrganizationIdByUrlUseCase> byUrl =
        std::make_shared<GetOrganizationIdByUrlUseCase>(
            std::make_shared<OrganizationsRepositoryImpl>(
                std::make_shared<OrganizationsLocalDataSource>(dao),
                std::make_shared<OrganizationsDataSource>(500ms)));
    // Inserted while Hooks is being built. As the first row of a fresh database it gets id 1,
    // which the expected "501@1" relies on.
    qint64 storedId = await(dao->insertOrganization("A", "/i.png", "https://a.example.com", {}));
    int setUps = 0;
    QStringList shown;  // "<message id>@<organization id>"
    QList<qint64> closed;

    // The callbacks capture this, so the Hooks object must outlive every handler run that uses
    // them; the tests await the handler while it is in scope.
    PushHookTargets targets() {
        PushHookTargets t;
        t.ensureDependenciesInitialized = [this]() -> QCoro::Task<> {
            ++setUps;
            co_return;
        };
        t.getOrganizationIdByUrl = byUrl;
        // Keeps only the two ids; the other arguments are left unnamed and go unchecked.
        t.showBackgroundPushNotification =
            [this](QString, QString, PushMessageKind, qint64 messageId, qint64 organizationId,
                   qint64, qint64, std::optional<QString>, qint64) -> QCoro::Task<> {
            shown.append(QStringLiteral("%1@%2").arg(messageId).arg(organizationId));
            co_return;
        };
        t.cancelBackgroundPushNotification = [this](qint64 id) -> QCoro::Task<> {
            // Appends in call order, so the comparison also checks the order in which
            // notifications were closed.
            closed.append(id);
            co_return;
        };
        return t;
    }
};

// Ids and the time travel as strings, so the handler has to parse "501" into the number 501 that
// the tests expect. Only the realm varies between rows.
QJsonObject pushed(const QString& realm) {
    return {{"sender_full_name", "Ann"}, {"corvalund_message_id", "501"}, {"sender_id", "7"},
            {"time", "1700000000"},      {"kind", "private_message"},     {"realm_url", realm}};
}
}  // namespace

class PushHooksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backgroundHandler_data() {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<qint64>>("closed");
        // A typed empty optional: operator<< takes the column type from its argument, and a bare
        // std::nullopt would not match the column.
        const std::optional<qint64> none;
        QTest::newRow("empty map: nothing")
            << QJsonObject() << std::optional<qint64>(3) << QStringList() << QList<qint64>();
        QTest::newRow("removal: both closed in order")
            << QJsonObject{{"kind", "remove_notification_message"}, {"message_ids", "9,4"}} << none
            << QStringList() << QList<qint64>{9, 4};
        // The 9 before the bad piece is still closed, while the 4 after it is not reached: "9,x,4"
        // gives {9}.
        QTest::newRow("removal: stops at a piece that is not a number")
            << QJsonObject{{"kind", "remove_notification_message"}, {"message_ids", "9,x,4"}}
            << none << QStringList() << QList<qint64>{9};
        // The spaces around the address must not prevent the match. Organization 3 is selected,
        // yet the stored match, 1, wins.
        QTest::newRow("stored realm: its organization")
            << pushed(" https://a.example.com ") << std::optional<qint64>(3) << QStringList{"501@1"}
            << QList<qint64>();
        QTest::newRow("unknown realm: the selected organization")
            << pushed("https://b.example.com") << std::optional<qint64>(3) << QStringList{"501@3"}
            << QList<qint64>();
        QTest::newRow("unknown realm, none selected: -1")
            << pushed("https://b.example.com") << none << QStringList{"501@-1"} << QList<qint64>();
        // All that is missing is the time; the realm is known, so the lookup is not what stops
        // this message.
        QJsonObject malformed = pushed("https://a.example.com");
        malformed.remove("time");
        QTest::newRow("malformed data: logged, nothing shown")
            << malformed << none << QStringList() << QList<qint64>();
    }

    void backgroundHandler() {
        QFETCH(QJsonObject, data);
        QFETCH(std::optional<qint64>, selected);
        QFETCH(QStringList, shown);
        QFETCH(QList<qint64>, closed);
        Hooks hooks;
        // A precondition of the expected texts, checked here so that a different id fails clearly.
        QCOMPARE(hooks.storedId, 1);
        // Global state, written for every row, including those with none selected, so no row
        // inherits the choice of the one before.
        AppConstants::selectedOrganizationId = selected;
        await(firebaseMessagingBackgroundHandler(data, hooks.targets()));
        // Holds for every row: the dependencies are set up exactly once, even for an empty map or
        // malformed data.
        QCOMPARE(hooks.setUps, 1);
        QCOMPARE(hooks.shown, shown);
        QCOMPARE(hooks.closed, closed);
    }

    // Wired to the desktop's notification service, a pushed message shows nothing: the
    // background facility exists for mobile platforms only.
    void desktopShowsNoPushedMessage() {
        Hooks hooks;
        FakeNotificationService fake;
        auto service = std::make_shared<LocalNotificationsService>(
            std::make_shared<DesktopNotificationClient>(PrivateBus::connect("client")),
            std::make_shared<ChatListStandIn>(),
            std::make_shared<OrganizationsStandIn>(QList<OrganizationEntity>{}),
            PreferencesStore::shared(), nullptr, nullptr);
        // Keeps the recording callbacks for set-up, lookup and closing; only the one that shows a
        // message is replaced by the real service.
        PushHookTargets targets = hooks.targets();
        targets.showBackgroundPushNotification =
            [service](QString content, QString sender, PushMessageKind kind, qint64 messageId,
                      qint64 organizationId, qint64 senderId, qint64 streamId,
                      std::optional<QString> topic, qint64 userId) {
                return service->showBackgroundPushNotification(content, sender, kind, messageId,
                                                               organizationId, senderId, streamId,
                                                               topic, userId);
            };
        await(firebaseMessagingBackgroundHandler(pushed("https://a.example.com"), targets));
        // Runs the event loop for a moment, so that a notification sent late would reach the fake
        // before its calls are checked.
        QTest::qWait(50);
        QVERIFY(fake.notifyCalls().isEmpty());
        // Nothing is compared afterwards: it is enough that initialization finishes without
        // throwing.
        await(FirebaseService::initialize());
    }

    void tapInTheBackground_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not JSON") << QStringLiteral("{") << false;
        QTest::newRow("not an object") << QStringLiteral("[1]") << false;
        NotificationPayloadEntity desktop;
        // Message id 501 comes back at the end of the test as the message that the tap opens.
        desktop.message = notification_fixtures::channelMessage(501, 12, QStringLiteral("lunch"));
        desktop.organizationId = 1;
        QTest::newRow("an object") << desktop.toJsonString() << true;
    }

    void tapInTheBackground() {
        QFETCH(QString, payload);
        QFETCH(bool, kept);
        TestEnvironment env;
        const QString key = QString::fromLatin1(LocalNotificationsService::pendingTapPreference);
        // Without a service the payload can only be stored for later. One that is not a JSON
        // object must leave no entry, which value_or turns into the empty string compared here.
        notificationTapBackgroundHandler(payload, PreferencesStore::shared(), nullptr);
        QCOMPARE(PreferencesStore::shared()->getString(key).value_or(QString()),
                 kept ? payload : QString());
        // With a service running, the payload is taken at once and opened after the next frame.
        auto window = std::make_shared<WindowRecorder>();
        auto chatList = std::make_shared<ChatListStandIn>();
        LocalNotificationsService service(
            std::make_shared<DesktopNotificationClient>(PrivateBus::connect("client")), chatList,
            std::make_shared<OrganizationsStandIn>(QList<OrganizationEntity>{}),
            PreferencesStore::shared(), nullptr, window);
        notificationTapBackgroundHandler(payload, PreferencesStore::shared(), &service);
        // For a usable payload the first call had left an entry under this key, so its absence
        // means it was taken out, not that it was never written.
        QVERIFY(!PreferencesStore::shared()->containsKey(key));
        // One frame callback, although the same payload was first stored and then handed over
        // again: the tap must be opened once, not twice.
        QCOMPARE(window->pendingFrames.size(), kept ? 1 : 0);
        window->drawFrame();
        // Retries while the event loop runs, since the opening may finish only after drawFrame
        // returns. For rejected payloads the list has to be empty.
        QTRY_COMPARE(chatList->openedFromMessage, kept ? QList<qint64>{501} : QList<qint64>{});
    }
};

CORVALUND_TEST(PushHooksTest)
#include "push_hooks_test.moc"
