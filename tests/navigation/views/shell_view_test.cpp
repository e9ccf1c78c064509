/*
 * Checks the navigation shell end to end: most tests open a window against a fake server, then
 * drive the router, the controllers or clicks and read named items back through the harness.
 * SignedInShell does the shared setup and must finish its server answers and credentials before
 * the window opens, because the shell starts loading from then on. Effects that arrive through the
 * event loop are polled with QTRY macros, while effects due within the call are compared directly.
 * Checks that nothing happens wait a fixed time and then look at the requests the fake server
 * recorded.
 */
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <exception>
#include <memory>

#include "app/app_scope.h"
#include "await_task.h"
#include "core/http/http_error.h"
#include "core/views/view_helpers.h"
#include "domain/common/entities/server_exception_entity.h"
#include "fake_clock.h"
#include "features/authentication/auth_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "navigation/app_shell_controller.h"
#include "navigation/router.h"
#include "navigation/shell_lifecycle.h"
#include "test_registry.h"
#include "view_harness.h"

using ErrorMaker = std::exception_ptr (*)();

namespace {
// Builds an image answer by encoding a 16x16 picture in memory. The buffer writes straight into
// the answer's body, so the body holds real PNG bytes that an image loader can decode.
FakeResponse png() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    FakeResponse answer;
    answer.contentType = "image/png";
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return answer;
}

// A signed-in user with one organization, the program's window at the given size on branch 0,
// and a clock whose 120 s idle wait ends only when the test says so.
struct SignedInShell {
    ViewHarness harness;
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>();
    OrganizationEntity organization;
    // Declared after the harness, so it is destroyed before the harness and does not outlast the
    // window's objects through member order.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // `avatarPath`: where the own user's picture is served; none: the user has no picture.
    explicit SignedInShell(QSize size, const QString& avatarPath = {}) {
        // Holding is switched on before the sleeper is registered, so pauses begun while the
        // window opens are held too. The factory hands out this same shared object, which is how a
        // test can later inspect and release the application's pauses.
        sleeper->setHolding(true);
        harness.locator().registerLazySingleton<Sleeper>([s = sleeper] { return s; });
        organization = harness.addOrganization(QStringLiteral("Acme"), {1, 2, 3});
        FakeChatServer& server = harness.serverOf(organization);
        FakeResponse me = ownUserAnswer(7, QStringLiteral("UTC"));
        if (!avatarPath.isEmpty()) {
            // The own user's answer is parsed and rebuilt with one more field. The address is
            // absolute: the server's base address followed by, for example, "/user_avatars/7.png".
            // The picture is served at that same path, so the client can fetch what it was told
            // about.
            QJsonObject user = QJsonDocument::fromJson(me.body).object();
            user.insert(QStringLiteral("avatar_url"), server.baseUrl() + avatarPath);
            me = FakeResponse::json(user);
            server.on("GET", avatarPath, png());
        }
        server.on("GET", "/api/v1/users/me", me);
        server.on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        // Stored credentials are what make the shell signed in; the sign-in gate test leaves this
        // step out for its signed-out row.
        harness.storeCredentials(organization);
        harness.openWindow(size);
        harness.app().router()->go(QStringLiteral("/my-activity"));
    }

    // Gives null while no such item exists, since the cast passes null through. Tests can
    // therefore poll it directly with QTRY_VERIFY.
    QQuickItem* item(const char* name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    // Reads the lifecycle object from the frame now shown. The result is null when there is no
    // frame, so callers wait for it before using the pointer.
    ShellLifecycle* lifecycle() {
        QObject* frame = harness.find(QStringLiteral("scaffold"));
        return frame ? frame->property("lifecycle").value<ShellLifecycle*>() : nullptr;
    }
    // Opens the drawer and waits until it lists `rows` organizations; its rows are watched by
    // a model tester from then on.
    void openDrawer(QObject*& drawer, QObject*& list, int rows) {
        // A failing QTest macro returns from this function but not from its caller. The two output
        // pointers are set at the very end, so they keep the caller's null on any failure, and
        // each caller checks them before going on.
        QTRY_VERIFY(harness.find(QStringLiteral("appMobileDrawer")));
        QObject* found = harness.find(QStringLiteral("appMobileDrawer"));
        auto* model =
            qobject_cast<QAbstractItemModel*>(found->property("organizations").value<QObject*>());
        QVERIFY(model);
        // The tester is attached before the drawer opens, so row changes made from here on,
        // including later deletions, are checked. A broken model contract is reported as a test
        // failure.
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(QMetaObject::invokeMethod(found, "open"));
        QTRY_VERIFY(found->property("opened").toBool());
        QObject* organizations = harness.find(QStringLiteral("drawerOrganizations"));
        QTRY_COMPARE(organizations->property("count").toInt(), rows);
        drawer = found;
        list = organizations;
    }
    // Collects the reported statuses in the order the server recorded them. The status may travel
    // in the query or in the form body; joining the two yields the value as long as one of them is
    // empty.
    QStringList presenceReports() {
        QStringList statuses;
        for (const RecordedRequest& request : harness.serverOf(organization).requests()) {
            if (request.path == QLatin1String("/api/v1/users/me/presence"))
                statuses.append(request.queryValue("status") + request.formValue("status"));
        }
        return statuses;
    }
};
}  // namespace

class ShellViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, whereas init runs before every test function and again for
    // each of its data rows.
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void goToBranchSwitchesTheShownBranch_data() {
        // Branch 0 has no row because the shell already starts there, so switching to it would
        // prove nothing.
        QTest::addColumn<int>("branch");
        QTest::addColumn<QString>("location");
        QTest::newRow("messenger") << 1 << "/messenger";
        QTest::newRow("calendar") << 2 << "/calendar";
        QTest::newRow("mail") << 3 << "/mail";
        QTest::newRow("profile") << 4 << "/profile";
    }

    void goToBranchSwitchesTheShownBranch() {
        QFETCH(int, branch);
        QFETCH(QString, location);
        SignedInShell shell({1440, 900});
        // The branches are hidden while the first data loads, so the switch waits until they are
        // visible.
        QTRY_VERIFY(shell.item("branches") && shell.item("branches")->isVisible());
        auto controller = shell.harness.locator().get<AppShellController>();
        controller->goToBranch(branch);
        // The location is compared without polling: goToBranch must have moved the router by the
        // time it returns. The shown index may follow later, so it is polled.
        QCOMPARE(shell.harness.app().router()->location(), location);
        QTRY_COMPARE(shell.item("branches")->property("currentIndex").toInt(), branch);

        // Without a frame shown, switching does nothing.
        shell.harness.app().router()->go(QStringLiteral("/theme-settings"));
        QTRY_VERIFY(!shell.harness.find(QStringLiteral("scaffold")));
        // Checked after the frame has gone, because the controller is attached while a frame is
        // shown. The following call for branch 0 must leave "/theme-settings" in place instead of
        // moving to "/my-activity".
        QVERIFY(!controller->attached());
        controller->goToBranch(0);
        QCOMPARE(shell.harness.app().router()->location(), QStringLiteral("/theme-settings"));
    }

    void bottomBarOnlyOnNarrowWindows_data() {
        // The rows place the change of layout between 768, which is still narrow, and 1024, which
        // is already wide. They do not pin the exact width at which it happens.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("desktop") << 1500 << false;
        QTest::newRow("laptop") << 1440 << false;
        QTest::newRow("large tablet") << 1024 << false;
        QTest::newRow("tablet") << 768 << true;
        QTest::newRow("mobile") << 400 << true;
    }

    void bottomBarOnlyOnNarrowWindows() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        SignedInShell shell({width, 800});
        QTRY_VERIFY(shell.item("bottomBar"));
        // The two bars are checked with opposite values, so a width that shows both or neither
        // fails.
        QTRY_COMPARE(shell.item("bottomBar")->isVisible(), narrow);
        QTRY_COMPARE(shell.item("desktopTopBar")->isVisible(), !narrow);
    }

    // The bottom bar's last item is the signed-in user's picture, the person icon without one.
    void bottomBarAvatarIsTheOwnUsersPicture_data() {
        QTest::addColumn<QString>("avatarPath");
        QTest::newRow("with a picture") << "/user_avatars/7.png";
        QTest::newRow("without a picture") << "";
    }

    void bottomBarAvatarIsTheOwnUsersPicture() {
        QFETCH(QString, avatarPath);
        SignedInShell shell({400, 800}, avatarPath);
        QTRY_VERIFY(shell.item("bottomBarItem4"));
        // Every item carries an avatar view; the last one shows it.
        auto* avatar =
            shell.item("bottomBarItem4")->findChild<QQuickItem*>(QStringLiteral("bottomBarAvatar"));
        QVERIFY(avatar);
        // The frame shows only a progress indicator while the first data loads.
        QTRY_VERIFY(avatar->isVisible());
        // Waiting for the user matters most in the row without a picture: an empty address before
        // the user is loaded would pass without showing anything about the user.
        QTRY_VERIFY(shell.harness.app().scope()->profileCubit()->state().hasUser());
        // The picture is made once there is an address to show.
        const auto image = [&] {
            return avatar->findChild<QQuickItem*>(QStringLiteral("avatarImage"));
        };
        auto* icon = avatar->findChild<QQuickItem*>(QStringLiteral("avatarIcon"));
        FakeChatServer& server = shell.harness.serverOf(shell.organization);
        if (avatarPath.isEmpty()) {
            QCOMPARE(avatar->property("avatarUrl").toString(), QString());
            QVERIFY(icon->isVisible());
            // Both outcomes are accepted without a picture: the image item was not created, or it
            // exists but is hidden.
            QVERIFY(!image() || !image()->isVisible());
            return;
        }
        QTRY_COMPARE(avatar->property("avatarUrl").toString(), server.baseUrl() + avatarPath);
        QVERIFY(image() && image()->isVisible());
        QVERIFY(!icon->isVisible());
        // A visible image item does not prove that a download was asked for, so the recorded
        // requests are searched for the picture's path.
        const auto fetched = [&] {
            for (const RecordedRequest& request : server.requests())
                if (request.path == avatarPath) return true;
            return false;
        };
        QTRY_VERIFY(fetched());
    }

    // The wide layout's top bar has no button for my activity; its branch action switches the
    // shell, and the bar marks the branch shown.
    void desktopTopBarSwitchesBranches_data() {
        // Titles are separate from locations: branch 1 is at "/messenger" but is titled "Chats",
        // and branch 3 is at "/mail" but is titled "Email".
        QTest::addColumn<int>("branch");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("chats") << 1 << "/messenger"
                               << "Chats";
        QTest::newRow("calendar") << 2 << "/calendar"
                                  << "Calendar";
        QTest::newRow("email") << 3 << "/mail"
                               << "Email";
    }

    void desktopTopBarSwitchesBranches() {
        QFETCH(int, branch);
        QFETCH(QString, location);
        QFETCH(QString, title);
        SignedInShell shell({1440, 900});
        QTRY_VERIFY(shell.item("branches") && shell.item("branches")->isVisible());
        QVERIFY(shell.harness.find(QStringLiteral("desktopTopBar")));
        QVERIFY(!shell.harness.find(QStringLiteral("branch_0")));
        // The starting title differs from all three expected titles, so the comparison after the
        // click cannot pass on a title that did not change.
        QCOMPARE(shell.harness.find(QStringLiteral("appBarTitle"))->property("text").toString(),
                 QStringLiteral("Messenger"));
        auto* button = qobject_cast<QQuickItem*>(
            shell.harness.find(QStringLiteral("branch_") + QString::number(branch)));
        QVERIFY(button);
        // The button must start unmarked; otherwise the check after the click would not show that
        // the mark moved.
        QVERIFY(!button->property("selected").toBool());
        shell.harness.click(button);
        QTRY_COMPARE(shell.harness.app().router()->location(), location);
        QTRY_COMPARE(shell.item("branches")->property("currentIndex").toInt(), branch);
        QTRY_VERIFY(button->property("selected").toBool());
        QCOMPARE(shell.harness.find(QStringLiteral("appBarTitle"))->property("text").toString(),
                 title);
    }

    // A branch reached by its location, not by a tap on the bar, is named in the title too,
    // and in the new language after a change of language.
    void desktopTitleFollowsTheLocation() {
        SignedInShell shell({1440, 900});
        // The same title object is kept through both navigations and the language change, so its
        // text has to update in place.
        QObject* title = shell.harness.find(QStringLiteral("appBarTitle"));
        QVERIFY(title);
        shell.harness.app().router()->go(QStringLiteral("/calendar"));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Calendar"));
        // The location stays at "/calendar" here, so the change from the English to the Russian
        // title comes from the language alone.
        shell.harness.setLanguage(AppLocale::ru);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Календарь"));
        shell.harness.app().router()->go(QStringLiteral("/mail"));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Почта"));
    }

    void signInGateShowsTheStandInWhileSignedOut_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void signInGateShowsTheStandInWhileSignedOut() {
        QFETCH(bool, signedIn);
        // Uses the bare harness instead of SignedInShell, whose constructor stores credentials in
        // every case.
        ViewHarness harness;
        const OrganizationEntity organization = harness.addOrganization(QStringLiteral("Acme"));
        if (signedIn) harness.storeCredentials(organization);
        AuthCubit* auth = harness.app().scope()->authCubit();
        // The progress indicator shows only while the sign-in check is pending.
        QList<bool> progressWhileNotPending;
        harness.openWindow({400, 800});
        harness.app().router()->go(QStringLiteral("/my-activity"));
        QTRY_VERIFY(harness.find(QStringLiteral("shellProgress")));
        auto* progress = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("shellProgress")));
        // Listening to the signal catches a brief wrong appearance that polling could miss between
        // two looks. Changes are recorded as they happen, and the list must still be empty once
        // the check has ended.
        connect(progress, &QQuickItem::visibleChanged, this, [&] {
            if (progress->isVisible() && !auth->state().isPending)
                progressWhileNotPending.append(true);
        });
        QTRY_VERIFY(!auth->state().isPending);
        QTRY_VERIFY(!progress->isVisible());
        QVERIFY(progressWhileNotPending.isEmpty());
        QCOMPARE(auth->state().isAuthorized, signedIn);
        auto* branches = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("branches")));
        auto* signIn = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("signInView")));
        QTRY_COMPARE(branches->isVisible(), signedIn);
        // The sign-in view is the opposite of the branches: signed in gives visible branches and
        // an inactive sign-in view, signed out gives the reverse.
        QCOMPARE(signIn->property("active").toBool(), !signedIn);
        // The bottom bar stays either way.
        QVERIFY(harness.find(QStringLiteral("bottomBar"))->property("visible").toBool());
        // Signed out, nothing asks the server for the organization's data: the branches that
        // load it do not exist yet, and the shell's own loads and presence reports wait.
        QTest::qWait(300);
        // Just the signed-out row is restricted. Server settings and paths under "/static/" are
        // allowed, and any other request fails with its method and path in the message.
        if (!signedIn) {
            for (const RecordedRequest& request : harness.serverOf(organization).requests())
                QVERIFY2(request.path == QLatin1String("/api/v1/server_settings") ||
                             request.path.startsWith(QLatin1String("/static/")),
                         qPrintable(request.method + ' ' + request.path));
        }
    }

    void presenceFollowsTheWindowAndIdleness() {
        SignedInShell shell({1440, 900});
        QTRY_VERIFY(shell.lifecycle());
        ShellLifecycle* lifecycle = shell.lifecycle();
        // The application states are fed in after the first loads are over, so the reports that
        // follow belong to the steps below.
        QTRY_VERIFY(!lifecycle->initialDataLoading());

        // Nothing was reported yet, which counts as idle: the first report is "active".
        lifecycle->handleApplicationState(Qt::ApplicationActive);
        // Each step compares the whole history, not the last entry. A duplicate report left by one
        // step therefore makes the next comparison fail.
        QTRY_COMPARE(shell.presenceReports(), QStringList{"active"});
        lifecycle->handleApplicationState(Qt::ApplicationInactive);
        QTRY_COMPARE(shell.presenceReports(), (QStringList{"active", "idle"}));
        lifecycle->handleApplicationState(Qt::ApplicationActive);
        QTRY_COMPARE(shell.presenceReports(), (QStringList{"active", "idle", "active"}));

        // 120 s without input: idle; the next input: active again.
        QVERIFY(shell.sleeper->pauses().contains(std::chrono::milliseconds(120000)));
        // Ends the held pauses at once, the 120 s one among them, so idleness is reached without
        // real waiting. The check before it matters: without such a pause there would be nothing
        // to release.
        shell.sleeper->releaseAll();
        QTRY_VERIFY(lifecycle->idle());
        QTRY_COMPARE(shell.presenceReports(), (QStringList{"active", "idle", "active", "idle"}));
        // The input is a mouse event sent to the window, not a call on the lifecycle object, so
        // the path from window input to the end of idleness is covered too.
        QTest::mouseMove(shell.harness.window(), QPoint(300, 300));
        QTRY_VERIFY(!lifecycle->idle());
        QTRY_COMPARE(shell.presenceReports(),
                     (QStringList{"active", "idle", "active", "idle", "active"}));
    }

    // The network comes back: a connection pausing after failed registrations (this server
    // registers no queue) tries again at once. Losing the network, or a report that changes
    // nothing, asks for nothing.
    void networkBackRetriesAtOnce() {
        SignedInShell shell({1280, 800});
        QTRY_VERIFY(shell.lifecycle());
        ShellLifecycle* lifecycle = shell.lifecycle();
        // Counts the queue registrations recorded so far; each matching request adds 1 because the
        // boolean converts to a number.
        const auto registrations = [&] {
            int count = 0;
            for (const RecordedRequest& request : shell.harness.serverOf(shell.organization).requests())
                count += request.method == QLatin1String("POST") &&
                         request.path == QLatin1String("/api/v1/register");
            return count;
        };
        QTRY_VERIFY(registrations() >= 1);
        // Gives the first attempts time to settle, since the count taken next is the base for all
        // later comparisons.
        QTest::qWait(300);
        const int before = registrations();
        // With a base count of 1, the expected counts are 1 after losing the network, 2 after it
        // returns and still 2 after the repeated Online report. The fixed waits give an unwanted
        // retry time to appear.
        lifecycle->handleReachability(QNetworkInformation::Reachability::Disconnected);
        QTest::qWait(300);
        QCOMPARE(registrations(), before);
        lifecycle->handleReachability(QNetworkInformation::Reachability::Online);
        QTRY_COMPARE(registrations(), before + 1);
        lifecycle->handleReachability(QNetworkInformation::Reachability::Online);
        QTest::qWait(300);
        QCOMPARE(registrations(), before + 1);
    }

    // The page is given the shell that shows it: its menu button opens that shell's drawer.
    void myActivityMenuButtonOpensTheDrawer() {
        SignedInShell shell({400, 800});
        QTRY_VERIFY(shell.item("menuButton") && shell.item("menuButton")->isVisible());
        QObject* drawer = shell.harness.find(QStringLiteral("appMobileDrawer"));
        // The drawer exists while closed, so its pointer can be taken before the click, and the
        // closed state is confirmed first to make the later check meaningful.
        QVERIFY(drawer && !drawer->property("opened").toBool());
        shell.harness.click(shell.item("menuButton"));
        QTRY_VERIFY(drawer->property("opened").toBool());
    }

    void drawerListsOrganizationsAndSelectingOneSwitches() {
        SignedInShell shell({400, 800});
        // Added after the window is open, so the drawer has to pick up a change of the stored
        // organizations to reach two rows.
        const OrganizationEntity second =
            shell.harness.addOrganization(QStringLiteral("Northwind"));
        QObject* drawer = nullptr;
        QObject* list = nullptr;
        shell.openDrawer(drawer, list, 2);
        QVERIFY(drawer && list);
        auto* first =
            qobject_cast<QQuickItem*>(shell.harness.find(QStringLiteral("organizationRow0")));
        auto* other =
            qobject_cast<QQuickItem*>(shell.harness.find(QStringLiteral("organizationRow1")));
        QVERIFY(first && other);
        // Looks inside one row, because the badge's object name is repeated in the other row and a
        // search of the whole window could not tell them apart.
        const auto badgeOf = [](QQuickItem* row) {
            return row->findChild<QQuickItem*>(QStringLiteral("unreadBadge"));
        };
        // Acme was added with the list {1, 2, 3} and shows a badge; Northwind was added without
        // one and shows none.
        QVERIFY(badgeOf(first)->isVisible());
        QVERIFY(!badgeOf(other)->isVisible());

        shell.harness.click(other);
        OrganizationsCubit* organizations = shell.harness.app().scope()->organizationsCubit();
        // Two results are awaited: the state selects the second organization, and the drawer
        // closes by itself.
        QTRY_COMPARE(organizations->state().selectedOrganizationId,
                     std::optional<qint64>(second.id));
        QTRY_VERIFY(!drawer->property("opened").toBool());
    }

    // A row's menu deletes its organization: the row goes, the other stays, the drawer stays open.
    void drawerDeletesAnOrganizationFromItsMenu() {
        SignedInShell shell({400, 800});
        shell.harness.addOrganization(QStringLiteral("Northwind"));
        QObject* drawer = nullptr;
        QObject* list = nullptr;
        shell.openDrawer(drawer, list, 2);
        QVERIFY(drawer && list);

        QObject* row = shell.harness.find(QStringLiteral("organizationRow1"));
        // Confirms the row order before anything is deleted, so the menu opened next belongs to
        // Northwind and not to the selected Acme.
        QCOMPARE(row->property("name").toString(), QStringLiteral("Northwind"));
        // A plain tap never deletes: the menu asks first.
        shell.harness.click(row, Qt::RightButton);
        auto* menu = row->findChild<QObject*>(QStringLiteral("organizationMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        // Opening the menu must not delete anything by itself, so both rows are still expected.
        QCOMPARE(list->property("count").toInt(), 2);
        QQuickItem* remove = nullptr;
        // The pointer starts as null and stays so if the call fails, which the next check catches.
        // The object name is then compared, so a reordered menu fails here instead of triggering
        // another action.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, remove), Q_ARG(int, 0));
        QVERIFY(remove);
        QCOMPARE(remove->objectName(), QStringLiteral("deleteOrganization"));
        shell.harness.click(remove);

        OrganizationsCubit* organizations = shell.harness.app().scope()->organizationsCubit();
        // The state is awaited first and the drawer's list second, because the view follows the
        // state.
        QTRY_COMPARE(organizations->state().organizations.size(), 1);
        QCOMPARE(organizations->state().organizations.first().id, shell.organization.id);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QCOMPARE(
            shell.harness.find(QStringLiteral("organizationRow0"))->property("name").toString(),
            QStringLiteral("Acme"));
        QVERIFY(drawer->property("opened").toBool());
        // The deleted organization was not the selected one, so the selection has to stay on Acme.
        QCOMPARE(organizations->state().selectedOrganizationId,
                 std::optional<qint64>(shell.organization.id));
    }

    void errorSnackBarShowsTheServersMessage_data() {
        // The column holds function pointers, to which these lambdas convert because they capture
        // nothing. The exception is created when the test calls the pointer, not when the table is
        // built.
        QTest::addColumn<ErrorMaker>("makeError");
        QTest::addColumn<QString>("text");
        // The body's "msg" field wins over the exception's own text, so "Stream does not exist" is
        // shown and "status 400" is not.
        QTest::newRow("server msg") << ErrorMaker([] {
            HttpResponse response;
            response.status = 400;
            response.body = R"({"result":"error","msg":"Stream does not exist","code":"BAD"})";
            return std::make_exception_ptr(
                HttpError(HttpError::Kind::badResponse, "status 400", {}, response));
        }) << "Stream does not exist";
        // A message of two spaces counts as no message, so the general text "Error" is shown
        // instead of a blank bar.
        QTest::newRow("no body, no message") << ErrorMaker([] {
            return std::make_exception_ptr(HttpError(HttpError::Kind::connection, "  ", {}));
        }) << "Error";
        // For this type the exception's own message is shown and its code is left out.
        QTest::newRow("server record") << ErrorMaker([] {
            return std::make_exception_ptr(
                ServerExceptionEntity("Name taken", QStringLiteral("CHANNEL_ALREADY_EXISTS")));
        }) << "Name taken";
        // The text of an unrelated exception is not passed on to the user: "boom" becomes "Error".
        QTest::newRow("other") << ErrorMaker([] {
            return std::make_exception_ptr(std::runtime_error("boom"));
        }) << "Error";
    }

    void errorSnackBarShowsTheServersMessage() {
        QFETCH(ErrorMaker, makeError);
        QFETCH(QString, text);
        SignedInShell shell({1440, 900});
        // The snack bar must exist before the error is raised, because the error goes through the
        // shared ViewHelpers object and not to this window directly.
        QTRY_VERIFY(shell.harness.find(QStringLiteral("errorSnackBar")));
        QObject* snackBar = shell.harness.find(QStringLiteral("errorSnackBar"));
        ViewHelpers::instance()->showErrorSnackBar(makeError());
        QTRY_VERIFY(snackBar->property("shown").toBool());
        QCOMPARE(snackBar->property("text").toString(), text);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
CORVALUND_TEST(ShellViewTest)
#include "shell_view_test.moc"
