/*
 * Runs an EmojiNames object against two fake chat servers, each serving its own emoji table, and
 * checks which table answers after the selected organization changes. A test sets the selection,
 * calls load() and waits for ready(); nameOf() and codes() then answer from that organization's
 * table. The selection is a static in AppConstants, so it is shared by whatever runs in the
 * process.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "core/config/app_constants.h"
#include "features/messages/emoji_names.h"
#include "real_time_world.h"
#include "server_emoji_data.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Milliseconds; an upper limit only, since the waits end as soon as their condition holds.
constexpr int kWait = 20000;
const QString kThumbsUp = QString::fromUcs4(U"\U0001F44D");
const QString kGrinning = QString::fromUcs4(U"\U0001F600");

// Keys are hex code points and values are lists of names. With 1f600 mapped to "grinning" and
// "happy", nameOf() gives the first, "grinning".
FakeResponse tableOf(const QJsonObject& codeToNames) {
    return FakeResponse::json(QJsonObject{{"code_to_names", codeToNames}});
}

// Two organizations with tables of their own; the selection is put back afterwards.
struct Setup {
    // Declaration order matters: the world and the ids below are initialized from the servers, and
    // the servers outlive the world on destruction.
    FakeChatServer serverA;
    FakeChatServer serverB;
    RealTimeWorld world;
    std::shared_ptr<ServerEmojiNames> names = world.emojiNames();
    qint64 a = world.addOrganization(serverA.baseUrl(), "A");
    qint64 b = world.addOrganization(serverB.baseUrl(), "B");

    Setup() {
        server_emoji_data::serve(serverA);
        serverB.on("GET", server_emoji_data::kPath,
                   tableOf({{"1f600", QJsonArray{"grinning", "happy"}}}));
        names->setDataUrl(a, QUrl(serverA.baseUrl() + server_emoji_data::kPath));
        names->setDataUrl(b, QUrl(serverB.baseUrl() + server_emoji_data::kPath));
    }
    ~Setup() { AppConstants::selectedOrganizationId.reset(); }

    // Changes the static alone; the tests call load() afterwards to make EmojiNames follow.
    void select(qint64 id) { AppConstants::selectedOrganizationId = id; }
};
}  // namespace

class EmojiNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ready with the selected organization's table; another selection starts over with its own.
    void followsTheSelectedOrganization() {
        Setup s;
        EmojiNames emojiNames(s.names);
        QSignalSpy ready(&emojiNames, &EmojiNames::readyChanged);
        QVERIFY(!emojiNames.ready());
        QCOMPARE(emojiNames.nameOf(kThumbsUp), QString());

        s.select(s.a);
        emojiNames.load();
        QTRY_VERIFY_WITH_TIMEOUT(emojiNames.ready(), kWait);
        QCOMPARE(emojiNames.nameOf(kThumbsUp), QString("+1"));
        QCOMPARE(emojiNames.nameOf(QString::fromUcs4(U"\U0001F991")), QString());
        QVERIFY(emojiNames.codes().contains("1f44d"));
        QVERIFY(emojiNames.codes().contains("0031-20e3"));

        s.select(s.b);
        emojiNames.load();
        // No event loop has run since load(), so B's answer cannot be in yet: load() itself must
        // have dropped A's table.
        QVERIFY(!emojiNames.ready());
        QCOMPARE(emojiNames.nameOf(kThumbsUp), QString());
        QTRY_VERIFY_WITH_TIMEOUT(emojiNames.ready(), kWait);
        QCOMPARE(emojiNames.nameOf(kGrinning), QString("grinning"));
        QCOMPARE(emojiNames.codes(), QStringList{"1f600"});
        // True for A, false when B's load starts, true again for B.
        QCOMPARE(ready.size(), 3);
    }

    // An answer for an organization no longer selected is dropped, however late it comes.
    void lateAnswerOfAnEarlierSelectionIsDropped() {
        Setup s;
        FakeResponse slow = FakeResponse::json(server_emoji_data::document());
        slow.held = true;
        s.serverA.on("GET", server_emoji_data::kPath, slow);
        EmojiNames emojiNames(s.names);
        s.select(s.a);
        emojiNames.load();
        s.select(s.b);
        emojiNames.load();
        QTRY_VERIFY_WITH_TIMEOUT(emojiNames.ready(), kWait);
        // Makes sure A's request has reached the server and is being held, so that the release
        // below has something to answer.
        QTRY_COMPARE_WITH_TIMEOUT(s.serverA.heldCount(), 1, kWait);

        // The same fetch the first load waits on: once it is answered, so is that load.
        auto first = s.names->table(s.a);
        s.serverA.releaseHeld();
        QCOMPARE(await(std::move(first))->nameOf(kThumbsUp), QString("+1"));
        // Awaiting A's table first gives these checks a point at which the late answer has
        // arrived; checked earlier, they would pass without proving anything.
        QCOMPARE(emojiNames.nameOf(kGrinning), QString("grinning"));
        QCOMPARE(emojiNames.nameOf(kThumbsUp), QString());
    }

    // A new registration of the selected organization naming another table brings that table.
    void newAddressReloads() {
        Setup s;
        EmojiNames emojiNames(s.names);
        s.select(s.a);
        emojiNames.load();
        QTRY_VERIFY_WITH_TIMEOUT(emojiNames.ready(), kWait);
        // Created after the first table is in, so only the reload is counted.
        QSignalSpy codes(&emojiNames, &EmojiNames::codesChanged);

        const QString newer = QStringLiteral("/static/generated/emoji/emoji_api.v2.json");
        // The new path must be served before setDataUrl() names it, because no further load() is
        // called here.
        s.serverA.on("GET", newer, tableOf({{"1f44d", QJsonArray{"thumbs_up"}}}));
        s.names->setDataUrl(s.a, QUrl(s.serverA.baseUrl() + newer));
        QTRY_COMPARE_WITH_TIMEOUT(emojiNames.nameOf(kThumbsUp), QString("thumbs_up"), kWait);
        QVERIFY(emojiNames.ready());
        QCOMPARE(codes.size(), 1);
        QCOMPARE(emojiNames.codes(), QStringList{"1f44d"});
    }
};

CORVALUND_TEST(EmojiNamesTest)
#include "emoji_names_test.moc"
