#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "chat_views_world.h"
#include "fake_event_queues.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/messenger/messenger_view_state.h"
#include "features/profile/profile_cubit.h"
#include "navigation/app_shell_controller.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
constexpr int kWait = 15000;

// A message whose text starts with a mention of the user.
QString mentionOf(qint64 userId) {
    return QStringLiteral(
               "<p><span class=\"user-mention\" data-user-id=\"%1\">@Someone</span> "
               "could you take a look?</p>")
        .arg(userId);
}

// One signed-in organization whose server holds the chat-list fixture with its readers and
// users; a message body with a mention on a page of the given width.
struct MessagesWorld : SignedInChatsWorld {
    Router* router() { return harness.app().router(); }
    MessengerCubit* messenger() { return scope()->messengerCubit(); }

    QQuickItem* showMention(qint64 userId, int width) {
        const QString host = QFINDTESTDATA("MentionHost.qml");
        return harness.loadView(QUrl::fromLocalFile(host).toString(),
                                {{"content", mentionOf(userId)}}, QSize(width, 600));
    }

    // A click on the mention chip at the start of the text.
    void clickMention() {
        QQuickItem* block = item("messageTextBlock");
        QVERIFY(block);
        harness.click(block, Qt::LeftButton, QPointF(8, block->height() / 2));
    }

    QObject* openReaders(qint64 messageId) {
        QQuickItem* host = showMention(1, 800);
        if (!host) return nullptr;
        scope()->openMessageReaders(host, double(messageId));
        QObject* dialog = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                dialog = harness.find("messageReadersModal");
                return dialog && dialog->property("opened").toBool();
            },
            kWait);
        return opened ? dialog : nullptr;
    }

    QStringList readerNames() {
        QStringList names;
        for (qint64 id : ChatListFixture::readerIds(1003)) {
            QQuickItem* row = item("messageReader_" + QString::number(id));
            if (!row) return names;
            names.append(harness.find("messageReader_" + QString::number(id))
                             ->findChild<QObject*>("messageReaderName")
                             ->property("text")
                             .toString());
        }
        return names;
    }
};
}  // namespace

class MessagesViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // A spinner and nothing else while the readers load; then the count, the readers in the
    // receipts' order and "Cancel", which closes the dialog for good.
    void readersDialogShowsTheReadersThenCloses() {
        MessagesWorld world;
        FakeResponse users = ChatListFixture::usersAnswer(
            RecordedRequest{}, {*ChatListFixture::user(109), *ChatListFixture::user(105),
                                *ChatListFixture::user(101)});
        users.held = true;
        world.server().on("GET", "/api/v1/users", users);
        QObject* dialog = world.openReaders(1003);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("width").toReal(), 460.0);
        QCOMPARE(dialog->property("height").toReal(), 460.0);
        QTRY_COMPARE_WITH_TIMEOUT(world.server().heldCount(), 1, kWait);
        QVERIFY(world.shown("messageReadersProgress"));
        QVERIFY(!world.shown("messageReadersCancel"));
        QVERIFY(!world.shown("messageReadersTitle"));

        world.server().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("messageReadersTitle"), kWait);
        QVERIFY(!world.shown("messageReadersProgress"));
        QCOMPARE(world.text("messageReadersTitle"),
                 QStringLiteral("This message has been read by 3 people"));
        QTRY_COMPARE_WITH_TIMEOUT(world.readerNames(),
                                  (QStringList{"Kai Storm", "Tom Weller", "Ivo Tamm"}), kWait);

        world.click("messageReadersCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("messageReadersModal"), kWait);
    }

    // While loading there is no "Cancel": a click outside closes the dialog.
    void readersDialogLoadingClosesOnAClickOutside() {
        MessagesWorld world;
        FakeResponse receipts = FakeResponse::success({{"user_ids", QJsonArray{101}}});
        receipts.held = true;
        world.server().on("GET", "/api/v1/messages/1003/read_receipts", receipts);
        QObject* dialog = world.openReaders(1003);
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(world.server().heldCount(), 1, kWait);
        QVERIFY(world.shown("messageReadersProgress"));
        QVERIFY(!world.shown("messageReadersCancel"));

        QTest::mouseClick(world.harness.window(), Qt::LeftButton, {}, QPoint(5, 5));

        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("messageReadersModal"), kWait);
        // The answer that comes after it finds no dialog to show.
        world.server().releaseHeld();
    }

    // The card is skeleton shapes until the user arrives, with "Open chat" disabled; then the
    // name and address. A failed fetch says so and never offers "Open chat".
    void userCardLoads_data() {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("a colleague") << qint64(101) << "Ivo Tamm"
                                     << "u101@corvalund.test";
        QTest::newRow("no such user") << qint64(999) << ""
                                      << "";
    }
    void userCardLoads() {
        QFETCH(qint64, userId);
        QFETCH(QString, name);
        QFETCH(QString, email);
        MessagesWorld world;
        const QString path = QStringLiteral("/api/v1/users/%1").arg(userId);
        FakeResponse held = userId == 999
                                ? FakeResponse::error(400, QStringLiteral("No such user"))
                                : FakeResponse::success({{"user", *ChatListFixture::user(userId)}});
        held.held = true;
        world.server().on("GET", path, held);
        QVERIFY(world.showMention(userId, 800));
        world.clickMention();
        QTRY_VERIFY_WITH_TIMEOUT(world.isOpen("userPopup"), kWait);
        QCOMPARE(world.harness.find("userPopup")->property("width").toReal(), 200.0);
        QTRY_COMPARE_WITH_TIMEOUT(world.server().heldCount(), 1, kWait);
        QVERIFY(world.shown("userPopupSkeleton"));
        QVERIFY(!world.shown("userPopupName"));
        QVERIFY(!world.item("userPopupOpenChat")->isEnabled());
        // Under the chip's line, from where it starts.
        QQuickItem* chip = world.item("messageTextBlock");
        QQuickItem* card = world.item("userPopupProfile");
        const QPointF cardTop = card->mapToItem(chip, QPointF(0, 0));
        QVERIFY2(cardTop.y() > 0 && cardTop.y() < chip->height() + 30,
                 qPrintable(QString::number(cardTop.y())));
        QVERIFY2(cardTop.x() < 60, qPrintable(QString::number(cardTop.x())));

        world.server().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!world.shown("userPopupSkeleton"), kWait);
        if (name.isEmpty()) {
            QVERIFY(world.shown("userPopupError"));
            QCOMPARE(world.text("userPopupError"), QStringLiteral("Error"));
            QVERIFY(!world.shown("userPopupName"));
            QVERIFY(!world.item("userPopupOpenChat")->isEnabled());
            return;
        }
        QVERIFY(!world.shown("userPopupError"));
        QCOMPARE(world.text("userPopupName"), name);
        QCOMPARE(world.text("userPopupEmail"), email);
        QVERIFY(world.item("userPopupOpenChat")->isEnabled());
    }

    // "Open chat" closes the card and opens the conversation of the own user and the one
    // shown: up to the lTablet class as a page with the chat of exactly those members (-1 when
    // there is none); wider, in the messenger, whichever branch was shown.
    void openChatFromTheCard_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("page");
        QTest::addColumn<qint64>("chatId");
        QTest::addColumn<QList<qint64>>("members");
        const qint64 me = ChatListFixture::selfId;
        QTest::newRow("narrow, a chat there")
            << 420 << qint64(101) << true << ChatListFixture::directChatId(1)
            << QList<qint64>{me, 101};
        QTest::newRow("lTablet, no chat yet")
            << 900 << qint64(20005) << true << qint64(-1) << QList<qint64>{me, 20005};
        QTest::newRow("narrow, oneself") << 420 << me << true << qint64(-1) << QList<qint64>{me};
        QTest::newRow("laptop") << 1200 << qint64(101) << false << qint64(-1)
                                << QList<qint64>{me, 101};
        QTest::newRow("desktop, oneself") << 1500 << me << false << qint64(-1) << QList<qint64>{me};
    }
    void openChatFromTheCard() {
        QFETCH(int, width);
        QFETCH(qint64, userId);
        QFETCH(bool, page);
        QFETCH(qint64, chatId);
        QFETCH(QList<qint64>, members);
        MessagesWorld world;
        QVERIFY(world.loadChatList());
        // The shell shows another branch: the profile.
        Router* router = world.router();
        router->go(QStringLiteral("/profile"));
        QCOMPARE(router->currentBranch(), 4);
        auto shell = world.harness.locator().get<AppShellController>();
        shell->attach(router);
        QVERIFY(world.showMention(userId, width));
        world.clickMention();
        QTRY_VERIFY_WITH_TIMEOUT(
            world.item("userPopupOpenChat") && world.item("userPopupOpenChat")->isEnabled(), kWait);

        world.click("userPopupOpenChat");

        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("userPopup"), kWait);
        if (page) {
            // Over the shell, which stays on its branch.
            QCOMPARE(router->currentBranch(), 4);
            const RoutePage top = router->stack(Router::kRootNavigator).last();
            QCOMPARE(top.name, QStringLiteral("/group-chat"));
            QCOMPARE(top.setup.properties.value("chatId").toLongLong(), chatId);
            QVariantList expected;
            for (qint64 id : members) expected.append(id);
            QCOMPARE(top.setup.properties.value("userIds").toList(), expected);
        } else {
            QCOMPARE(router->currentBranch(), 1);
            const MessengerState& state = world.messenger()->state();
            QCOMPARE(state.usersIds, QSet<qint64>(members.begin(), members.end()));
            QCOMPARE(state.openedSection, OpenedSection::chat);
        }
        shell->detach();
    }
};

CORVALUND_TEST(MessagesViewsTest)
#include "messages_views_test.moc"
