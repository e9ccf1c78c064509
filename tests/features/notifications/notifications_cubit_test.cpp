#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "fake_notification_service.h"
#include "features/notifications/notifications_cubit.h"
#include "notification_fixtures.h"
#include "notification_stand_ins.h"
#include "services/notifications/local_notifications_service.h"
#include "services/notifications/sound_player.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

using namespace notification_fixtures;

namespace {
// Tests emit the signals inherited from MessageEventSource on this object by hand, in place of a
// live connection.
class HubStandIn : public MessageEventSource {
public:
    QList<UserTopicEntity> userTopics(qint64 organizationId) const override {
        // An organization without an entry yields an empty list, so a topic muted under
        // organization 2 is not found when organization 1 is asked about.
        return topics.value(organizationId);
    }
    QHash<qint64, QList<UserTopicEntity>> topics;
};

// The cubit owns the recorder, so the recorder writes to a list that belongs to the Rig and can be
// read after the player has been released.
class SoundRecorder : public SoundPlayer {
public:
    explicit SoundRecorder(QStringList* played) : m_played(played) {}
    void play(const QString& assetPath) override {
        // A play() after release() leaves no entry, so silence in the list after closing says
        // nothing about whether play() was still called.
        if (!m_released) m_played->append(assetPath);
    }
    void release() override {
        m_released = true;
        m_played->append(QStringLiteral("released"));
    }

private:
    QStringList* m_played;
    bool m_released = false;
};

OwnUser ownUser(qint64 organizationId, qint64 userId) {
    UserEntity user;
    user.userId = userId;
    user.fullName = QStringLiteral("Me");
    return {organizationId, user};
}

MessageEventEntity messageEvent(const MessageEntity& message, qint64 organizationId) {
    MessageEventEntity event;
    event.type = EventType::message;
    event.organizationId = organizationId;
    event.message = message;
    return event;
}

// The rules over the real notification service, talking to a fake on the private bus.
struct Rig {
    // Members are built from top to bottom and destroyed in reverse. The service takes chatList in
    // its initializer, so it must stay below it, and sounds must stay above the cubit, whose
    // recorder points at it.
    TestEnvironment env;
    FakeNotificationService fake;
    std::shared_ptr<HubStandIn> hub = std::make_shared<HubStandIn>();
    std::shared_ptr<OwnProfileStandIn> profile = std::make_shared<OwnProfileStandIn>();
    std::shared_ptr<ChatListStandIn> chatList = std::make_shared<ChatListStandIn>();
    std::shared_ptr<LocalNotificationsService> notifications =
        std::make_shared<LocalNotificationsService>(
            std::make_shared<DesktopNotificationClient>(PrivateBus::connect("client")), chatList,
            std::make_shared<OrganizationsStandIn>(QList<OrganizationEntity>{}),
            PreferencesStore::shared(), nullptr, nullptr);
    QStringList sounds;
    std::unique_ptr<NotificationsCubit> cubit;

    void start() {
        // The service is initialized to the end before the cubit that uses it exists.
        test_support::await(notifications->init());
        cubit = std::make_unique<NotificationsCubit>(hub, profile, chatList,
                                                     PreferencesStore::shared(), notifications,
                                                     std::make_unique<SoundRecorder>(&sounds));
    }
    // Delivers the event and waits until the service has seen any notification it raised.
    void deliver(const MessageEventEntity& event) {
        // One count serves for both lists because every notification comes with exactly one sound.
        // With one of each so far, before is 1 and a second notification must bring the sounds to
        // 2.
        const qsizetype before = fake.notifyCalls().size();
        Q_EMIT hub->messageEvent(event);
        // Without this pause the next check would pass at once, as no call has arrived yet, and an
        // unwanted notification would be missed.
        QTest::qWait(30);
        QTRY_VERIFY(fake.notifyCalls().size() == before || sounds.size() == before + 1);
        QTRY_COMPARE(fake.notifyCalls().size(), sounds.size());
    }
};

// Message 501 in channel 12, sent by user 7, who is neither of the own users (1 and 5) in the
// tables below.
const MessageEntity kLunch = channelMessage(501, 12, QStringLiteral("lunch"), 7);
}  // namespace

class NotificationsCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The setup text is matched literally in the test body, so a new row needs a matching
    // condition there; otherwise it runs with no setup at all.
    void whichMessagesRaiseNotifications_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<MessageEntity>("message");
        QTest::addColumn<qint64>("organizationId");
        QTest::addColumn<bool>("raised");
        const MessageEntity mine = channelMessage(502, 12, QStringLiteral("lunch"), 1);
        const MessageEntity direct = directMessage(503, 300, {person(7, "Ann Lee")});
        QTest::newRow("someone else's message") << "" << kLunch << qint64(1) << true;
        QTest::newRow("own message") << "user 1 in org 1" << mine << qint64(1) << false;
        // With no own user known there is nothing to compare the sender with, so the message
        // counts as someone else's.
        QTest::newRow("own message before the profile loaded") << "" << mine << qint64(1) << true;
        QTest::newRow("same user id in another organization")
            << "user 1 in org 1" << mine << qint64(2) << true;
        // The profile has moved on to organization 1 by then, so the own user id has to be
        // remembered per organization.
        QTest::newRow("own message in another organization, its profile seen earlier")
            << "user 1 in org 2, then user 5 in org 1" << mine << qint64(2) << false;
        QTest::newRow("muted chat") << "chat muted in org 1" << kLunch << qint64(1) << false;
        QTest::newRow("chat unmuted again")
            << "chat muted in org 1, then unmuted" << kLunch << qint64(1) << true;
        QTest::newRow("same chat id muted in another organization")
            << "chat muted in org 1" << kLunch << qint64(2) << true;
        QTest::newRow("muted topic") << "topic muted in org 1" << kLunch << qint64(1) << false;
        QTest::newRow("same topic name in another channel")
            << "topic muted in org 1" << channelMessage(504, 13, QStringLiteral("lunch"))
            << qint64(1) << true;
        QTest::newRow("topic followed, not muted")
            << "topic followed in org 1" << kLunch << qint64(1) << true;
        QTest::newRow("topic muted in another organization's connection")
            << "topic muted in org 2" << kLunch << qint64(1) << true;
        QTest::newRow("direct message is never in a muted topic")
            << "topic muted in org 1" << direct << qint64(1) << true;
    }

    void whichMessagesRaiseNotifications() {
        QFETCH(QString, setup);
        QFETCH(MessageEntity, message);
        QFETCH(qint64, organizationId);
        QFETCH(bool, raised);
        Rig rig;
        const auto topic = [&](qint64 organization, TopicVisibilityPolicy policy) {
            rig.hub->topics[organization] = {{12, QStringLiteral("lunch"), policy}};
        };
        if (setup == "user 1 in org 1") rig.profile->setOwnUser(ownUser(1, 1));
        // Topics are in place before start(), while chat mutes below arrive after it.
        if (setup.startsWith("topic muted in org 1")) topic(1, TopicVisibilityPolicy::muted);
        if (setup == "topic muted in org 2") topic(2, TopicVisibilityPolicy::muted);
        if (setup == "topic followed in org 1") topic(1, TopicVisibilityPolicy::followed);
        rig.start();
        if (setup == "user 1 in org 2, then user 5 in org 1") {
            // Both profiles arrive while the cubit is listening. Set before start(), the first
            // would be gone before the cubit could see it.
            rig.profile->setOwnUser(ownUser(2, 1));
            rig.profile->setOwnUser(ownUser(1, 5));
        }
        // The prefix also matches the "then unmuted" row, which goes on to replace the muted chat
        // with an unmuted one.
        if (setup.startsWith("chat muted in org 1"))
            rig.chatList->setChats({chatOf(kLunch, true)}, 1);
        if (setup.endsWith("then unmuted")) rig.chatList->setChats({chatOf(kLunch, false)}, 1);
        rig.deliver(messageEvent(message, organizationId));
        QCOMPARE(rig.fake.notifyCalls().size(), raised ? 1 : 0);
        QCOMPARE(rig.sounds.size(), raised ? 1 : 0);
        if (!raised) return;
        QCOMPARE(rig.fake.notifyCalls().constFirst().summary, message.displayTitle());
    }

    void soundFromThePreference_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("played");
        QTest::newRow("absent") << QString() << QStringLiteral("audio/pop.wav");
        QTest::newRow("whoop") << QStringLiteral("audio/whoop.wav")
                               << QStringLiteral("audio/whoop.wav");
    }

    void soundFromThePreference() {
        QFETCH(QString, stored);
        QFETCH(QString, played);
        Rig rig;
        // An empty column leaves the key unwritten, which is how the default sound gets tested.
        if (!stored.isEmpty()) PreferencesStore::shared()->setString("notificationSound", stored);
        rig.start();
        rig.deliver(messageEvent(kLunch, 1));
        QCOMPARE(rig.sounds, QStringList{played});
        // Both sounds ship with the program as wave files.
        QFile asset(QStringLiteral(":/assets/") + played);
        QVERIFY(asset.open(QIODevice::ReadOnly));
        QCOMPARE(asset.read(4), QByteArray("RIFF"));
    }

    void withdrawals_data() {
        QTest::addColumn<int>("kind");  // 0: flags event, 1: deletion
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("withdrawn");
        // The enums travel as int columns and are cast back in the test. The deletion row ignores
        // both.
        const int add = int(UpdateMessageFlagsOp::add);
        const int remove = int(UpdateMessageFlagsOp::remove);
        const int read = int(MessageFlag::read);
        const int starred = int(MessageFlag::starred);
        QTest::newRow("marked read") << 0 << add << read << true;
        QTest::newRow("marked unread") << 0 << remove << read << false;
        QTest::newRow("starred") << 0 << add << starred << false;
        QTest::newRow("deleted") << 1 << 0 << 0 << true;
    }

    void withdrawals() {
        QFETCH(int, kind);
        QFETCH(int, op);
        QFETCH(int, flag);
        QFETCH(bool, withdrawn);
        Rig rig;
        rig.start();
        // The fake numbers the notifications in order: message 501 gets 1 and message 505 gets 2.
        rig.deliver(messageEvent(kLunch, 1));
        rig.deliver(messageEvent(channelMessage(505, 12, QStringLiteral("lunch")), 1));
        QCOMPARE(rig.fake.notifyCalls().size(), 2);
        if (kind == 0) {
            UpdateMessageFlagsEventEntity flags;
            flags.op = UpdateMessageFlagsOp(op);
            flags.flag = MessageFlag(flag);
            // Listed against the order of arrival, to show that closing follows the event: 505
            // closes 2, then 501 closes 1. Message 999 never had a notification and must cause no
            // call.
            flags.messages = {505, 501, 999};
            Q_EMIT rig.hub->messageFlagsEvent(flags);
        } else {
            DeleteMessageEventEntity deletion;
            deletion.messageId = 505;
            Q_EMIT rig.hub->deleteMessageEvent(deletion);
        }
        const QList<uint> expected = !withdrawn  ? QList<uint>{}
                                     : kind == 0 ? QList<uint>{2, 1}
                                                 : QList<uint>{2};
        QTRY_COMPARE(rig.fake.closeCalls(), expected);
        // An empty expected list matches immediately, so a second look after a pause is needed to
        // catch a late or surplus close.
        QTest::qWait(30);
        QCOMPARE(rig.fake.closeCalls(), expected);
    }

    void refusedNotificationDoesNotStopLaterOnes() {
        Rig rig;
        rig.start();
        // Only the first call is refused. It still counts as a notify call and still plays its
        // sound, which is why deliver() works for it.
        rig.fake.failNextNotify(QStringLiteral("org.freedesktop.DBus.Error.Failed"));
        rig.deliver(messageEvent(kLunch, 1));
        rig.deliver(messageEvent(channelMessage(505, 12, QStringLiteral("lunch")), 1));
        QCOMPARE(rig.fake.notifyCalls().size(), 2);
        Q_EMIT rig.hub->deleteMessageEvent([] {
            DeleteMessageEventEntity deletion;
            deletion.messageId = 505;
            return deletion;
        }());
        // The refused call used up no id, so message 505 holds 1 here, not 2 as in withdrawals().
        QTRY_COMPARE(rig.fake.closeCalls(), QList<uint>{1});
    }

    void closedStopsListening() {
        Rig rig;
        rig.start();
        QSignalSpy states(rig.cubit.get(), &NotificationsCubit::stateChanged);
        rig.cubit->close();
        QCOMPARE(rig.sounds, QStringList{"released"});
        // Emitted directly, since deliver() expects as many sounds as notify calls and the
        // "released" entry already breaks that.
        Q_EMIT rig.hub->messageEvent(messageEvent(kLunch, 1));
        rig.profile->setOwnUser(ownUser(1, 1));
        // The profile and chat list are changed too, as the cubit listens to them as well as to
        // the hub.
        rig.chatList->setChats({chatOf(kLunch, true)}, 1);
        QTest::qWait(50);
        QVERIFY(rig.fake.notifyCalls().isEmpty());
        QCOMPARE(states.count(), 0);
    }
};

CORVALUND_TEST(NotificationsCubitTest)
#include "notifications_cubit_test.moc"
