/*
 * Clicks through the program's real window, from the chat list to the own profile, its settings
 * and logout, with a fake server giving the answers. A test builds a ProfileWorld of a given size,
 * opens the profile as that size allows, then checks visible items, the router's location and the
 * panel's state. Wide windows show the profile in a panel without moving the router, and narrow
 * ones show it as the page of branch 4, so most checks depend on the size. Views follow clicks
 * with a delay, so the tests poll for an item before they use it.
 */
#include <QQuickItem>
#include <QTest>

#include <memory>

#include "app/app_scope.h"
#include "features/authentication/auth_cubit.h"
#include "features/info_panel/info_panel_cubit.h"
#include "navigation/router.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// A signed-in user with one organization, the program's window at the given size, on the
// chat list.
struct ProfileWorld {
    // The router, the cubits and the items handed out below are all reached through the harness,
    // so do not keep their pointers longer than this struct.
    ViewHarness harness;
    OrganizationEntity organization;

    // The order matters: the server's answers and the credentials are in place before the window
    // opens, so that the program finds a signed-in user when it starts.
    explicit ProfileWorld(QSize size) {
        organization = harness.addOrganization(QStringLiteral("Acme"));
        FakeChatServer& server = harness.serverOf(organization);
        server.on("GET", "/api/v1/users/me", ownUserAnswer(7, QStringLiteral("UTC")));
        server.on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        harness.storeCredentials(organization);
        harness.openWindow(size);
        router()->go(QStringLiteral("/messenger"));
    }

    Router* router() { return harness.app().router(); }
    InfoPanelCubit* panelCubit() { return harness.app().scope()->infoPanelCubit(); }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    // An item that does not exist counts as not shown, so this can be polled before a view is
    // created and after it is gone. isVisible() is also false when a parent is hidden, which lets
    // one check cover a whole panel.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Waits until the item is on screen, then clicks it.
    void clickWhenShown(const QString& name) {
        // Allows 10 seconds, more than the macro's default of 5. When the time runs out the macro
        // returns from this function, so the click is never tried on a null item.
        QTRY_VERIFY2_WITH_TIMEOUT(shown(name), qPrintable(name), 10000);
        harness.click(item(name));
    }
    // The profile's settings list, opened as a user does on this window.
    void openProfile(bool wide) {
        QTRY_VERIFY(shown(QStringLiteral("branches")));
        // The flag must match the window's size, since it picks which button to wait for. On wide
        // windows that button is a toggle, so calling this while the panel is open would close it.
        clickWhenShown(wide ? QStringLiteral("profileGroup") : QStringLiteral("bottomBarItem4"));
        QTRY_VERIFY(shown(QStringLiteral("profileSettings")));
    }
    // Counts the pages stacked inside the profile's own navigator: 1 is the settings list alone,
    // and 2 is a page opened on top of it.
    int profileDepth() {
        return item(QStringLiteral("profileNavigator"))->property("depth").toInt();
    }
};
}  // namespace

