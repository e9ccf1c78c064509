/*
 * Drives the organization bar, its add dialog, the settings page and the status editor as loaded
 * QML views talking to fake chat servers. A typical test builds a ViewHarness, registers the
 * answers its servers will give, loads one view, then clicks or invokes items found by objectName
 * and compares their properties with the state of the cubit behind them. Answers have to be
 * registered before the step that requests them. Results arrive through the event loop, so checks
 * poll with a time limit or await a task. AppConstants, the preferences store and the sound player
 * factory are shared by the whole process, so a test that depends on them sets them itself.
 */
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "features/authentication/auth_cubit.h"
#include "features/authentication/sign_in_forms.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/notification_sound_setting.h"
#include "features/profile/profile_cubit.h"
#include "navigation/router.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/token_storage.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// Upper limit in milliseconds for one wait, not a delay: polling stops as soon as the condition
// holds, so a passing test rarely comes near it.
constexpr int kWait = 10000;
const QString kViews = QStringLiteral("qrc:/Corvalund/");

// Plays nothing; remembers what it was asked to play.
class RecordingPlayer : public SoundPlayer {
public:
    // The list is borrowed, not owned, and has to outlive every player made with it.
    explicit RecordingPlayer(QStringList* played) : m_played(played) {}
    void play(const QString& assetPath) override { m_played->append(assetPath); }
    void release() override {}

private:
    QStringList* m_played;
};

// Types into the focused field as the user does.
void typeText(ViewHarness& harness, const QString& text) {
    // Keys go to the window, which passes them to the item with active focus, so the field must be
    // focused first. toLatin1 turns a character outside Latin-1 into 0, which limits this helper
    // to Latin-1 text. An empty string sends no key.
    for (const QChar c : text) QTest::keyClick(harness.window(), c.toLatin1());
}

// Opens the add-organization dialog from the bar's add button; the link field has the focus.
QObject* openAddDialog(ViewHarness& harness) {
    // Returns null on a timeout instead of failing here, because QVERIFY needs a function that
    // returns void. Callers check the result themselves.
    harness.click(harness.find("addOrganization"));
    QObject* dialog = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                // Looked up again on each poll, since the dialog may not exist yet right after the
                // click. Waiting for "opened" and not just for existence keeps later clicks from
                // reaching a dialog that is still appearing.
                dialog = harness.find("addOrganizationDialog");
                return dialog && dialog->property("opened").toBool();
            },
            kWait))
        return nullptr;
    auto* field = qobject_cast<QQuickItem*>(harness.find("organizationLinkField"));
    // Without active focus on the field, the keys sent by typeText would end up elsewhere.
    if (!field || !QTest::qWaitFor([&] { return field->hasActiveFocus(); }, kWait)) return nullptr;
    return dialog;
}

// Takes a fresh snapshot on each call, so it can stand inside a QTRY macro and be evaluated again
// until the list has the expected size.
QList<QVariantMap> itemsOf(OrganizationsCubit* cubit) {
    QList<QVariantMap> out;
    for (const QVariant& item : cubit->state().items()) out.append(item.toMap());
    return out;
}

// Encodes a small one-colour image in memory, so the fake servers can serve a real PNG without a
// file on disk. QBuffer writes straight into the byte array, but only once it is open for writing.
QByteArray iconPng() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Registers what an organization's server is asked for in these tests: icon, server settings, own
// user and status. Call it before the cubits or views that send those requests.
void answerAsServer(FakeChatServer& server, const QString& name) {
    FakeResponse icon;
    icon.body = iconPng();
    icon.contentType = "image/png";
    server.on("GET", "/static/icon.png", icon);
    server.on("GET", "/icon.png", icon);
    // realm_uri is the fake server's own address, so whatever follows it comes back to this
    // server. The icon is given as a path without a host.
    server.on("GET", "/api/v1/server_settings",
              FakeResponse::success({{"realm_name", name},
                                     {"realm_uri", server.baseUrl()},
                                     {"realm_icon", "/icon.png"},
                                     {"zulip_version", "9.0"},
                                     {"external_authentication_methods", QJsonArray{}}}));
    // The id 42 given here is also part of the status path registered next, so the two must change
    // together. The status text "Reading" is what statusEditor expects to find at its start and
    // after a refused save.
    server.on("GET", "/api/v1/users/me", ownUserAnswer(42, QStringLiteral("Europe/Oslo")));
    server.on("GET", "/api/v1/users/42/status",
              FakeResponse::success({{"status", QJsonObject{{"status_text", "Reading"}}}}));
}
}  // namespace

class AccountsViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // QtTest calls this before each test function and again before each data row, whereas
    // initTestCase runs once for the whole class.
    void init() { ViewHarness::failOnWarnings(); }

    // One session whose steps build on each other: three organizations at first, two after Cedar
    // is deleted, three again once Dune is added. Moving a step changes the counts the later ones
    // wait for.
    void organizationBar() {
        ViewHarness harness;
        QList<qint64> many;
        // 1000 ids is the smallest count above 999, so it probes the edge where the badge stops
        // counting: no ids give an empty badge, 12 give "12" and 1000 give "999+".
        for (qint64 id = 1; id <= 1000; ++id) many.append(id);
        const auto first = harness.addOrganization("Acme");
        const auto second =
            harness.addOrganization("Birch", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        const auto third = harness.addOrganization("Cedar", many);
        for (const auto& organization : {first, second, third})
            answerAsServer(harness.serverOf(organization), organization.name);
        harness.storeCredentials(first);
        OrganizationsCubit* cubit = harness.app().scope()->organizationsCubit();
        QQuickItem* bar = harness.loadView(kViews + "Organizations/views/OrganizationBar.qml", {},
                                           QSize(600, 80));
        QVERIFY(bar);
        auto* rows =
            qobject_cast<QAbstractItemModel*>(bar->property("organizations").value<QObject*>());
        QVERIFY(rows);
        // Stays connected to the model until the test ends and checks its consistency whenever it
        // changes, so the deletion and the addition further down are covered too. Problems are
        // reported as QtTest failures.
        QAbstractItemModelTester tester(rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 3, kWait);

        // An icon that is not in the bar yields "missing" and not an empty string; otherwise an
        // absent icon would pass for one without a badge.
        const auto badgeOf = [&](const OrganizationEntity& organization) {
            QObject* icon = harness.find("organization_" + QString::number(organization.id));
            return icon ? icon->property("badge").toString() : QStringLiteral("missing");
        };
        QTRY_COMPARE_WITH_TIMEOUT(badgeOf(first), QString(), kWait);
        QCOMPARE(badgeOf(second), QStringLiteral("12"));
        QCOMPARE(badgeOf(third), QStringLiteral("999+"));
        // A tap selects.
        harness.click(harness.find("organization_" + QString::number(first.id)));
        // After this wait the first organization is known to be current, so the next click on the
        // second one has to cause a real change.
        QTRY_COMPARE_WITH_TIMEOUT(cubit->state().selectedId(), first.id, kWait);
        harness.click(harness.find("organization_" + QString::number(second.id)));
        QTRY_COMPARE_WITH_TIMEOUT(cubit->state().selectedId(), second.id, kWait);
        // The cubit's state is only half of the check: the new selection also has to come back to
        // the icon as its "selected" property.
        QTRY_VERIFY_WITH_TIMEOUT(harness.find("organization_" + QString::number(second.id))
                                     ->property("selected")
                                     .toBool(),
                                 kWait);

        // Delete from the icon's menu.
        QObject* thirdIcon = harness.find("organization_" + QString::number(third.id));
        harness.click(thirdIcon, Qt::RightButton);
        // Searched below this one icon and not in the whole view, so the menu found belongs to
        // Cedar and the deletion hits that organization.
        auto* menu = thirdIcon->findChild<QObject*>("organizationMenu");
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
        QQuickItem* remove = nullptr;
        // The entry is fetched by position. If the call fails, remove stays null and the next
        // check stops the test; the objectName check then makes sure that position 0 is still the
        // delete entry before it is clicked.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, remove), Q_ARG(int, 0));
        QVERIFY(remove);
        QCOMPARE(remove->objectName(), QStringLiteral("deleteOrganization"));
        harness.click(remove);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 2, kWait);

        // Add through the dialog.
        FakeChatServer added;
        answerAsServer(added, "Dune");
        // The dialog takes https links only (its own test); the fake server is plain http on
        // loopback, so its address is handed over as the dialog hands over a checked one.
        QObject* dialog = openAddDialog(harness);
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "choose", Q_ARG(QVariant, added.baseUrl() + "/"));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 3, kWait);
        // "Dune" was never typed or passed to the dialog. It appears only as realm_name in the
        // server's settings, so finding it shows that the address was really asked. The new
        // organization is expected at the end of the list.
        QCOMPARE(itemsOf(cubit).last().value("name").toString(), QStringLiteral("Dune"));
    }

    // The dialog only hands back an address: a valid link typed (trimmed), the public server,
    // or nothing when it is closed or the link fails the check.
    // An organization's icon in the bar's square and the drawer's row: the picture once it
    // loads; otherwise its initial on the tile (the product logo without a name), whatever
    // keeps the picture away.
    void iconOrInitial_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");  // on the organization's server; "": no icon
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");  // "picture", "logo" or the initial
        // Both views run through the same seven cases, which makes 14 rows. The view name is part
        // of the row title to keep the titles distinct.
        for (const char* view : {"OrganizationItem", "OrganizationHorizontalItem"}) {
            const QString v = QString::fromLatin1(view);
            QTest::addRow("%s, served", view) << v << "/icon.png"
                                              << "Acme"
                                              << "picture";
            QTest::addRow("%s, refused", view) << v << "/refused.png"
                                               << "birch"
                                               << "B";
            QTest::addRow("%s, not a picture", view) << v << "/page.html"
                                                     << "Cedar"
                                                     << "C";
            // No answer is registered for this path on the server, unlike /refused.png, which gets
            // a 401, and /page.html, which gets an HTML body.
            QTest::addRow("%s, not found", view) << v << "/gone.png"
                                                 << "Dune"
                                                 << "D";
            // Covers two rules at once: leading space is skipped and the initial is put in upper
            // case, so " étude" gives "É".
            QTest::addRow("%s, no icon", view) << v << ""
                                               << " \u00e9tude"
                                               << "\u00c9";
            // This emoji takes two UTF-16 units in a QString. Cutting the name after one QChar
            // would leave half a character, so the initial has to be a whole code point.
            QTest::addRow("%s, emoji first", view) << v << "/refused.png"
                                                   << "\U0001F332 Pine"
                                                   << "\U0001F332";
            // A name of spaces only counts as no name, so there is no initial to show and the logo
            // takes its place.
            QTest::addRow("%s, no name", view) << v << "/refused.png"
                                               << " "
                                               << "logo";
        }
    }

    void iconOrInitial() {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FakeChatServer server;
        FakeResponse icon;
        icon.body = iconPng();
        icon.contentType = "image/png";
        server.on("GET", "/icon.png", icon);
        server.on("GET", "/refused.png",
                  FakeResponse::error(401, QStringLiteral("Not logged in"),
                                      QStringLiteral("UNAUTHORIZED")));
        FakeResponse page;
        page.body = "<html><body>Sign in</body></html>";
        page.contentType = "text/html";
        server.on("GET", "/page.html", page);
        // The picture that does not load is reported once, as the image views do.
        if (shown != QLatin1String("picture") && !path.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("QQuickImage: |QML Image: ")));
        // The expected warning is announced before the view loads, because the message may come
        // during loading. QtTest lets one matching message pass per ignoreMessage call and fails
        // the test if it never comes, so the rows that load a picture or have no icon must not
        // announce one.
        ViewHarness harness;
        // Both views take the same initial properties, which is what lets one test body serve
        // them. Without a path imageUrl stays empty; adding the base address alone would make the
        // view request the server's root.
        QQuickItem* item =
            harness.loadView(kViews + "Organizations/views/" + view + ".qml",
                             {{"imageUrl", path.isEmpty() ? QString() : server.baseUrl() + path},
                              {"name", name},
                              {"badge", QString()},
                              {"selected", false}},
                             QSize(300, 80));
        QVERIFY(item);
        // isVisible is also false when a parent is hidden, so an item that exists but cannot be
        // seen counts as not shown.
        const auto visibleItem = [&](const char* objectName) {
            auto* found = item->findChild<QQuickItem*>(QLatin1String(objectName));
            return found && found->isVisible() ? found : nullptr;
        };
        // Reduces the tile to one word that can be compared with the row's "shown" column. The
        // last value matches no row; it only makes a failure message readable.
        const auto showing = [&]() -> QString {
            if (visibleItem("organizationIconPicture")) return QStringLiteral("picture");
            if (visibleItem("organizationIconLogo")) return QStringLiteral("logo");
            if (QQuickItem* initial = visibleItem("organizationIconInitial"))
                return initial->property("text").toString();
            return QStringLiteral("an empty tile");
        };
        // Where the picture fails, the initial may already be up before the server has answered,
        // so this match can come early. The second comparison after the pause catches a tile that
        // changes later.
        QTRY_COMPARE_WITH_TIMEOUT(showing(), shown, kWait);
        // It stays: nothing else comes to replace it.
        QTest::qWait(100);
        QCOMPARE(showing(), shown);
    }

    void addOrganizationDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");  // "-" when no address comes back
        QTest::addColumn<bool>("linkError");
        QTest::newRow("link with spaces, Enter") << "  https://chat.acme.test/ "
                                                 << "enter"
                                                 << "https://chat.acme.test/" << false;
        QTest::newRow("link, Add") << "https://chat.acme.test"
                                   << "add"
                                   << "https://chat.acme.test" << false;
        QTest::newRow("http link, Enter: refused") << "http://chat.acme.test"
                                                   << "enter"
                                                   << "-" << true;
        QTest::newRow("no scheme, Enter: refused") << "chat.acme.test"
                                                   << "enter"
                                                   << "-" << true;
        // "preset" is a marker and not an address; the test body replaces it with
        // PublicServerPreset::url(), so the row need not repeat that value.
        QTest::newRow("public server") << ""
                                       << "tile"
                                       << "preset" << false;
        QTest::newRow("close button: nothing") << "https://chat.acme.test"
                                               << "close"
                                               << "-" << false;
    }
    void addOrganizationDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        QFETCH(bool, linkError);
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "Organizations/views/OrganizationBar.qml", {},
                                 QSize(700, 700)));
        // QPointer turns null when the dialog is destroyed. The checks for !dialog therefore prove
        // that it is gone and not merely hidden, where a plain pointer would be left dangling.
        QPointer<QObject> dialog = openAddDialog(harness);
        QVERIFY(dialog);
        // Connected by signature because a signal looked up on a plain QObject has no member
        // pointer to name. The spy has to exist before the action, or the address would be missed.
        QSignalSpy results(dialog.data(), SIGNAL(addressChosen(QString)));
        // Nothing has been typed yet, so the add button must still be disabled.
        QVERIFY(!harness.find("organizationAddButton")->property("enabled").toBool());
        typeText(harness, typed);
        if (action == "enter") {
            QTest::keyClick(harness.window(), Qt::Key_Return);
        } else if (action == "add") {
            harness.click(harness.find("organizationAddButton"));
        } else if (action == "tile") {
            harness.click(harness.find("publicServerTile"));
        } else {
            harness.click(harness.find("closeAddOrganization"));
        }
        if (chosen == "-") {
            QVERIFY(results.isEmpty());
            if (action == "close") {
                // Dropped once closed.
                QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);
                return;
            }
            // Only the refused links get this far: the dialog stays open with its error visible,
            // so the user can correct the link.
            QCOMPARE(harness.find("linkError")->property("visible").toBool(), linkError);
            QVERIFY(dialog->property("visible").toBool());
            return;
        }
        // Exactly one address per action; a second emission for the same key or click would fail
        // here.
        QCOMPARE(results.size(), 1);
        const QString expected = chosen == "preset" ? PublicServerPreset::url() : chosen;
        QCOMPARE(results.first().first().toString(), expected);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);
    }

    // The registry's switch re-checks the sign-in of the organization made current: its own
    // credentials count, and without them the sign-in form gets its server's settings.
    void switchRechecksTheSignIn_data() {
        QTest::addColumn<bool>("credentialsThere");
        QTest::newRow("signed in there") << true;
        QTest::newRow("not signed in there") << false;
    }
    void switchRechecksTheSignIn() {
        QFETCH(bool, credentialsThere);
        ViewHarness harness;
        const auto first = harness.addOrganization("Acme");
        const auto second = harness.addOrganization("Birch");
        for (const auto& organization : {first, second})
            answerAsServer(harness.serverOf(organization), organization.name);
        if (credentialsThere) harness.storeCredentials(second);
        harness.storeCredentials(first);
        AuthCubit* auth = harness.app().scope()->authCubit();
        // Starting signed in at the first organization matters: in the row without credentials,
        // the switch then has to turn isAuthorized from true to false.
        QTRY_VERIFY_WITH_TIMEOUT(auth->state().isAuthorized, kWait);
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        QTRY_COMPARE_WITH_TIMEOUT(organizations->state().organizations.size(), 2, kWait);
        // Forgets what this server was asked before the switch, so the search through its requests
        // below sees only those the switch caused.
        harness.serverOf(second).clearRequests();

        // Runs until the task is finished, which is why the checks after it compare at once
        // without polling.
        await(organizations->selectOrganization(second));

        QCOMPARE(organizations->state().selectedId(), second.id);
        QCOMPARE(auth->state().isAuthorized, credentialsThere);
        QVERIFY(auth->state().selectedOrganization);
        QCOMPARE(auth->state().selectedOrganization->id, second.id);
        bool settingsAsked = false;
        for (const auto& request : harness.serverOf(second).requests())
            settingsAsked |= request.path == "/api/v1/server_settings";
        // The settings serve the sign-in form, so they are requested only when there are no
        // credentials. With credentials, a request here would be a failure as well.
        QCOMPARE(settingsAsked, !credentialsThere);
        if (!credentialsThere) QCOMPARE(auth->state().realmUri(), second.baseUrl);
    }

    // Without any organization left nothing counts as signed in: the shell shows the sign-in
    // form in place of the branches, with no server of the removed organization on it.
    void removingTheLastOrganizationSignsOut() {
        ViewHarness harness;
        const auto only = harness.addOrganization("Acme");
        answerAsServer(harness.serverOf(only), only.name);
        harness.storeCredentials(only);
        AuthCubit* auth = harness.app().scope()->authCubit();
        QTRY_VERIFY_WITH_TIMEOUT(auth->state().isAuthorized, kWait);
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        QTRY_COMPARE_WITH_TIMEOUT(organizations->state().organizations.size(), 1, kWait);

        // The removal has to clear three places, each checked below: the sign-in state, the shared
        // base address in AppConstants, and the token stored under the organization's address.
        await(organizations->removeOrganization(only.id));

        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().hasSelectedOrganization());
        QVERIFY(!auth->state().hasBaseUrl);
        QCOMPARE(AppConstants::baseUrl, QString());
        auto token = harness.locator().get<TokenStorage>()->getToken(only.baseUrl);
        QVERIFY(!await(std::move(token)).has_value());
        // Loaded only after the removal, so the form is built from the signed-out state and must
        // not show a current server.
        QVERIFY(
            harness.loadView(kViews + "Authentication/views/AuthView.qml", {}, QSize(800, 900)));
        auto* currentServer = qobject_cast<QQuickItem*>(harness.find("currentServer"));
        QVERIFY(currentServer);
        QVERIFY(!currentServer->isVisible());
        // With no server left there is no settings answer to wait for, so the pending flag has to
        // drop or the form would go on waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!auth->state().serverSettingsPending, kWait);
    }

    void settingsRowsAndRoutes_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("personal information") << "rowPersonalInfo"
                                              << "/profile-info";
        QTest::newRow("theme settings") << "rowThemeSettings"
                                        << "/theme-settings";
        QTest::newRow("logs") << "rowLogs"
                              << "/logger-screen";
        QTest::newRow("connections") << "rowConnections"
                                     << "/logs";
        QTest::newRow("browse builds") << "rowBrowseBuilds"
                                       << "/force-update";
    }
    // Narrow windows open the sub-pages as routes of the application.
    void settingsRowsAndRoutes() {
        QFETCH(QString, row);
        QFETCH(QString, location);
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "Profile/views/Profile.qml", {{"wide", false}},
                                 QSize(400, 800)));
        Router* router = harness.app().scope()->router();
        QObject* target = harness.find(row);
        QVERIFY(target);
        QSignalSpy moved(router, &Router::locationChanged);
        // Emits the row's signal directly, so the test does not depend on the row being scrolled
        // into the 800 pixel high window.
        QMetaObject::invokeMethod(target, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(router->location().startsWith(location), kWait);
        // A route of the table, not the router's page for an unknown place.
        const int navigator =
            router->shellShown() ? router->currentBranch() : Router::kRootNavigator;
        // While the shell is shown, the page lies on the current branch's stack, otherwise on the
        // root navigator's. The last entry is the page on top, and its name must match exactly,
        // where the wait above accepted any location with that beginning.
        QCOMPARE(router->stack(navigator).last().name, location);
    }

    // Wide windows keep the personal information page inside the view.
    void personalInformationOpensInsideOnWideWindows() {
        ViewHarness harness;
        // The layout follows the "wide" property given here and not the window: the size is the
        // same 400 by 800 as in the narrow test.
        QVERIFY(harness.loadView(kViews + "Profile/views/Profile.qml", {{"wide", true}},
                                 QSize(400, 800)));
        QMetaObject::invokeMethod(harness.find("rowPersonalInfo"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(harness.find("personalInfoPage"), kWait);
        // Depth 2 is the settings page with the personal information page pushed on top of it.
        QCOMPARE(harness.find("profileNavigator")->property("depth").toInt(), 2);
    }

    void soundPreviewAndChoice() {
        // Declared outside the inner block so that it outlives the harness and any player the
        // harness holds, since those write into this list.
        QStringList played;
        NotificationSoundSetting::setPlayerFactory(
            [&played] { return std::make_unique<RecordingPlayer>(&played); });
        {
            ViewHarness harness;
            // As wide as the information panel that shows it.
            QVERIFY(harness.loadView(kViews + "Profile/views/Profile.qml", {{"wide", true}},
                                     QSize(300, 800)));
            // The row's text is whole beside the 100 px drop-down.
            QObject* label = harness.find("soundLabel");
            QVERIFY(label);
            QVERIFY(!label->property("truncated").toBool());
            QCOMPARE(harness.find("soundChoice")->property("width").toReal(), 100.0);
            QMetaObject::invokeMethod(harness.find("soundPreview"), "clicked");
            // Nothing has been chosen yet, so the preview plays the default sound.
            QCOMPARE(played, QStringList{"audio/pop.wav"});
            QObject* choice = harness.find("soundChoice");
            // Setting currentIndex from code does not emit activated, which a ComboBox keeps for
            // choices made by the user. The signal is therefore sent by hand, after the index, so
            // its handler sees the new value.
            choice->setProperty("currentIndex", 1);
            QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 1));
            // Choosing a sound also plays it: the list grows from one entry to two without another
            // click on the preview.
            QCOMPARE(played, (QStringList{"audio/pop.wav", "audio/whoop.wav"}));
            QCOMPARE(PreferencesStore::shared()->getString("notificationSound"),
                     QStringLiteral("audio/whoop.wav"));
            // The narrow drop-down still shows its value whole.
            QObject* value = itemInside(qobject_cast<QQuickItem*>(choice), "comboBoxValue");
            QVERIFY(value);
            QCOMPARE(value->property("text").toString(), QStringLiteral("Whoop"));
            QVERIFY(!value->property("truncated").toBool());
        }
        // The factory captured a reference to the local list, so it is taken out before that list
        // goes away and a later test could call it.
        NotificationSoundSetting::setPlayerFactory(nullptr);
    }

    void statusEditor() {
        ViewHarness harness;
        const auto organization = harness.addOrganization("Acme");
        FakeChatServer& server = harness.serverOf(organization);
        answerAsServer(server, "Acme");
        harness.storeCredentials(organization);
        harness.locale();
        // This test loads neither the bar nor a sign-in view, so it names the current organization
        // itself, in the preferences and in AppConstants, before the profile is requested.
        PreferencesStore::shared()->setString("baseUrl", organization.baseUrl);
        AppConstants::baseUrl = organization.baseUrl;
        AppConstants::selectedOrganizationId = organization.id;
        ProfileCubit* profile = harness.app().scope()->profileCubit();
        // The answers come from the organization's fake server; the status text is registered
        // under its own path, apart from the user's data.
        await(profile->getOwnUser());
        QCOMPARE(profile->state().statusText(), QStringLiteral("Reading"));
        QVERIFY(harness.loadView(kViews + "Profile/views/ProfilePersonalInfoPage.qml", {},
                                 QSize(500, 800)));

        QObject* tile = harness.find("statusTile");
        QVERIFY(tile);
        QMetaObject::invokeMethod(tile, "trailingClicked");
        QObject* busy = nullptr;
        // The assignment inside the condition is intended: each poll looks the preset up again,
        // and the pointer is kept once the editor has created it.
        QTRY_VERIFY_WITH_TIMEOUT((busy = harness.find("preset_busy")), kWait);
        QObject* field = harness.find("statusField");
        QCOMPARE(field->property("text").toString(), QStringLiteral("Reading"));
        // A preset is highlighted while the field holds its text: "Reading" leaves it off, and a
        // click that fills in "Busy" turns it on.
        QCOMPARE(busy->property("highlighted").toBool(), false);
        QMetaObject::invokeMethod(busy, "clicked");
        QCOMPARE(field->property("text").toString(), QStringLiteral("Busy"));
        QCOMPARE(busy->property("highlighted").toBool(), true);

        // The server refuses: the snackbar says why and the old status comes back.
        server.on("POST", "/api/v1/users/me/status",
                  FakeResponse::error(400, "Status text is too long"));
        QMetaObject::invokeMethod(harness.find("statusSave"), "clicked");
        QObject* snackbar = harness.find("profileSnackbar");
        QTRY_VERIFY_WITH_TIMEOUT(snackbar->property("visible").toBool(), kWait);
        QCOMPARE(snackbar->property("text").toString(), QStringLiteral("Status text is too long"));
        QCOMPARE(snackbar->property("isError").toBool(), true);
        // "Reading" was also the status before the save, so this comparison means something only
        // after the snackbar has shown the refusal. It polls because the old value may return a
        // little later than the message.
        QTRY_COMPARE_WITH_TIMEOUT(profile->state().statusText(), QStringLiteral("Reading"), kWait);
        QCOMPARE(tile->property("value").toString(), QStringLiteral("Reading"));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be included at
// the end, after the class definition.
CORVALUND_TEST(AccountsViewsTest)
#include "accounts_views_test.moc"
