/*
 * Drives the dialogs for starting direct chats, group chats, topics and channels as a user would,
 * by clicks and typing in the loaded QML, against a fake server. CreationWorld supplies the
 * server's answers, signs the user in, opens one view and reads the user list back as ids. A test
 * first replaces the answers it wants changed, then calls open(), then waits for the list before
 * touching its rows. Outcomes are read from what is visible, the router's location and the
 * recorded requests. Most checks after an action poll, since loading and navigation finish later.
 */
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_views_world.h"
#include "core/config/app_constants.h"
#include "features/chat_creation/chat_creation_views.h"
#include "navigation/router.h"
#include "server_records.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

// Needed because channelCreation_data keeps whole server answers in a table column.
Q_DECLARE_METATYPE(FakeResponse)

namespace {
// The upper limit in milliseconds for the polling checks. They go on as soon as their condition
// holds, so a high value costs time only on failure.
constexpr int kWait = 15000;
// Must be the id of the own user in the directory: the expected routes and subscriber lists end
// with this 3.
constexpr qint64 kSelf = 3;
const QString kViews = QStringLiteral("qrc:/Corvalund/ChatCreation/views/");
// The two window sizes fall into different width classes, which changes the height of the user
// list and whether the channel dialog scrolls.
const QSize kWide(1440, 1000);
const QSize kNarrow(600, 900);

// The directory of every test: the signed-in user 3, a deactivated user, and four others
// whose names sort them 12, 4, 7, 9 (no unread messages, no presence).
QJsonArray directory() {
    // Axel's address begins with "annika", so a search for "ANN" finds him by e-mail and Joanna by
    // name. The last argument of user 5 marks the account as deactivated.
    return {serverUser(kSelf, "Mira Self", "mira@example.com"),
            serverUser(4, "Bo Lind", "bo@example.com"),
            serverUser(5, "Gone Away", "gone@example.com", false),
            serverUser(7, "Joanna Berg", "jo@example.com"),
            serverUser(9, "Lars Holm", "lars@example.com"),
            serverUser(12, "Axel Ek", "annika.ek@example.com")};
}

// One signed-in organization whose server lists the directory and the own user.
struct CreationWorld : ChatViewsWorld {
    // A QPointer turns null when the model is destroyed, so the list of a dialog opened later is
    // never mistaken for one already watched.
    QPointer<UserDirectoryModel> watched;

    // These are default answers. A test may register another one for the same path after
    // construction, but has to do so before open(), which already sends requests.
    CreationWorld() {
        server().on("GET", "/api/v1/users", FakeResponse::success({{"members", directory()}}));
        server().on("GET", "/api/v1/realm/presence",
                    FakeResponse::success(
                        {{"presences", QJsonObject{}}, {"server_timestamp", 1700000000.5}}));
        server().on("GET", "/api/v1/messages", messagesPage({}));
        server().on("GET", "/api/v1/users/me",
                    FakeResponse::success(serverUser(kSelf, "Mira Self", "mira@example.com")));
        // The status request carries the user id in its path, so one pattern answers it for any
        // user with an empty status.
        server().onPattern("GET", "/api/v1/users/[0-9]+/status", [](const RecordedRequest&) {
            return FakeResponse::success({{"status", QJsonObject{}}});
        });
    }

    // Selects the organization, loads the own user, then shows the dialog.
    bool open(const QString& file, QSize size, const QVariantMap& properties = {}) {
        // Selecting the organization comes first, as the scope used on the next line belongs to
        // it.
        if (!selectOrganization()) return false;
        ProfileCubit* profile = scope()->profileCubit();
        // The dialogs leave the own user out of the list and add the own id to new chats, so that
        // user has to be known before the view loads.
        await(profile->getOwnUser());
        if (!profile->state().hasUser()) return false;
        if (!harness.loadView(kViews + file, properties, size)) return false;
        // Called for its side effect: it attaches the model tester early. For a view without a
        // user list, such as the menu, it does nothing, and a later rows() call attaches it.
        users();
        return true;
    }

