#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "fake_notification_service.h"
#include "notification_fixtures.h"
#include "notification_stand_ins.h"
#include "services/notifications/local_notifications_service.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

using namespace notification_fixtures;

namespace {
// One service over a fresh client, a fake notification service and the stand-ins.
struct Rig {
    // First member, so it is in place before the rest is built and is torn down after all of it.
    TestEnvironment env;
    // The first notification gets id 41 and the next 42; show() relies on this start value.
    FakeNotificationService fake{41};
    std::shared_ptr<DesktopNotificationClient> client =
        std::make_shared<DesktopNotificationClient>(PrivateBus::connect("client"));
    std::shared_ptr<ChatListStandIn> chatList = std::make_shared<ChatListStandIn>();
    std::shared_ptr<OrganizationsStandIn> organizations = std::make_shared<OrganizationsStandIn>(
        QList<OrganizationEntity>{organization(1), organization(2)});
    std::shared_ptr<WindowRecorder> window = std::make_shared<WindowRecorder>();
    // Declared last because makeService() reads client, chatList, organizations and window:
    // members are initialised in declaration order, so placed higher it would read pointers not
    // yet constructed.
    std::unique_ptr<LocalNotificationsService> service = makeService();

    Rig() {
        // This value is shared by the whole process, so each Rig sets it again and a switch made
        // in an earlier test does not carry over.
        AppConstants::selectedOrganizationId = 1;
        test_support::await(service->init());
    }

    std::unique_ptr<LocalNotificationsService> makeService() {
        return std::make_unique<LocalNotificationsService>(
            client, chatList, organizations, PreferencesStore::shared(), nullptr, window);
    }

    // Shows the message's notification and returns the id the service gave it.
    uint show(const MessageEntity& message, qint64 organizationId = 1) {
        test_support::await(service->showNotification(message, organizationId));
        // Ids follow the number of recorded calls: 41 + 1 - 1 = 41 after the first, 42 after the
        // second. The count is read after the await, so no other notification may be sent
        // meanwhile, or the id returned would belong to that one.
        return 41 + uint(fake.notifyCalls().size()) - 1;
    }
};

// Message 501 in channel 12 under the topic "lunch"; the payloads written out as JSON further down
// repeat these numbers and must change with them.
const MessageEntity kLunch = channelMessage(501, 12, QStringLiteral("lunch"));
}  // namespace

class LocalNotificationsServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheMessage_data() {
        QTest::addColumn<MessageEntity>("message");
        QTest::addColumn<QString>("summary");
        QTest::newRow("channel message: the channel's name") << kLunch << QStringLiteral("general");
        QTest::newRow("one-to-one: the sender's name")
            << directMessage(502, 300, {person(7, QStringLiteral("Ann Lee"))})
            << QStringLiteral("Ann Lee");
        // Two people are passed in but three names are expected: "Me" stands ahead of them here,
        // while the one-to-one row leaves it out.
        QTest::newRow("group: every recipient's name")
            << directMessage(503, 301,
                             {person(7, QStringLiteral("Ann")), person(8, QStringLiteral("Bo"))})
            << QStringLiteral("Me, Ann, Bo");
        // The service picks the id; the message id only keys the payload.
        QTest::newRow("message id beyond 32 bits")
            << channelMessage(qint64(1) << 40, 12, QStringLiteral("lunch"))
            << QStringLiteral("general");
    }

    // Follows one notification through its life: sent, inspected as the fake received it,
    // withdrawn. In the last row the message id is 2^40 = 1099511627776, too large for the
    // protocol's 32-bit ids, yet the close must still carry 41, so the client has to map message
    // ids to service ids.
    void showsTheMessage() {
        QFETCH(MessageEntity, message);
        QFETCH(QString, summary);
        Rig rig;
        QVERIFY(rig.fake.isRegistered());
        rig.show(message);
        QCOMPARE(rig.fake.notifyCalls().size(), 1);
        const auto& call = rig.fake.notifyCalls().constFirst();
        QCOMPARE(call.summary, summary);
        QCOMPARE(call.body, QStringLiteral("New message"));
        QCOMPARE(call.hints.value(QStringLiteral("category")).toString(), QStringLiteral("email"));
        QCOMPARE(call.expireTimeout, 5000);
        // Actions travel as a flat list of key and label in turn. "default" is the key reported
        // when the notification itself is clicked, and the push payload tests pass the same key by
        // hand.
        QCOMPARE(call.actions, QStringList({"default", "Open notification"}));
        // Zero asks for a new notification; any other value would replace the one with that id.
        QCOMPARE(call.replacesId, 0u);
        // The icon reaches the desktop as a file holding the shipped image.
        const QUrl icon(call.appIcon);
        QVERIFY2(icon.isLocalFile(), qPrintable(call.appIcon));
        // A ":/" path names a Qt resource, which exists only inside this process. The desktop is a
        // separate one, hence the comparison with a real file on disk.
        QFile shipped(QStringLiteral(":/assets/icons/app_icon.png"));
        QFile written(icon.toLocalFile());
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), shipped.readAll());
        QCOMPARE(rig.client->trackedCount(), 1);
        // Withdrawn by its message id, with the id the service gave.
        rig.service->cancelNotification(message.id);
        QTRY_COMPARE(rig.fake.closeCalls(), QList<uint>({41}));
        QCOMPARE(rig.client->trackedCount(), 0);
    }

    // A refusal comes back as an exception from the awaited task and must leave no entry behind,
    // otherwise the later cancel would send a close for a notification that was never shown.
    void refusedNotificationFails() {
        Rig rig;
        rig.fake.failNextNotify(QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
        QVERIFY_THROWS_EXCEPTION(NotificationServiceError,
                                 test_support::await(rig.service->showNotification(kLunch, 1)));
        QCOMPARE(rig.client->trackedCount(), 0);
        rig.service->cancelNotification(kLunch.id);
        // An absent call cannot be polled for, so a stray close gets 50 ms to reach the fake
        // before the list is checked.
        QTest::qWait(50);
        QVERIFY(rig.fake.closeCalls().isEmpty());
    }

    void withdrawals_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("unknown message: nothing sent") << "unknown";
        QTest::newRow("withdrawn before the service answered") << "pending";
        QTest::newRow("closed by the user first: nothing sent") << "closed";
    }

    // Only the "pending" row expects a close call; in the other two the expected list stays empty.
    void withdrawals() {
        QFETCH(QString, when);
        Rig rig;
        QList<uint> expected;
        if (when == "unknown") {
            rig.show(kLunch);
            rig.service->cancelNotification(999);
        } else if (when == "pending") {
            // Kept without awaiting, so the cancel comes before the service's answer. No service
            // id is known at that moment, and the close for 41 can go out only once the answer has
            // brought it.
            auto showing = rig.service->showNotification(kLunch, 1);
            rig.service->cancelNotification(kLunch.id);
            test_support::await(std::move(showing));
            expected = {41};
        } else {
            const uint id = rig.show(kLunch);
            rig.fake.closeByUser(id);
            // The client must have handled the closed signal before the cancel. Without this wait
            // the notification could still be tracked and a close would be sent.
            QTRY_COMPARE(rig.client->trackedCount(), 0);
            rig.service->cancelNotification(kLunch.id);
        }
        QTest::qWait(50);
        QCOMPARE(rig.fake.closeCalls(), expected);
        // In the "unknown" row the lunch notification is still on display, so one entry remains;
        // the other rows end with none.
        QCOMPARE(rig.client->trackedCount(), when == "unknown" ? 1 : 0);
    }

    void clickOpensTheChat_data() {
        QTest::addColumn<qint64>("payloadOrganization");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QList<qint64>>("switches");
        QTest::addColumn<std::optional<qint64>>("focused");
        QTest::addColumn<QStringList>("windowSteps");
        const QStringList forward{"show", "focus"};
        QTest::newRow("selected organization, listed chat")
            << qint64(1) << true << false << QList<qint64>{} << std::optional<qint64>(501)
            << forward;
        QTest::newRow("other stored organization: switched first")
            << qint64(2) << true << false << QList<qint64>{2} << std::optional<qint64>(501)
            << forward;
        // The Rig stores organizations 1 and 2 only, so 9 matches neither: no switch is recorded
        // and the chat is opened in organization 1.
        QTest::newRow("organization no longer stored: current one")
            << qint64(9) << true << false << QList<qint64>{} << std::optional<qint64>(501)
            << forward;
        QTest::newRow("chat not listed: made from the message, no focus")
            << qint64(1) << false << false << QList<qint64>{} << std::optional<qint64>() << forward;
        QTest::newRow("minimized window: restored first")
            << qint64(1) << true << true << QList<qint64>{} << std::optional<qint64>(501)
            << QStringList{"restore", "show", "focus"};
    }

    void clickOpensTheChat() {
        QFETCH(qint64, payloadOrganization);
        QFETCH(bool, listed);
        QFETCH(bool, minimized);
        QFETCH(QList<qint64>, switches);
        QFETCH(std::optional<qint64>, focused);
        QFETCH(QStringList, windowSteps);
        Rig rig;
        rig.window->minimized = minimized;
        // The selected organization is read at each call, not captured once, so the reload after a
        // switch labels the list with the organization that is current by then.
        const auto listChats = [&] {
            rig.chatList->setChats(listed ? QList<ChatEntity>{chatOf(kLunch)} : QList<ChatEntity>{},
                                   AppConstants::selectedOrganizationId);
        };
        listChats();
        // The chat list reloads for the organization switched to.
        rig.organizations->onSwitch = [&](qint64) { listChats(); };
        const uint id = rig.show(kLunch, payloadOrganization);
        rig.fake.click(id);
        // The selection is what gets polled for; switches and window steps are compared right
        // after without waiting, so they must be complete by the time it is recorded.
        QTRY_COMPARE(rig.chatList->selections.size(), 1);
        QCOMPARE(rig.organizations->switches, switches);
        QCOMPARE(rig.window->steps, windowSteps);
        const ChatListStandIn::Selection expected{kLunch.recipientKey, QStringLiteral("lunch"),
                                                  focused};
        QCOMPARE(rig.chatList->selections.constFirst(), expected);
        // A chat is built from the message exactly when it is missing from the list; a listed one
        // must be used as it is.
        QCOMPARE(rig.chatList->openedFromMessage.isEmpty(), listed);
    }

    void clicksThatDoNothing_data() {
        QTest::addColumn<QString>("click");
        QTest::newRow("an id this process did not create") << "unknown id";
        QTest::newRow("sent by another bus client") << "foreign";
        QTest::newRow("after the service was replaced") << "replaced";
        QTest::newRow("after the notification closed") << "closed";
    }

    void clicksThatDoNothing() {
        QFETCH(QString, click);
        Rig rig;
        // The chat is listed and would open on a valid click, so an empty result below is due to
        // the click itself.
        rig.chatList->setChats({chatOf(kLunch)}, 1);
        const uint id = rig.show(kLunch);
        std::unique_ptr<FakeNotificationService> successor;
        if (click == "unknown id") {
            rig.fake.click(id + 100);
        } else if (click == "foreign") {
            // The id is the right one here and only the sender differs, so the client has to check
            // who sent the signal as well as the number.
            sendForeignActionInvoked(id);
        } else if (click == "replaced") {
            // The name has to be given up before the successor can take it. The successor also
            // counts from 41, so its click names the very id shown earlier, and only the client
            // having forgotten its entries keeps the chat closed.
            rig.fake.unregister();
            successor = std::make_unique<FakeNotificationService>(41, QStringLiteral("successor"));
            QVERIFY(successor->isRegistered());
            QTRY_COMPARE(rig.client->trackedCount(), 0);
            successor->click(id);
        } else {
            rig.fake.closeByUser(id);
            QTRY_COMPARE(rig.client->trackedCount(), 0);
            rig.fake.click(id);
        }
        // A click that counts is seen within this time (the positive rows above).
        QTest::qWait(200);
        QVERIFY(rig.window->steps.isEmpty());
        QVERIFY(rig.chatList->selections.isEmpty());
    }

    // One client and one click handler serve every service made later, and outlive them.
    void clickReachesTheHandlerOfTheFirstService() {
        Rig rig;
        rig.chatList->setChats({chatOf(kLunch)}, 1);
        auto other = rig.makeService();
        test_support::await(other->showNotification(kLunch, 1));
        // Both services are gone before the click, so the handler held by the shared client has to
        // do the work. The id is 41 because a single notification was shown, even though the
        // second service showed it.
        rig.service.reset();
        other.reset();
        rig.fake.click(41);
        QTRY_COMPARE(rig.chatList->selections.size(), 1);
    }

    // A tap stored in the preferences is read and its key removed at once, but the chat is
    // selected only when the window draws its next frame. The second call finds no key, so it
    // queues no frame and the selection count stays at 1.
    void pendingTapIsConsumedOnce() {
        Rig rig;
        rig.chatList->setChats({chatOf(kLunch)}, 1);
        auto preferences = PreferencesStore::shared();
        const QString key = QString::fromLatin1(LocalNotificationsService::pendingTapPreference);
        preferences->setString(key, QStringLiteral(R"({"organizationId": 1, "kind": )"
                                                   R"("stream_message", "streamId": 12, )"
                                                   R"("topic": "lunch", "messageId": 501})"));
        rig.service->processPendingBackgroundTapPayload();
        QVERIFY(!preferences->containsKey(key));
        QTest::qWait(20);
        QVERIFY(rig.chatList->selections.isEmpty());  // waits for the next frame
        rig.window->drawFrame();
        QTRY_COMPARE(rig.chatList->selections.size(), 1);
        rig.service->processPendingBackgroundTapPayload();
        QVERIFY(rig.window->pendingFrames.isEmpty());
        rig.window->drawFrame();
        QTest::qWait(20);
        QCOMPARE(rig.chatList->selections.size(), 1);
        // Not a click: the window stays where it is.
        QVERIFY(rig.window->steps.isEmpty());
    }

    void pushPayloads_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("channelOnServer");
        QTest::addColumn<QList<qint64>>("addedChannels");
        QTest::addColumn<QList<ChatListStandIn::Selection>>("selections");
        const ChatEntity dm = chatOf(directMessage(600, 300, {person(7, "Ann Lee")}));
        // The payload names people, not a chat: sender 7 and user 1 lead to the chat with key 300,
        // and message 600 becomes the one to focus.
        QTest::newRow("direct: chat found by its members")
            << QByteArray(R"({"organizationId": 1, "kind": "dm_message", "senderId": 7, )"
                          R"("userId": 1, "messageId": 600})")
            << false << QList<qint64>{}
            << QList<ChatListStandIn::Selection>{{300, std::nullopt, 600}};
        QTest::newRow("channel: listed")
            << QByteArray(R"({"organizationId": 1, "kind": "stream_message", "streamId": 12, )"
                          R"("topic": "lunch", "messageId": 501})")
            << false << QList<qint64>{}
            << QList<ChatListStandIn::Selection>{{1012, QStringLiteral("lunch"), 501}};
        // This payload has no "kind"; the streamId alone is enough to treat it as a channel
        // message. Channel 13 is not listed, so it is added first and then selected under key
        // 1013.
        QTest::newRow("channel: added from the server")
            << QByteArray(R"({"organizationId": 1, "streamId": 13, "topic": "t", "messageId": 7})")
            << true << QList<qint64>{13}
            << QList<ChatListStandIn::Selection>{{1013, QStringLiteral("t"), 7}};
        QTest::newRow("not an object: dropped")
            << QByteArray("[1]") << false << QList<qint64>{} << QList<ChatListStandIn::Selection>{};
        QTest::newRow("not JSON: dropped")
            << QByteArray("{") << false << QList<qint64>{} << QList<ChatListStandIn::Selection>{};
    }

    void pushPayloads() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, channelOnServer);
        QFETCH(QList<qint64>, addedChannels);
        QFETCH(QList<ChatListStandIn::Selection>, selections);
        Rig rig;
        rig.chatList->setChats(
            {chatOf(kLunch), chatOf(directMessage(600, 300, {person(7, "Ann Lee")}))}, 1);
        if (channelOnServer) rig.chatList->channelToAdd = chatOf(channelMessage(7, 13, "t"));
        // The tap is handed straight to the service, so no notification has to be shown and the id
        // 1 refers to none.
        rig.service->notificationTap({1, QStringLiteral("default"), QString::fromUtf8(payload)});
        QTRY_COMPARE(rig.chatList->selections, selections);
        QCOMPARE(rig.chatList->addedChannels, addedChannels);
        // The window comes forward in every row, also for the payloads that are dropped.
        QCOMPARE(rig.window->steps, QStringList({"show", "focus"}));
    }

    // A direct message whose chat is missing and that names no message: six tries, then
    // nothing.
    void unresolvablePushPayloadGivesUpAfterSixTries() {
        Rig rig;
        rig.service->notificationTap(
            {1, QStringLiteral("default"),
             QStringLiteral(R"({"organizationId": 1, "kind": "dm_message", "senderId": 70})")});
        QTRY_COMPARE_WITH_TIMEOUT(rig.chatList->chatReads, 6, 10000);
        // Leaves time for a seventh read to show up, which the unchanged count of 6 then rules
        // out.
        QTest::qWait(900);
        QCOMPARE(rig.chatList->chatReads, 6);
        QVERIFY(rig.chatList->selections.isEmpty());
    }
};

CORVALUND_TEST(LocalNotificationsServiceTest)
#include "local_notifications_service_test.moc"