// The own profile and every setting it leads to, reached by clicking from the chat list: in
// the shell's panel on wide windows, as the profile branch's page on narrow ones.
class ProfileReachTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // Runs before each test and again before each data row, so the rule about warnings is set
    // afresh every time.
    void init() { ViewHarness::failOnWarnings(); }

    // The top bar's profile button toggles the shell's panel beside any branch; the chat list
    // keeps its own panel out of the way; the panel's close button closes it.
    void wideProfilePanelBesideEveryBranch() {
        ProfileWorld world({1440, 900});
        world.openProfile(true);
        QQuickItem* panel = world.item(QStringLiteral("profilePanel"));
        // The row lays the panel out when the window is next polished.
        QTRY_COMPARE(panel->width(), 315.0);
        // Both x and width are in window units: the panel's left edge lies beyond the width of the
        // branches, so it stands beside them and does not cover them.
        QVERIFY(panel->mapToScene({0, 0}).x() > world.item("branches")->width());
        QCOMPARE(world.panelCubit()->state().status, InfoPanelStatus::profileInfo);
        QVERIFY(!world.shown(QStringLiteral("infoPanel")));

        // Changing the branch moves the router but leaves the panel open, because the panel's
        // state is held by the cubit and not by a branch.
        world.clickWhenShown(QStringLiteral("branch_2"));
        QTRY_COMPARE(world.router()->location(), QStringLiteral("/calendar"));
        QVERIFY(world.shown(QStringLiteral("profileSettings")));

        // A second click on the button that opened the panel closes it. The panel is then opened
        // again to try its own close button.
        world.clickWhenShown(QStringLiteral("profileGroup"));
        QTRY_VERIFY(!world.shown(QStringLiteral("profilePanel")));
        QCOMPARE(world.panelCubit()->state().status, InfoPanelStatus::closed);

        world.openProfile(true);
        QQuickItem* close = nullptr;
        // The button is recognised by its icon, searching all the descendants. Items without an
        // iconName property give an empty text and do not match, and if several matched, the last
        // would be used.
        for (QQuickItem* button :
             world.item(QStringLiteral("profileSettings"))->findChildren<QQuickItem*>()) {
            if (button->property("iconName").toString() == QLatin1String("close")) close = button;
        }
        QVERIFY(close);
        world.harness.click(close);
        QTRY_VERIFY(!world.shown(QStringLiteral("profilePanel")));
        QCOMPARE(world.panelCubit()->state().status, InfoPanelStatus::closed);
    }

    // Narrow windows have no panel: the bottom bar's avatar opens the profile branch.
    void narrowProfilePageFromTheBottomBar() {
        ProfileWorld world({400, 800});
        world.openProfile(false);
        QCOMPARE(world.router()->location(), QStringLiteral("/profile"));
        QCOMPARE(world.router()->currentBranch(), 4);
        // Even when the cubit is toggled directly, without any button, the narrow window shows no
        // panel.
        world.panelCubit()->toggleProfilePanel();
        QVERIFY(!world.shown(QStringLiteral("profilePanel")));
    }

    // The row and back columns name what to click, and page names what must then appear. A route's
    // page is awaited by its host, named "route" plus the route's name, as in "route/logs".
    void settingsRowsLeadToTheirPages_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("row");
        // "" when the page opens inside the panel.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("back");
        const QSize wide(1440, 900);
        const QSize narrow(400, 800);
        QTest::newRow("wide personal information") << wide << "rowPersonalInfo"
                                                   << ""
                                                   << "personalInfoPage"
                                                   << "backButton";
        QTest::newRow("wide theme settings") << wide << "rowThemeSettings"
                                             << ""
                                             << "profileThemePage"
                                             << "themeSettingsBack";
        QTest::newRow("wide builds") << wide << "rowBrowseBuilds"
                                     << ""
                                     << "profileVersionPage"
                                     << "updateBack";
        // Logs and connections are routes even on wide windows, so these two rows expect a new
        // location where the three above stay inside the panel.
        QTest::newRow("wide logs") << wide << "rowLogs"
                                   << "/logger-screen"
                                   << "route/logger-screen"
                                   << "loggerClose";
        QTest::newRow("wide connections") << wide << "rowConnections"
                                          << "/logs"
                                          << "route/logs"
                                          << "logsBack";
        // The same object name as in the wide row: here the page itself is awaited, not its host,
        // and only the location tells the two cases apart.
        QTest::newRow("narrow personal information") << narrow << "rowPersonalInfo"
                                                     << "/profile-info"
                                                     << "personalInfoPage"
                                                     << "backButton";
        QTest::newRow("narrow theme settings") << narrow << "rowThemeSettings"
                                               << "/theme-settings"
                                               << "route/theme-settings"
                                               << "themeSettingsBack";
        QTest::newRow("narrow builds") << narrow << "rowBrowseBuilds"
                                       << "/force-update"
                                       << "route/force-update"
                                       << "updateBack";
        QTest::newRow("narrow logs") << narrow << "rowLogs"
                                     << "/logger-screen"
                                     << "route/logger-screen"
                                     << "loggerClose";
        QTest::newRow("narrow connections") << narrow << "rowConnections"
                                            << "/logs"
                                            << "route/logs"
                                            << "logsBack";
    }

    // Each row opens its page, inside the panel or as a route, and the page's back arrow comes
    // back to the settings list.
    void settingsRowsLeadToTheirPages() {
        QFETCH(QSize, size);
        QFETCH(QString, row);
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(QString, back);
        // Sorts the two sizes of the rows: 1440 counts as wide and 400 as narrow.
        const bool wide = size.width() > 1024;
        ProfileWorld world(size);
        world.openProfile(wide);
        // Taken after the profile is open, so it is /profile on narrow windows and still
        // /messenger on wide ones. Comparing with it later suits both.
        const QString before = world.router()->location();
        world.clickWhenShown(row);
        QTRY_VERIFY2(world.shown(page), qPrintable(page));
        // Stricter than asking whether it is shown: no placeholder may exist in the window, not
        // even a hidden one.
        QVERIFY(!world.harness.find(QStringLiteral("placeholderPage")));
        if (location.isEmpty()) {
            // Inside the panel the list and the opened page make a depth of 2, and the unchanged
            // location shows that the router took no part.
            QCOMPARE(world.profileDepth(), 2);
            QCOMPARE(world.router()->location(), before);
        } else {
            QCOMPARE(world.router()->location(), location);
        }

        world.clickWhenShown(back);
        // For a page inside the panel the location never changed, so this passes at once. There
        // the depth falling back to 1 is what proves the return.
        QTRY_COMPARE(world.router()->location(), before);
        QTRY_VERIFY(world.shown(QStringLiteral("profileSettings")));
        if (location.isEmpty()) QTRY_COMPARE(world.profileDepth(), 1);
    }

    // Sound, language and chat sorting are set on the list itself.
    void settingsInTheList_data() { statusEditorFromPersonalInformation_data(); }

    // Runs at both sizes with the same object names, so only the way into the profile differs.
    void settingsInTheList() {
        QFETCH(QSize, size);
        ProfileWorld world(size);
        world.openProfile(size.width() > 1024);
        QTRY_VERIFY(world.shown(QStringLiteral("soundChoice")));
        QVERIFY(world.shown(QStringLiteral("soundPreview")));
        world.clickWhenShown(QStringLiteral("rowChatSorting"));
        // Waits for "opened" and not just for the object, since a popup exists before it has
        // finished opening.
        QTRY_VERIFY(
            world.harness.find(QStringLiteral("chatSortingDialog")) &&
            world.harness.find(QStringLiteral("chatSortingDialog"))->property("opened").toBool());
        // Closes the dialog without accepting a choice. The method is called by name because the
        // dialog is known here only as a QObject.
        QMetaObject::invokeMethod(world.harness.find(QStringLiteral("chatSortingDialog")),
                                  "reject");
        // The dialog must disappear altogether, not just be hidden, so a later find returns null.
        QTRY_VERIFY(!world.harness.find(QStringLiteral("chatSortingDialog")));

        QVERIFY(world.shown(QStringLiteral("languageChoice")));
    }

    // The personal information page leads on to the status editor.
    void statusEditorFromPersonalInformation_data() {
        // These rows also serve settingsInTheList and logoutFromTheProfile, whose _data slots call
        // this one. A change of size or column here reaches all three tests.
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1440, 900);
        QTest::newRow("narrow") << QSize(400, 800);
    }

    void statusEditorFromPersonalInformation() {
        QFETCH(QSize, size);
        ProfileWorld world(size);
        world.openProfile(size.width() > 1024);
        world.clickWhenShown(QStringLiteral("rowPersonalInfo"));
        QTRY_VERIFY(world.shown(QStringLiteral("statusTile")));
        // The button is looked up inside the status tile, so another tile with a button of the
        // same name cannot be clicked by mistake.
        world.harness.click(world.item(QStringLiteral("statusTile"))
                                ->findChild<QQuickItem*>(QStringLiteral("trailingButton")));
        QTRY_VERIFY(world.shown(QStringLiteral("statusField")));
    }

    // Logout from the profile: the sign-in view takes the branch's place.
    void logoutFromTheProfile_data() { statusEditorFromPersonalInformation_data(); }

    void logoutFromTheProfile() {
        QFETCH(QSize, size);
        ProfileWorld world(size);
        world.openProfile(size.width() > 1024);
        world.clickWhenShown(QStringLiteral("rowLogout"));
        AuthCubit* auth = world.harness.app().scope()->authCubit();
        // Waits for the state first and the view second, so a failure tells whether signing out or
        // showing the sign-in view went wrong.
        QTRY_VERIFY(!auth->state().isAuthorized);
        QTRY_VERIFY(world.shown(QStringLiteral("signInView")));
        // Checked without waiting: once the sign-in view is on screen, the profile panel must
        // already be gone.
        QVERIFY(!world.shown(QStringLiteral("profilePanel")));
    }
};

CORVALUND_TEST(ProfileReachTest)
#include "profile_reach_test.moc"