    // The dialog's user list, watched by a model tester from the first look on (it lives as
    // long as the list).
    UserDirectoryModel* users() {
        QQuickItem* list = item("userList");
        auto* model =
            list ? qobject_cast<UserDirectoryModel*>(list->property("model").value<QObject*>())
                 : nullptr;
        if (model && model != watched) {
            // The model is also the tester's parent, so the two are destroyed together. Broken
            // model signals are reported as failures of the running test.
            new QAbstractItemModelTester(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
            watched = model;
        }
        return model;
    }

    // The user ids of the list, top to bottom, once it has loaded.
    QList<qint64> rows() {
        // Returns an empty list both when there is no user list and while it is loading. A test
        // that expects no rows must therefore wait for the full list first, or it would pass too
        // early.
        UserDirectoryModel* model = users();
        QList<qint64> ids;
        if (!model || model->pending()) return ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids.append(model->index(row).data(UserDirectoryModel::UserIdRole).toLongLong());
        return ids;
    }

    // The creation request, once sent.
    std::optional<RecordedRequest> created() {
        // Returns a copy of the first such request, so it stays valid however many more are
        // recorded.
        for (const RecordedRequest& request : server().requests())
            if (request.path == QLatin1String("/api/v1/channels/create")) return request;
        return std::nullopt;
    }

    // Gives null once the dialog is destroyed, which tests use to wait for its removal.
    QObject* dialog(const QString& name) const { return harness.find(name); }

    QString location() { return scope()->router()->location(); }
    // The expected address is built by the router itself, so the tests depend on the order of the
    // user ids but not on how the path is written. The chat id is -1 because the chat is
    // identified by its users.
    QString groupChatLocation(const QString& userIds) {
        return scope()->router()->namedLocation(QStringLiteral("/group-chat"),
                                                {{QStringLiteral("chatId"), QStringLiteral("-1")},
                                                 {QStringLiteral("userIds"), userIds}});
    }
};
}  // namespace

class ChatCreationViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once before the first test, and init before every test function
    // and every data row.
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // Each entry closes the menu and opens its dialog over the window.
    void menuOpensItsDialog_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("start chat") << "createChatStart"
                                    << "createDmChatDialog";
        QTest::newRow("channel") << "createChatChannel"
                                 << "createChannelDialog";
        QTest::newRow("group chat") << "createChatGroup"
                                    << "createGroupChatDialog";
    }
    void menuOpensItsDialog() {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        CreationWorld world;
        QVERIFY(world.open("CreateChatMenu.qml", kWide));
        // The signal is declared in QML, so it can only be named through the string form of
        // SIGNAL.
        QSignalSpy done(world.harness.find("createChatMenu"), SIGNAL(done()));
        world.click(entry);
        // Checked without waiting: the menu reports that it is done within the click itself, while
        // the dialog may take longer to appear.
        QCOMPARE(done.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(world.isOpen(dialog), kWait);
        // Its directory loads: the signed-in and the deactivated users are left out.
        QTRY_COMPARE_WITH_TIMEOUT(world.rows(), (QList<qint64>{12, 4, 7, 9}), kWait);
        // Closing is not enough: the dialog object itself has to disappear, so the lookup by name
        // must come back empty.
        QMetaObject::invokeMethod(world.dialog(dialog), "close");
        QTRY_VERIFY_WITH_TIMEOUT(!world.dialog(dialog), kWait);
    }

    // The search narrows the list by name, else e-mail, without regard to case.
    void directorySearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::newRow("all") << "" << QList<qint64>{12, 4, 7, 9};
        QTest::newRow("name or e-mail") << "ANN" << QList<qint64>{12, 7};
        // As in the directory's own search, the space counts: " holm" fits "Lars Holm".
        QTest::newRow("leading space") << " holm" << QList<qint64>{9};
        QTest::newRow("no match") << "zzz" << QList<qint64>{};
        // User 3 is in the server's answer but was left out of the list, so even a matching name
        // does not bring her back.
        QTest::newRow("not the signed-in user") << "mira" << QList<qint64>{};
    }
    void directorySearch() {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, rows);
        CreationWorld world;
        QVERIFY(world.open("CreateDmChatDialog.qml", kWide));
        // Waiting for all four rows separates a loaded list from a loading one; only then does an
        // empty result mean "no match".
        QTRY_COMPARE_WITH_TIMEOUT(world.rows().size(), 4, kWait);
        world.type("userSearchField", search);
        QTRY_COMPARE_WITH_TIMEOUT(world.rows(), rows, kWait);
        // The notice has to be visible exactly when no row is left, so this checks both its
        // appearance and its absence.
        QTRY_COMPARE_WITH_TIMEOUT(world.shown("noUsersFound"), rows.isEmpty(), kWait);
        if (rows.isEmpty()) QCOMPARE(world.text("noUsersFound"), QStringLiteral("No users found"));
    }

    // A load that fails keeps the progress indicator.
    void failedLoadKeepsTheIndicator() {
        CreationWorld world;
        // Replaces the default answer before open(), since the dialog requests its users as it
        // loads.
        world.server().on("GET", "/api/v1/users", FakeResponse::error(500, "down"));
        QVERIFY(world.open("CreateGroupChatDialog.qml", kWide));
        QTRY_VERIFY_WITH_TIMEOUT(world.harness.serverOf(world.organization).requests().size() > 0,
                                 kWait);
        // Nothing is supposed to change, so there is no condition to wait for; the fixed pause
        // gives the failure time to reach the dialog.
        QTest::qWait(200);
        QVERIFY(world.shown("userListLoading"));
        // A failed load must not look like an empty directory.
        QVERIFY(!world.shown("noUsersFound"));
        QVERIFY(!world.item("createGroupChatCreate")->isEnabled());
    }

    // A tap opens the chat of the tapped user and the own user, in that order.
    void directChatOpensOnTap() {
        CreationWorld world;
        QVERIFY(world.open("CreateDmChatDialog.qml", kNarrow));
        QTRY_COMPARE_WITH_TIMEOUT(world.rows().size(), 4, kWait);
        world.click("userRow_7");
        // The tapped user 7 comes first and the own id 3 last, although 3 is the lower number.
        QTRY_COMPARE_WITH_TIMEOUT(world.location(), world.groupChatLocation("7,3"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!world.isOpen("createDmChatDialog"), kWait);
    }

    // Picks by row and by box, in order; "Create" only with a pick; the picked come first and
    // stay picked when the search hides them.
    void groupChatPicks() {
        CreationWorld world;
        QVERIFY(world.open("CreateGroupChatDialog.qml", kNarrow));
        QTRY_COMPARE_WITH_TIMEOUT(world.rows().size(), 4, kWait);
        QVERIFY(!world.item("createGroupChatCreate")->isEnabled());
        // Three clicks on the same row pick, unpick and pick again, which leaves 9 as the first
        // pick. The button is awaited after the first two.
        world.click("userRow_9");
        QTRY_VERIFY_WITH_TIMEOUT(world.item("createGroupChatCreate")->isEnabled(), kWait);
        world.click("userRow_9");
        QTRY_VERIFY_WITH_TIMEOUT(!world.item("createGroupChatCreate")->isEnabled(), kWait);
        world.click("userRow_9");
        // Ticking the box has the same effect as clicking the row, so the picks are now 9, 4.
        world.click("userCheck_4");
        // Picked users move to the top but keep the directory's order 12, 4, 7, 9 among
        // themselves: first 4 and 9, then 12 and 7.
        QTRY_COMPARE_WITH_TIMEOUT(world.rows(), (QList<qint64>{4, 9, 12, 7}), kWait);
        // The search hides both picked users; being picked does not exempt a row from the filter.
        world.type("userSearchField", "axel");
        QTRY_COMPARE_WITH_TIMEOUT(world.rows(), (QList<qint64>{12}), kWait);
        world.click("userRow_12");
        QSignalSpy created(world.dialog("createGroupChatDialog"), SIGNAL(create(QVariant)));
        world.click("createGroupChatCreate");
        QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, kWait);
        // The signal carries the picks in the order of the clicks, 9, 4, 12, not in the order
        // shown, and includes the two hidden by the search.
        QCOMPARE(created.at(0).at(0).toList(), (QVariantList{9, 4, 12}));
        QVERIFY(!world.isOpen("createGroupChatDialog"));
        // The chat list's own user comes last.
        QTRY_COMPARE_WITH_TIMEOUT(world.location(), world.groupChatLocation("9,4,12,3"), kWait);
    }

    // The topic name: its problems after typing, and the topic opened by its trimmed name.
    void topicName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("spaces") << "   "
                                << "Enter topic name";
        QTest::newRow("one over the limit") << QString(61, 'x') << "Maximum 60 characters";
        // 63 characters are typed, but the limit of 60 applies after trimming, so this name is
        // accepted.
        QTest::newRow("at the limit, spaces around") << "  " + QString(60, 'x') + " "
                                                     << "";
    }
    void topicName() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        CreationWorld world;
        QVERIFY(world.open("CreateTopicDialog.qml", kWide, {{"channelId", 8}}));
        // The untouched field is blank and hence invalid, yet no error may show before the first
        // edit.
        QVERIFY(!world.shown("topicNameError"));
        world.type("topicNameField", typed);
        QTRY_COMPARE_WITH_TIMEOUT(world.shown("topicNameError"), !error.isEmpty(), kWait);
        if (!error.isEmpty()) QCOMPARE(world.text("topicNameError"), error);
        world.click("createTopicCreate");
        // "Create" can be clicked in both cases: an invalid name keeps the dialog open and a valid
        // one closes it.
        QTRY_COMPARE_WITH_TIMEOUT(world.isOpen("createTopicDialog"), !error.isEmpty(), kWait);
    }

    void topicCreateBeforeTypingShowsTheError() {
        CreationWorld world;
        QVERIFY(world.open("CreateTopicDialog.qml", kWide, {{"channelId", 8}}));
        // Unlike the channel dialog, this one leaves "Create" enabled for a blank name, and the
        // click is what brings up the error.
        world.click("createTopicCreate");
        QTRY_COMPARE_WITH_TIMEOUT(world.text("topicNameError"), QStringLiteral("Enter topic name"),
                                  kWait);
        QVERIFY(world.isOpen("createTopicDialog"));
    }

    // The opened dialog: "Create" disabled, no error, no box ticked; the list's height follows
    // the width class.
    void channelDialogOpens_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("listHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("wide") << kWide << 500.0 << false;
        QTest::newRow("narrow") << kNarrow << 300.0 << true;
    }
    void channelDialogOpens() {
        QFETCH(QSize, size);
        QFETCH(qreal, listHeight);
        QFETCH(bool, scrolls);
        CreationWorld world;
        QVERIFY(world.open("CreateChannelDialog.qml", size));
        QVERIFY(!world.item("createChannelCreate")->isEnabled());
        QVERIFY(!world.shown("channelNameError"));
        QVERIFY(!world.shown("channelDescriptionError"));
        QVERIFY(!world.shown("channelCreateError"));
        QVERIFY(!world.item("announceBox")->property("checked").toBool());
        QVERIFY(!world.item("inviteOnlyBox")->property("checked").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(world.rows().size(), 4, kWait);
        // The height belongs to the frame around the list, which is fixed for each width class and
        // does not depend on the number of rows.
        QCOMPARE(world.item("userList")->parentItem()->height(), listHeight);
        // Only the narrow layout lets the whole content scroll.
        QCOMPARE(world.item("createChannelContent")->property("interactive").toBool(), scrolls);
    }

    // Validation follows the typing.
    void channelNameValidation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("canCreate");
        QTest::newRow("spaces") << "  "
                                << "Enter channel name" << false;
        QTest::newRow("one over") << QString(61, 'n') << "Maximum 60 characters" << false;
        // 62 characters are typed and 60 remain after trimming, which is exactly the limit.
        QTest::newRow("spaces around do not count") << " " + QString(60, 'n') + " "
                                                    << "" << true;
    }
    void channelNameValidation() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(bool, canCreate);
        CreationWorld world;
        QVERIFY(world.open("CreateChannelDialog.qml", kWide));
        world.type("channelNameField", typed);
        // An accepted name is expected as an empty error text, so one comparison covers both
        // outcomes. The button is then read directly, as it follows the same validation.
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelNameError"), error, kWait);
        QCOMPARE(world.item("createChannelCreate")->isEnabled(), canCreate);
    }

    // What the server answers and what the dialog shows; the request carries the picks in
    // their order, then the own id.
    void channelCreation_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("createError");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("created") << FakeResponse::success({{"id", 77}}) << ""
                                 << "" << false;
        // The error code decides where the refusal is shown: this one becomes a text of its own at
        // the name field, and the server's message is not displayed.
        QTest::newRow("name taken")
            << FakeResponse::error(400, "Channel 'plans' already exists", "CHANNEL_ALREADY_EXISTS")
            << "A channel with this name already exists"
            << "" << true;
        // Without that code the server's message appears word for word in the general error, and
        // the name field stays free of errors.
        QTest::newRow("refused") << FakeResponse::error(
                                        400, "Channel name too long (limit: 60 characters)")
                                 << ""
                                 << "Channel name too long (limit: 60 characters)" << true;
    }
    void channelCreation() {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, nameError);
        QFETCH(QString, createError);
        QFETCH(bool, staysOpen);
        CreationWorld world;
        world.server().on("POST", "/api/v1/channels/create", answer);
        QVERIFY(world.open("CreateChannelDialog.qml", kWide));
        // The rows have to exist before they can be clicked.
        QTRY_COMPARE_WITH_TIMEOUT(world.rows().size(), 4, kWait);
        world.type("channelNameField", "  plans ");
        // The picks are made in the order 9, 12, 4, which matches neither the ids nor the
        // directory, so the request can show that the click order is kept.
        world.click("userRow_9");
        world.click("userRow_12");
        world.click("userCheck_4");
        world.click("inviteOnlyBox");
        world.click("createChannelCreate");
        QTRY_VERIFY_WITH_TIMEOUT(world.created(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.isOpen("createChannelDialog"), staysOpen, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelNameError"), nameError, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.text("channelCreateError"), createError, kWait);
        // A value is certain here because the wait above ended only once the request had been
        // recorded.
        const RecordedRequest request = *world.created();
        // The name is sent without the spaces typed around it.
        QCOMPARE(request.formValue("name"), QStringLiteral("plans"));
        // Picks in click order, then the own id 3, written as a JSON array.
        QCOMPARE(request.formValue("subscribers"), QStringLiteral("[9,12,4,3]"));
        QCOMPARE(request.formValue("invite_only"), QStringLiteral("true"));
        QCOMPARE(request.formValue("announce"), QStringLiteral("false"));
        // In the successful row the dialog is gone, so there is nothing left to edit.
        if (!staysOpen) return;
        // The refusal stays through an edit, with everything typed and picked, and "Create"
        // works again.
        world.type("channelNameField", "x");
        QCOMPARE(world.text("channelNameError"), nameError);
        QCOMPARE(world.text("channelCreateError"), createError);
        QVERIFY(world.item("createChannelCreate")->isEnabled());
        // The picked first, each group in the directory's order.
        QCOMPARE(world.rows(), (QList<qint64>{12, 4, 9, 7}));
    }

    // No answer at all: the dialog says so, stays open and can try again.
    void channelCreationWithoutAnswer() {
        CreationWorld world;
        // Given as a function, the answer is made anew for each request. It is cut short, so the
        // dialog gets no usable reply even though the status says success.
        world.server().on("POST", "/api/v1/channels/create", [](const RecordedRequest&) {
            FakeResponse cut = FakeResponse::success({{"id", 1}});
            cut.cutAfter = 3;
            return cut;
        });
        QVERIFY(world.open("CreateChannelDialog.qml", kWide));
        // No user is picked and the list is not awaited: a valid name alone is enough to send the
        // request.
        world.type("channelNameField", "plans");
        world.click("createChannelCreate");
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("channelCreateError"), kWait);
        QVERIFY(world.isOpen("createChannelDialog"));
        // The button has to come back by itself, without an edit, so that the same request can be
        // repeated.
        QTRY_VERIFY_WITH_TIMEOUT(world.item("createChannelCreate")->isEnabled(), kWait);
    }
};

CORVALUND_TEST(ChatCreationViewsTest)
#include "chat_creation_views_test.moc"
