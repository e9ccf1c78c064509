/*
 * Drives the drafts screen in a real QML window against a fake server, checking what the cards
 * show, what is sent and where Open leads. Each test builds a DraftsWorld from the drafts the
 * server should hold, calls open() to load the chat list and then the screen, clicks items found
 * by name and checks the outcome, polling where it arrives later. The server's handlers share one
 * array of drafts, so an accepted change is what the next load returns. Evidence comes from three
 * sides: the items on screen, the requests the server recorded, and the state of the cubits and
 * router in the app scope.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <mutex>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "chat_views_world.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// Milliseconds a wait may last at most. Waits end as soon as their condition holds, so the full
// time is spent only on a failure.
constexpr int kWait = 15000;
const QString kView = QStringLiteral("qrc:/Corvalund/Drafts/views/DraftsView.qml");
// The two sizes lie on either side of the 1024 limit in open(): 1280 makes the view wide, 420
// narrow.
const QSize kWide(1280, 800);
const QSize kNarrow(420, 800);

// Builds one draft as the server lists it. For "private" the ids in to are users, for "stream" a
// channel; the timestamp is the same for all drafts.
QJsonObject draft(qint64 id, const char* type, const QJsonArray& to, const QString& topic,
                  const QString& content) {
    return {{"id", id},       {"type", type},       {"to", to},
            {"topic", topic}, {"content", content}, {"timestamp", 1595479019}};
}

// A signed-in organization with the chat-list fixture whose server keeps the drafts it is
// given: loads list them, an edit replaces a draft's text, a deletion removes it.
struct DraftsWorld : SignedInChatsWorld {
    // Held by the handlers around each access to saved. They capture both pointers by value, so
    // the mutex and the array live as long as the last handler. The constructor fills the array
    // before registering any handler and needs no lock.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<QJsonArray> saved = std::make_shared<QJsonArray>();

    // Writes succeed at once unless a test calls answerWrites() again. Such a test counts on the
    // handlers registered last being the ones that answer.
    explicit DraftsWorld(const QJsonArray& drafts) {
        *saved = drafts;
        // Count and list are read under one lock, so they agree even if a write comes in between
        // two loads.
        server().on("GET", "/api/v1/drafts", [lock = lock, saved = saved](const RecordedRequest&) {
            std::lock_guard guard(*lock);
            return FakeResponse::success({{"count", saved->size()}, {"drafts", *saved}});
        });
        answerWrites(false, false);
    }

    // Writes succeed, or fail with a server error; held ones wait for releaseHeld().
    void answerWrites(bool hold, bool fail) {
        // The lambda copies hold and fail, so its behaviour is fixed at registration; changing it
        // takes another answerWrites() call.
        const auto write = [lock = lock, saved = saved, hold,
                            fail](const RecordedRequest& request) {
            FakeResponse answer =
                fail ? FakeResponse::error(500, "Internal server error") : FakeResponse::success();
            // Holding delays only the answer: the array below is changed when the request is
            // handled, before the client hears of it.
            answer.held = hold;
            // A failed write leaves before the array is touched, so later loads still list the
            // draft as it was.
            if (fail) return answer;
            // The id is the last part of the path: /api/v1/drafts/12 gives 12. An id that no draft
            // has changes nothing and still gets a success.
            const qint64 id = request.path.section(QLatin1Char('/'), -1).toLongLong();
            std::lock_guard guard(*lock);
            for (qsizetype i = 0; i < saved->size(); ++i) {
                QJsonObject entry = saved->at(i).toObject();
                if (entry["id"].toInteger() != id) continue;
                if (request.method == QLatin1String("DELETE")) {
                    saved->removeAt(i);
                } else {
                    // The edit arrives as JSON text inside the form field "draft". Only its
                    // content is taken over; type, recipients, topic and timestamp stay as stored.
                    const QJsonObject sent =
                        QJsonDocument::fromJson(request.formValue("draft").toUtf8()).object();
                    // entry is a copy of the array's element, so the new text counts only once it
                    // is written back.
                    entry["content"] = sent["content"];
                    (*saved)[i] = entry;
                }
                // One match is enough as ids are unique, and going on after removeAt() would use
                // an index that has shifted.
                break;
            }
            return answer;
        };
        server().onPattern("PATCH", "/api/v1/drafts/[0-9]+", write);
        server().onPattern("DELETE", "/api/v1/drafts/[0-9]+", write);
    }

    // The chat list loaded with the own user and, with it, the drafts; then the screen, which
    // shows them as loaded.
    bool open(QSize size, int cards) {
        // The order matters: the chat list brings the drafts, so they must be in the cubit before
        // the screen is made. Otherwise the screen's first look could not be told from a later
        // update.
        if (!loadChatList()) return false;
        if (!QTest::qWaitFor([&] { return drafts()->state().drafts.size() == cards; }, kWait))
            return false;
        // Counted once the drafts have arrived and before the view exists, so that any load made
        // by the screen itself shows as an extra one.
        loadsBeforeOpening = draftLoads();
        // The view is told its layout rather than left to find it out; a width of exactly 1024
        // would be narrow.
        const QVariantMap properties{{"wide", size.width() > 1024}};
        if (!harness.loadView(kView, properties, size)) return false;
        // The list may not exist yet when polling starts, hence the null check before its count is
        // read.
        return QTest::qWaitFor([&] { return list() && list()->property("count").toInt() == cards; },
                               kWait);
    }

    // Counts over everything the server has seen since the start, so callers compare two counts.
    // The path must match in full, and each match adds true, that is 1.
    int draftLoads() {
        int loads = 0;
        for (const RecordedRequest& request : server().requests())
            loads += request.method == QLatin1String("GET") &&
                     request.path == QLatin1String("/api/v1/drafts");
        return loads;
    }
    // Stays -1, which no count can be, until open() sets it.
    int loadsBeforeOpening = -1;

    QQuickItem* list() const { return item(QStringLiteral("draftsList")); }
    // Looked up anew on each call, since cards come and go with the list; null when the draft has
    // no card.
    QQuickItem* card(qint64 id) const { return item(QStringLiteral("draftCard_%1").arg(id)); }
    // Every card has items of the same names, so the search is limited to the card of this draft.
    // Null when the card or the item is missing.
    QQuickItem* inCard(qint64 id, const QString& name) const {
        QQuickItem* found = card(id);
        return found ? itemInside(found, name) : nullptr;
    }
    // A missing card or button counts as not enabled, so a negative result alone does not prove
    // that the card is still there.
    bool enabled(qint64 id, const QString& button) const {
        QQuickItem* found = inCard(id, button);
        return found && found->isEnabled();
    }

    // The changes of drafts sent, beside the chat list's own requests.
    QList<RecordedRequest> writes() {
        // Matches by prefix, as the path of a change ends with the draft's id. Held and failed
        // requests are included, because the server records what it receives whatever the answer.
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requests())
            if (request.method != QLatin1String("GET") &&
                request.path.startsWith(QLatin1String("/api/v1/drafts")))
                found.append(request);
        return found;
    }

    DraftsCubit* drafts() { return scope()->draftsCubit(); }
    MessengerCubit* messenger() { return scope()->messengerCubit(); }
    QString location() { return scope()->router()->location(); }
};
}  // namespace

// A slot ending in _data supplies rows to the slot named before the suffix, which runs once per
// row. Each run builds its own DraftsWorld, so no row sees another's changes.
class DraftsViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, while init() runs before each test and each data row.
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void emptyListSaysSo() {
        DraftsWorld world({});
        QVERIFY(world.open(kWide, 0));
        // open() has already found the list with a count of 0, but the notice is a separate item
        // and gets its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("draftsEmpty"), kWait);
        QCOMPARE(world.text("draftsEmpty"), QStringLiteral("No drafts"));
        QCOMPARE(world.text("draftsTitle"), QStringLiteral("Drafts"));
        // The pane of a wide window has no way back.
        QVERIFY(!world.shown("draftsBack"));
    }

    // A card tells what the draft is and whom it goes to; the topic only when it has one.
    void cardFacts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("topic");
        // Texts of the visible facts in the order kind, recipients, topic. Two entries mean that
        // the topic must be hidden.
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("direct") << "private"
                                << "" << QStringList{"Direct messages", "7, 3"};
        QTest::newRow("channel without topic") << "stream"
                                               << "" << QStringList{"Channels", "7, 3"};
        // Spaces around a topic do not count: three spaces are no topic at all, and " ideas " in
        // the next row shows as "ideas".
        QTest::newRow("topic of spaces") << "stream"
                                         << "   " << QStringList{"Channels", "7, 3"};
        QTest::newRow("channel with topic")
            << "stream"
            << " ideas " << QStringList{"Channels", "7, 3", "ideas"};
    }
    void cardFacts() {
        QFETCH(QString, type);
        QFETCH(QString, topic);
        QFETCH(QStringList, facts);
        // The ids 7 and 3 are deliberately not in ascending order: the card must list them as the
        // draft does. The temporary from toLatin1() lives until the whole declaration is done, so
        // the pointer stays valid inside draft().
        DraftsWorld world({draft(1, type.toLatin1().constData(), {7, 3}, topic, "unsent")});
        QVERIFY(world.open(kWide, 1));
        QStringList shown;
        for (const char* name : {"draftKind", "draftRecipients", "draftTopic"}) {
            QQuickItem* fact = world.inCard(1, name);
            // The item must exist even when its fact is not shown; an absent topic is a hidden
            // item, not a missing one.
            QVERIFY2(fact, qPrintable(name));
            if (fact->isVisible())
                shown.append(itemInside(fact, "draftMetaText")->property("text").toString());
        }
        QCOMPARE(shown, facts);
        QCOMPARE(world.inCard(1, "draftContent")->property("text").toString(),
                 QStringLiteral("unsent"));
        // The screen showed the list the chat list had loaded and asked for none: after one
        // load of its own, the server has seen exactly one more.
        test_support::await(world.drafts()->getDrafts());
        // If one load came before the screen, this expects 2; a load made by the screen would give
        // 3.
        QCOMPARE(world.draftLoads(), world.loadsBeforeOpening + 1);
    }

    // The buttons stand beside the text: in one line at the card's end on a wide window; on a
    // narrow one they wrap under each other from the card's start side, and the text keeps
    // most of the card.
    void buttonsBesideTheText_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }
    void buttonsBesideTheText() {
        QFETCH(QSize, size);
        DraftsWorld world({draft(1, "stream", {7}, "ideas", "unsent")});
        QVERIFY(world.open(size, 1));
        QQuickItem* card = world.card(1);
        QQuickItem* buttons = world.inCard(1, "draftButtons");
        QQuickItem* open = world.inCard(1, "draftOpen");
        QQuickItem* remove = world.inCard(1, "draftDelete");
        QQuickItem* text = world.inCard(1, "draftContent");
        // Items have no size until they are laid out, and positions read before that would mean
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(card->width() > 0 && remove->width() > 0, kWait);
        // Mapped to the card's coordinates, since the buttons are nested deeper. Only top, left
        // and right are compared, so a height of 1 will do.
        const QRectF lastButton = remove->mapRectToItem(card, QRectF(0, 0, remove->width(), 1));
        const QRectF firstButton = open->mapRectToItem(card, QRectF(0, 0, open->width(), 1));
        const QRectF group = buttons->mapRectToItem(card, buttons->boundingRect());
        // In both layouts the group ends 16 before the card's right edge: a card 400 wide puts it
        // at 384. QRectF::right() is left plus width, with no pixel taken off.
        QCOMPARE(group.right(), card->width() - 16);
        QVERIFY(text->width() > card->width() / 2);
        if (size == kWide) {
            // Equal tops mean one line, with Delete closing it at the group's end.
            QCOMPARE(lastButton.top(), firstButton.top());
            QCOMPARE(lastButton.right(), group.right());
        } else {
            // Wrapped: Delete stands lower than Open, and both begin at the group's left edge.
            QVERIFY(lastButton.top() > firstButton.top());
            QCOMPARE(lastButton.left(), group.left());
            QCOMPARE(firstButton.left(), group.left());
        }
    }

    // While its request runs, a draft can be neither edited nor deleted again, but still
    // opened; a deleted draft's card goes, an edited one shows the new text.
    void busyDraft_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("edit through the dialog") << true;
        QTest::newRow("delete") << false;
    }
    void busyDraft() {
        QFETCH(bool, edit);
        // The second draft is there to show that only the draft with the running request is
        // blocked.
        DraftsWorld world({draft(1, "private", {7}, "", "first text"),
                           draft(2, "stream", {6}, "ideas", "other")});
        // With the answer held, the request stays in flight until releaseHeld(), so the busy state
        // can be checked without racing the reply.
        world.answerWrites(true, false);
        QVERIFY(world.open(kWide, 2));
        if (edit) {
            world.click(world.inCard(1, "draftEdit"));
            QTRY_VERIFY_WITH_TIMEOUT(world.isOpen("draftEditDialog"), kWait);
            // The dialog starts with the draft's present text, and typing continues at its end:
            // "first text" becomes "first text and more".
            QCOMPARE(world.text("draftEditField"), QStringLiteral("first text"));
            world.type("draftEditField", " and more");
            world.click("draftEditSubmit");
        } else {
            world.click(world.inCard(1, "draftDelete"));
        }
        // The click only starts the request; once one answer is held, the request has reached the
        // server and writes() contains it.
        QTRY_COMPARE_WITH_TIMEOUT(world.server().heldCount(), 1, kWait);
        // value(0) gives an empty request if there is none, so the comparisons below fail instead
        // of the index.
        const RecordedRequest sent = world.writes().value(0);
        QCOMPARE(sent.method, edit ? QStringLiteral("PATCH") : QStringLiteral("DELETE"));
        QCOMPARE(sent.path, QStringLiteral("/api/v1/drafts/1"));
        if (edit) {
            const QJsonObject body =
                QJsonDocument::fromJson(sent.formValue("draft").toUtf8()).object();
            QCOMPARE(body["content"].toString(), QStringLiteral("first text and more"));
            // The answer is still held here, so the dialog must close on submitting, not on the
            // reply.
            QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("draftEditDialog"), kWait);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!world.enabled(1, "draftEdit"), kWait);
        QVERIFY(!world.enabled(1, "draftDelete"));
        // Also proves that the card is still shown while its deletion runs, as enabled() is false
        // for a missing card.
        QVERIFY(world.enabled(1, "draftOpen"));
        QVERIFY(world.enabled(2, "draftEdit") && world.enabled(2, "draftDelete"));

        world.server().releaseHeld();
        if (edit) {
            QTRY_COMPARE_WITH_TIMEOUT(world.inCard(1, "draftContent")->property("text").toString(),
                                      QStringLiteral("first text and more"), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(world.enabled(1, "draftEdit"), kWait);
            QVERIFY(world.enabled(1, "draftDelete"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!world.card(1), kWait);
            QCOMPARE(world.list()->property("count").toInt(), 1);
        }
        // Counted over the whole run, so a repeated request would show here.
        QCOMPARE(world.writes().size(), 1);
    }

    // The dialog changes nothing when closed or left as it was, deletes the draft when
    // emptied, and goes away whatever the choice.
    void editDialogChoices_data() {
        QTest::addColumn<QString>("typed");  // "<clear>": everything erased
        QTest::addColumn<QString>("button");
        // Method of the one request the choice must send; empty when it must send none.
        QTest::addColumn<QString>("method");
        QTest::newRow("closed") << " more"
                                << "draftEditClose"
                                << "";
        QTest::newRow("unchanged") << ""
                                   << "draftEditSubmit"
                                   << "";
        QTest::newRow("emptied") << "<clear>"
                                 << "draftEditSubmit"
                                 << "DELETE";
    }
    void editDialogChoices() {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, method);
        DraftsWorld world({draft(1, "private", {7}, "", "first text")});
        QVERIFY(world.open(kWide, 1));
        world.click(world.inCard(1, "draftEdit"));
        QTRY_VERIFY_WITH_TIMEOUT(world.isOpen("draftEditDialog"), kWait);
        // Key clicks go to the window and reach whichever item has the focus, so typing must wait
        // for the field to get it.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("draftEditField")->hasActiveFocus(), kWait);
        if (typed == QLatin1String("<clear>")) {
            // Selects everything, so that one Backspace empties the field; the check below makes
            // sure of it before submitting.
            QTest::keyClick(world.harness.window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(world.harness.window(), Qt::Key_Backspace);
            QCOMPARE(world.text("draftEditField"), QString());
        } else if (!typed.isEmpty()) {
            world.type("draftEditField", typed);
        }
        world.click(button);
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.find("draftEditDialog"), kWait);
        if (!method.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!world.card(1), kWait);
            QCOMPARE(world.writes().value(0).method, method);
        }
        // A load after the choice: whatever it sent has arrived by then.
        test_support::await(world.drafts()->getDrafts());
        QCOMPARE(world.writes().size(), method.isEmpty() ? 0 : 1);
    }

    // A failed deletion keeps the card, ready to be tried again.
    void failedDeleteKeepsTheCard() {
        DraftsWorld world({draft(1, "private", {7}, "", "first text")});
        world.answerWrites(false, true);
        QVERIFY(world.open(kWide, 1));
        world.click(world.inCard(1, "draftDelete"));
        // This wait has to come first: the pending id is -1 also before the deletion starts, so
        // the next check alone could pass too early.
        QTRY_COMPARE_WITH_TIMEOUT(world.writes().size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.drafts()->state().pendingDraftIdValue(), -1.0, kWait);
        QVERIFY(world.card(1));
        QVERIFY(world.enabled(1, "draftEdit"));
        QVERIFY(world.enabled(1, "draftDelete"));
        QCOMPARE(world.list()->property("count").toInt(), 1);
    }

    // Open shows the draft's chat as a tap on its row would: in the pane of a wide window,
    // as its route on a narrow one.
    void openShowsTheChat_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("channel");
        QTest::newRow("direct, wide") << kWide << false;
        QTest::newRow("channel topic, wide") << kWide << true;
        QTest::newRow("direct, narrow") << kNarrow << false;
        QTest::newRow("channel topic, narrow") << kNarrow << true;
    }
    void openShowsTheChat() {
        QFETCH(QSize, size);
        QFETCH(bool, channel);
        // Chats with unread messages at their end.
        const qint64 person = ChatListFixture::personId(3);
        const qint64 channelId = ChatListFixture::channelId(3);
        DraftsWorld world({channel ? draft(1, "stream", {channelId}, "roadmap", "unsent")
                                   : draft(1, "private", {person}, "", "unsent")});
        QVERIFY(world.open(size, 1));
        const QString before = world.location();
        // A draft names users or a channel, never a chat, so Open has to find the chat itself;
        // this is the one it should find.
        const qint64 chatId =
            channel ? ChatListFixture::channelChatId(3) : ChatListFixture::directChatId(3);
        // A copy of the list, so the iterator stays valid even if the cubit's state changes.
        const QList<ChatEntity> chats = world.messenger()->state().chats;
        const auto chat = std::find_if(chats.cbegin(), chats.cend(),
                                       [&](const ChatEntity& c) { return c.chatId == chatId; });
        // Both are needed before the value is dereferenced: the chat must be in the list and have
        // an unread message.
        QVERIFY(chat != chats.cend() && chat->oldestUnreadMessageId());
        const qint64 firstUnread = *chat->oldestUnreadMessageId();
        world.click(world.inCard(1, "draftOpen"));

        const MessengerState& state = world.messenger()->state();
        if (size == kWide) {
            // Compared without polling, so on a wide window the selection must be made during the
            // click itself, with the route left alone.
            QCOMPARE(state.selectedChatId(), chatId);
            QCOMPARE(state.selectedTopic,
                     channel ? std::optional<QString>("roadmap") : std::nullopt);
            QCOMPARE(world.location(), before);
            return;
        }
        // On a narrow window the route carries the chat, and the cubit's selection stays empty.
        QVERIFY(!state.hasSelectedChat());
        // Built by the router itself, so the test fixes the route's name and parameters, not how a
        // location is spelled. For a direct chat the user's own id comes first, although the draft
        // names only the other person.
        const QString expected =
            channel ? world.scope()->router()->namedLocation(
                          "/channel-chat/topic", {{"chatId", QString::number(chatId)},
                                                  {"channelId", QString::number(channelId)},
                                                  {"topicName", "roadmap"}})
                    : world.scope()->router()->namedLocation(
                          "/group-chat",
                          {{"chatId", QString::number(chatId)},
                           {"userIds",
                            QStringLiteral("%1,%2").arg(ChatListFixture::selfId).arg(person)}});
        QTRY_COMPARE_WITH_TIMEOUT(world.location(), expected, kWait);
        // The last page of the root navigator is the one on top, the conversation just opened.
        const QVariantMap shown =
            world.scope()->router()->pages(Router::kRootNavigator).last().toMap();
        // The conversation starts at the chat's oldest unread message.
        QCOMPARE(shown.value("properties").toMap().value("messageId").toLongLong(), firstUnread);
    }

    // A draft whose chat the chat list does not hold opens nothing.
    void openWithoutChatDoesNothing_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }
    void openWithoutChatDoesNothing() {
        QFETCH(QSize, size);
        // All recipients count together: the draft must not open a chat with the first person
        // alone because 999 is unknown.
        DraftsWorld world({draft(1, "private", {ChatListFixture::personId(1), 999}, "", "x")});
        QVERIFY(world.open(size, 1));
        const QString before = world.location();
        world.click(world.inCard(1, "draftOpen"));
        const MessengerState& state = world.messenger()->state();
        QVERIFY(!state.hasSelectedChat());
        // The recipients must not be left in usersIds either, or the click would have changed the
        // selection halfway.
        QVERIFY(state.usersIds.isEmpty());
        QCOMPARE(world.location(), before);
    }
};

// A class with Q_OBJECT in a .cpp file needs the .moc include that follows, or its meta-object is
// missing at link time.
CORVALUND_TEST(DraftsViewsTest)
#include "drafts_views_test.moc"
