#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/app_scope.h"
#include "app/composition/injection.h"
#include "app/corvalund_app.h"
#include "app/qml_registration.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/dependency_injection/service_locator.h"
#include "domain/organizations/organizations_use_cases.h"
#include "end_registry.h"
#include "fake_chat_server.h"
#include "i18n/locale_settings.h"
#include "i18n/translations_object.h"
#include "navigation/router.h"
#include "services/media/media_engine.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/token_storage.h"
#include "test_environment.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Getter = QObject* (*)(AppScope&);

// Every item drawn under `item`, depth first.
void collect(QQuickItem* item, QList<QQuickItem*>& items) {
    for (QQuickItem* child : item->childItems()) {
        items.append(child);
        collect(child, items);
    }
}

// The placeholder pages on screen, each with the route it stands for.
QList<QQuickItem*> placeholders(QQuickWindow* window) {
    QList<QQuickItem*> items;
    collect(window->contentItem(), items);
    QList<QQuickItem*> pages;
    for (QQuickItem* item : items) {
        if (item->property("routeName").isValid() && item->isVisible()) pages.append(item);
    }
    return pages;
}

QStringList shownRoutes(QQuickWindow* window) {
    QStringList routes;
    for (QQuickItem* page : placeholders(window))
        routes.append(page->property("routeName").toString());
    return routes;
}

// Whether an item of that name is on screen.
bool shows(QQuickWindow* window, const QString& name) {
    QList<QQuickItem*> items;
    collect(window->contentItem(), items);
    return std::any_of(items.begin(), items.end(), [&](QQuickItem* item) {
        return item->objectName() == name && item->isVisible();
    });
}

// The item of that name on screen; null when none is.
QQuickItem* shownItem(QQuickWindow* window, const QString& name) {
    QList<QQuickItem*> items;
    collect(window->contentItem(), items);
    for (QQuickItem* item : items) {
        if (item->objectName() == name && item->isVisible()) return item;
    }
    return nullptr;
}

// A fresh registry for one test, filled as start-up fills it.
struct Fixture {
    TestEnvironment env;
    ServiceLocator locator;
    LocaleSettings locale{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    Fixture() {
        await(configureDependencies(locator));
        // The database outlives each test, the servers of its organizations do not: start with
        // none, so no bar shows an icon from a server that is gone.
        const QList<OrganizationEntity> stored =
            await(locator.get<GetAllOrganizationsUseCase>()->call());
        for (const OrganizationEntity& organization : stored)
            await(locator.get<RemoveOrganizationUseCase>()->call(organization.id));
    }
    ~Fixture() { test_support::endRegistry(locator); }
    // The organization's server, on loopback: the shell's bars load its icon.
    FakeChatServer server;
    void signIn() {
        FakeResponse icon;
        icon.contentType = "image/svg+xml";
        icon.body = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
        server.on("GET", "/icon.png", icon);
        organizationId = await(locator.get<AddOrganizationUseCase>()->call(
                                   {"Acme", "/icon.png", server.baseUrl(), {}}))
                             .id;
        await(
            locator.get<TokenStorage>()->saveToken(server.baseUrl(), "me@acme.test", "secret-key"));
    }
    // Removes the organization too: the database outlives the test, its server does not.
    void signOut() {
        await(locator.get<TokenStorage>()->deleteToken(server.baseUrl()));
        await(locator.get<RemoveOrganizationUseCase>()->call(organizationId));
    }
    qint64 organizationId = 0;
};
}  // namespace

class RootViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Once per process, before the first view loads.
        if (QQuickStyle::name() != QLatin1String("Basic")) QQuickStyle::setStyle("Basic");
        registerQmlTypes();
        MediaEngine::ensureInitialized();
    }

    void providersCreateEachHolderOnce_data() {
        QTest::addColumn<Getter>("read");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* name, Getter read) { QTest::newRow(name) << read << name; };
        row("UpdateCubit", [](AppScope& s) -> QObject* { return s.updateCubit(); });
        row("AuthCubit", [](AppScope& s) -> QObject* { return s.authCubit(); });
        row("RealTimeCubit", [](AppScope& s) -> QObject* { return s.realTimeCubit(); });
        row("ProfileCubit", [](AppScope& s) -> QObject* { return s.profileCubit(); });
        row("MessagesCubit", [](AppScope& s) -> QObject* { return s.messagesCubit(); });
        row("EmojiKeyboardCubit", [](AppScope& s) -> QObject* { return s.emojiKeyboardCubit(); });
        row("AllChatsCubit", [](AppScope& s) -> QObject* { return s.allChatsCubit(); });
        row("OrganizationsCubit", [](AppScope& s) -> QObject* { return s.organizationsCubit(); });
        row("SettingsCubit", [](AppScope& s) -> QObject* { return s.settingsCubit(); });
        row("DownloadFilesCubit", [](AppScope& s) -> QObject* { return s.downloadFilesCubit(); });
        row("CallCubit", [](AppScope& s) -> QObject* { return s.callCubit(); });
        row("ChannelChatCubit", [](AppScope& s) -> QObject* { return s.channelChatCubit(); });
        row("ChatCubit", [](AppScope& s) -> QObject* { return s.chatCubit(); });
        row("NotificationsCubit", [](AppScope& s) -> QObject* { return s.notificationsCubit(); });
        row("InfoPanelCubit", [](AppScope& s) -> QObject* { return s.infoPanelCubit(); });
        row("LogsCubit", [](AppScope& s) -> QObject* { return s.logsCubit(); });
        row("MessengerCubit", [](AppScope& s) -> QObject* { return s.messengerCubit(); });
        row("DraftsCubit", [](AppScope& s) -> QObject* { return s.draftsCubit(); });
        row("MuteCubit", [](AppScope& s) -> QObject* { return s.muteCubit(); });
        row("MessagesSelectCubit", [](AppScope& s) -> QObject* { return s.messagesSelectCubit(); });
    }

    void providersCreateEachHolderOnce() {
        QFETCH(Getter, read);
        QFETCH(QString, name);
        Fixture f;
        CorvalundApp app(f.locator, f.locale);
        AppScope& scope = *app.scope();
        // The theme's holder exists with the first frame; nothing else before a view reads it.
        QCOMPARE(scope.created(), QStringList{"ThemeCubit"});
        QObject* first = read(scope);
        QVERIFY(first);
        QCOMPARE(read(scope), first);
        QCOMPARE(scope.created(), (QStringList{"ThemeCubit", name}));
        QCOMPARE(first->metaObject()->className(), name.toLatin1());
    }

    // The app-wide instance of a factory type lives in the tree only.
    void factoryTypesHaveOneAppWideInstance() {
        Fixture f;
        CorvalundApp app(f.locator, f.locale);
        ChatCubit* chat = app.scope()->chatCubit();
        QCOMPARE(app.scope()->chatCubit(), chat);
        QVERIFY(f.locator.get<ChatCubit>().get() != chat);
        // A singleton's provider holds the registry's one instance.
        QCOMPARE(app.scope()->messengerCubit(), f.locator.get<MessengerCubit>().get());
        // A page's own state holder lives as long as its owner.
        auto owner = std::make_unique<QObject>();
        QPointer<MentionsCubit> mentions = app.factory()->mentionsCubit(owner.get());
        QVERIFY(mentions);
        QVERIFY(app.factory()->mentionsCubit(owner.get()) != mentions.data());
        owner.reset();
        QVERIFY(!mentions);
    }

    void firstReadOfTheSignInHolderStartsOneCheck() {
        Fixture f;
        // A stored organization with a stored credential: the check signs in.
        const auto organization = await(f.locator.get<AddOrganizationUseCase>()->call(
            {"Acme", "/icon.png", "https://chat.acme.test", {}}));
        await(f.locator.get<TokenStorage>()->saveToken("https://chat.acme.test", "me@acme.test",
                                                       "secret-key"));
        // The database is shared by the test programs of a run: name the organization.
        f.locator.get<PreferencesStore>()->setInt("selectedOrganizationId", organization.id);
        const auto auth = f.locator.get<AuthCubit>();
        // Checks started: each turns the pending mark on once.
        int pending = 0;
        bool wasPending = false;
        connect(auth.get(), &AuthCubit::stateChanged, this, [&](const AuthState& state) {
            if (state.isPending && !wasPending) ++pending;
            wasPending = state.isPending;
        });
        CorvalundApp app(f.locator, f.locale);
        QCOMPARE(pending, 0);
        QCOMPARE(app.scope()->authCubit(), auth.get());
        QCOMPARE(app.scope()->authCubit(), auth.get());
        QCOMPARE(pending, 1);
        QTRY_VERIFY(!auth->state().isPending);
        QVERIFY(auth->state().isAuthorized);
        QCOMPARE(pending, 1);
        QCOMPARE(AppConstants::baseUrl, QStringLiteral("https://chat.acme.test"));
        QCOMPARE(AppConstants::selectedOrganizationId, std::optional<qint64>(organization.id));

        // The sign-in page sends a signed-in user to the chat list.
        app.router()->go("/auth");
        QCOMPARE(app.router()->location(), QStringLiteral("/messenger"));
        await(f.locator.get<TokenStorage>()->deleteToken("https://chat.acme.test"));
        // Its host does not exist: later tests must not show its icon.
        await(f.locator.get<RemoveOrganizationUseCase>()->call(organization.id));
    }

    void checkWithoutOrganizationsSignsOut() {
        Fixture f;
        CorvalundApp app(f.locator, f.locale);
        // The check may already be over here: an empty list can come back from the database
        // before the check awaits it.
        AuthCubit* auth = app.scope()->authCubit();
        QTRY_VERIFY(!auth->state().isPending);
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().errorMessage);
        app.router()->go("/auth");
        QCOMPARE(app.router()->location(), QStringLiteral("/auth"));
    }

    void windowFollowsTheRouterAndRethemesInPlace() {
        // Any warning, a QML one above all, fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        Fixture f;
        // Signed in, so the shell shows its branches.
        f.signIn();
        CorvalundApp app(f.locator, f.locale);
        QQmlApplicationEngine engine;
        app.start(engine);
        QQuickWindow* window = app.window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Corvalund"));
        QCOMPARE(window->minimumSize(),
                 QSize(CorvalundApp::kMinimumWidth, CorvalundApp::kMinimumHeight));
        QCOMPARE(window->size(), QSize(CorvalundApp::kDefaultWidth, CorvalundApp::kDefaultHeight));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(app.router()->windowWidth(), qreal(CorvalundApp::kDefaultWidth));
        QTRY_VERIFY(shows(window, "splashTitle"));
        QVERIFY(shownRoutes(window).isEmpty());
        QTRY_VERIFY(app.scope()->authCubit()->state().isAuthorized);

        app.router()->go("/messenger");
        QTRY_VERIFY(shows(window, "messengerView"));
        QVERIFY(shownRoutes(window).isEmpty());
        app.router()->goBranch(4);
        QTRY_VERIFY(shows(window, "profileSettings"));
        QVERIFY(shownRoutes(window).isEmpty());
        app.router()->pushNamed("/profile-info");
        QTRY_VERIFY(shows(window, "personalInfoPage"));
        app.router()->pushNamed("/channel-chat", {{"chatId", 1}, {"channelId", 2}});
        QTRY_VERIFY(shows(window, "channelChatPage"));
        app.router()->pop();
        QTRY_VERIFY(!shows(window, "channelChatPage"));
        QTRY_VERIFY(shows(window, "personalInfoPage"));
        QPointer<QQuickItem> page = shownItem(window, "personalInfoPage");
        QVERIFY(page);

        const QColor darkSurface = window->color();
        await(app.scope()->themeCubit()->setThemeMode(ThemeMode::light));
        QTRY_VERIFY(window->color() != darkSurface);
        await(f.locale.setLocale(AppLocale::ru));
        QCOMPARE(app.texts()->timeAgo()->justNow(),
                 buildTranslationsSync(AppLocale::ru)->timeAgo().justNow());
        // The same page, where it was; the toolkit stays English (United States).
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QCOMPARE(app.router()->location(), QStringLiteral("/profile-info"));
        QCOMPARE(window->property("locale").value<QLocale>().name(), QStringLiteral("en_US"));

        // The application log's own viewer, over the history the route changes went into.
        app.router()->pushNamed("/logger-screen");
        QTRY_VERIFY(shownRoutes(window).isEmpty());
        QVERIFY(app.scope()->logHistory()->rowCount() > 0);
        app.router()->pop();
        QTRY_VERIFY(shows(window, "personalInfoPage"));
        QCOMPARE(shownItem(window, "personalInfoPage"), page.data());

        // An unknown place shows the router's page with a way home.
        app.router()->go("/nowhere");
        QTRY_VERIFY(shownRoutes(window).isEmpty());
        app.router()->go("/");
        QTRY_VERIFY(shows(window, "splashTitle"));
        f.signOut();
    }

    void chatPageCollapsesOnWideWindows() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        Fixture f;
        f.signIn();
        CorvalundApp app(f.locator, f.locale);
        QQmlApplicationEngine engine;
        app.start(engine);
        QQuickWindow* window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(700, 700);
        app.router()->go("/messenger");
        app.router()->pushNamed("/chat", {{"chatId", 1}, {"userId", 2}});
        QTRY_VERIFY(shows(window, "chatPage"));
        window->resize(1300, 700);
        QTRY_VERIFY(!shows(window, "chatPage"));
        window->resize(700, 700);
        QTRY_VERIFY(shows(window, "chatPage"));
        f.signOut();
    }
};

CORVALUND_TEST(RootViewTest)
#include "root_view_test.moc"
