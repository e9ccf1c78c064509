/*
 * Drives the router with no window at all: a test builds a Router, moves it by location or by
 * route name, then compares page stacks, location and signals. Pages sit in a root stack and,
 * while the shell is one of the root's pages, in a separate stack for each branch. A page beside
 * the shell therefore covers it in the root stack while the branch histories wait underneath. The
 * last tests also connect an observer, a listener and a shell controller, to check what the
 * outside sees of those moves.
 */
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/utils/app_logger.h"
#include "navigation/app_shell_controller.h"
#include "navigation/router.h"
#include "test_registry.h"

namespace {
// The list runs from the bottom page to the top one, so a single comparison checks both the order
// and the depth of a stack.
QStringList names(const QList<RoutePage>& pages) {
    QStringList list;
    for (const RoutePage& page : pages) list.append(page.name);
    return list;
}

// Leaves out records of other kinds, so that only route changes count in the comparison, oldest
// first.
QStringList routeRecords(const AppLogger& logger) {
    QStringList list;
    for (const AppLogger::Record& record : logger.history()) {
        if (record.kind == AppLogger::Kind::route) list.append(record.title);
    }
    return list;
}

const QString shell = QString::fromLatin1(Router::kShellPage);
}  // namespace

// Qt Test runs the private slots one after another. A slot with a partner ending in _data runs
// once for each row that the partner adds, and the partner itself is not a test.
class RouterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheSplash() {
        Router router;
        router.start();
        QCOMPARE(names(router.stack(Router::kRootNavigator)), QStringList{"/"});
        QCOMPARE(router.location(), QStringLiteral("/"));
        QVERIFY(!router.shellShown());
    }

    void branchesKeepTheirOwnHistories() {
        Router router;
        router.start();
        // The splash is replaced, not covered: the root stack goes from "/" to the shell alone, so
        // there is no way to pop back to the splash.
        router.go("/messenger");
        QCOMPARE(names(router.stack(Router::kRootNavigator)), QStringList{shell});
        QCOMPARE(router.currentBranch(), 1);
        QCOMPARE(names(router.stack(1)), QStringList{"/messenger"});

        // A branch never shown starts at its first route.
        router.goBranch(4);
        QCOMPARE(router.location(), QStringLiteral("/profile"));
        // This route belongs to branch 4, so its page lands in that branch's stack. A route beside
        // the shell, such as /starred further down, would land in the root stack instead.
        router.pushNamed("/profile-info");
        QCOMPARE(names(router.stack(4)), (QStringList{"/profile", "/profile-info"}));
        QCOMPARE(router.location(), QStringLiteral("/profile-info"));

        // Back and forth: each branch shows where it was left.
        router.goBranch(1);
        QCOMPARE(router.location(), QStringLiteral("/messenger"));
        router.goBranch(4);
        QCOMPARE(router.location(), QStringLiteral("/profile-info"));
        // The answer follows the branch on show: two pages in branch 4 allow a pop, and the single
        // one left afterwards does not.
        QVERIFY(router.canPop());
        router.pop();
        QCOMPARE(router.location(), QStringLiteral("/profile"));
        QVERIFY(!router.canPop());

        // The profile page's back action pops only its own navigator.
        router.popNavigator(4);
        QCOMPARE(names(router.stack(4)), QStringList{"/profile"});

        // Neither index names a branch, so both calls are ignored and branch 4 stays current.
        router.goBranch(7);
        router.goBranch(-1);
        QCOMPARE(router.currentBranch(), 4);
    }

    void pagesBesideTheShellCoverItUntilPopped() {
        Router router;
        router.go("/messenger");
        // The first map fills the location's path, and the second carries values that do not
        // appear in the location. Both end up in the page's properties, as the checks below show.
        router.pushNamed("/channel-chat/topic",
                         {{"chatId", 3}, {"channelId", 4}, {"topicName", "release/2.0"}},
                         QVariantMap{{"messageId", 10}});
        QCOMPARE(names(router.stack(Router::kRootNavigator)),
                 (QStringList{shell, "/channel-chat/topic"}));
        const RoutePage& top = router.stack(Router::kRootNavigator).last();
        // The slash inside the topic name is written as %2F, because a plain one would split
        // "release/2.0" into two path segments. The property below holds the name with its slash
        // again.
        QCOMPARE(top.location, QStringLiteral("/channels/3/4/release%2F2.0"));
        QCOMPARE(top.setup.properties.value("topicName").toString(), QStringLiteral("release/2.0"));
        QCOMPARE(top.setup.properties.value("messageId").toLongLong(), 10);
        QCOMPARE(router.location(), top.location);

        router.pushNamed("channel-info",
                         {{"chatId", 3}, {"channelId", 4}, {"topicName", "release/2.0"}});
        QCOMPARE(names(router.stack(Router::kRootNavigator)),
                 (QStringList{shell, "/channel-chat/topic", "channel-info"}));
        // Two pops take off the two covering pages, top one first, and branch 1 shows again just
        // as it was left.
        router.pop();
        router.pop();
        QCOMPARE(names(router.stack(Router::kRootNavigator)), QStringList{shell});
        QCOMPARE(router.location(), QStringLiteral("/messenger"));

        // Going to a branch removes what covers the shell.
        router.pushNamed("/starred");
        // Branch 0 has no history yet, so it opens at its first route once /starred is gone.
        router.goBranch(0);
        QCOMPARE(names(router.stack(Router::kRootNavigator)), QStringList{shell});
        QCOMPARE(router.location(), QStringLiteral("/my-activity"));
    }

    void goingBesideTheShellEndsItsHistories() {
        Router router;
        // Fills branch 4 and then branch 1, so that two histories exist before the root leaves the
        // shell.
        router.go("/profile-info");
        router.goBranch(1);
        router.go("/paste-base-url");
        QVERIFY(!router.shellShown());
        for (int branch = 0; branch < kBranchCount; ++branch)
            QVERIFY(router.stack(branch).isEmpty());
        // Coming back fills only the branch that was asked for. Branch 4 stays empty and does not
        // get its old pages back.
        router.go("/messenger");
        QVERIFY(router.stack(4).isEmpty());
    }

    void goBuildsTheParentChain() {
        Router router;
        // The location names a child route, so go also lays its parent /auth beneath it, which
        // leaves a page to pop back to.
        router.go("/auth/paste-token");
        QCOMPARE(names(router.stack(Router::kRootNavigator)),
                 (QStringList{"/auth", "/paste-token"}));
        // Pushing a child adds only the child's page.
        router.go("/messenger");
        // In contrast to go, push leaves out the parent: the chat-info page comes straight after
        // the shell, with no group chat page between them.
        router.push("/group-chat/9/1,2/chat_info");
        QCOMPARE(names(router.stack(Router::kRootNavigator)), (QStringList{shell, "chat-info"}));
    }

    void signInRedirect_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("signed in") << "/auth" << true << "/messenger";
        QTest::newRow("signed out") << "/auth" << false << "/auth";
        QTest::newRow("child while signed in") << "/auth/paste-token" << true << "/messenger";
        QTest::newRow("child while signed out")
            << "/auth/paste-token" << false << "/auth/paste-token";
        QTest::newRow("elsewhere") << "/logs" << true << "/logs";
    }

    // A signed-in user who heads for /auth or its child lands on /messenger, and a signed-out one
    // stays where asked. The counter shows when the router consults the check, not just what it
    // does with the answer.
    void signInRedirect() {
        QFETCH(QString, location);
        QFETCH(bool, signedIn);
        QFETCH(QString, landsOn);
        Router router;
        int checks = 0;
        // Captures by reference, so flipping signedIn further down changes the answer without
        // setting a new check.
        router.setSignedInCheck([&] {
            ++checks;
            return signedIn;
        });
        router.go(location);
        QCOMPARE(router.location(), landsOn);
        // One navigation to /auth asks once, even when it is redirected, and the /logs row never
        // asks.
        QCOMPARE(checks, location.startsWith("/auth") ? 1 : 0);
        // Read again on every match.
        router.go("/");
        signedIn = !signedIn;
        router.push(location);
        // Going to "/" in between asks nothing, so the /auth rows reach 2, not 3, and the /logs
        // row stays at 0.
        QCOMPARE(checks, location.startsWith("/auth") ? 2 : 0);
    }

    void replacingTheTopPage() {
        Router router;
        router.go("/messenger");
        router.pushNamed("/chat", {{"chatId", 1}, {"userId", 2}});
        // The new chat takes the place of the old one, so the stack still holds two pages: the
        // shell and chat 3 with user 4.
        router.pushReplacementNamed("/chat", {{"chatId", 3}, {"userId", 4}});
        QCOMPARE(names(router.stack(Router::kRootNavigator)), (QStringList{shell, "/chat"}));
        QCOMPARE(router.location(), QStringLiteral("/direct-messages/3/4"));
        // Replacing the shell's current page with one beside it leaves the shell.
        router.pop();
        router.pushReplacementNamed("/logs");
        QCOMPARE(names(router.stack(Router::kRootNavigator)), QStringList{"/logs"});
        QVERIFY(!router.shellShown());
    }

    // The two addresses differ only by the spaces around them. Their equal keys mean that the
    // spaces do not count, while each push still gets an id of its own and its own place: the
    // shell plus two pages makes 3.
    void theSameVideoIsTheSamePage() {
        Router router;
        router.go("/messenger");
        router.pushNamed("/video-full-screen", {}, QVariantMap{{"fileUrl", "https://x/v.mp4"}});
        router.pushNamed("/video-full-screen", {}, QVariantMap{{"fileUrl", " https://x/v.mp4 "}});
        const auto& stack = router.stack(Router::kRootNavigator);
        QCOMPARE(stack.size(), 3);
        QCOMPARE(stack[1].setup.key, stack[2].setup.key);
        QVERIFY(stack[1].id != stack[2].id);
    }

    void unbuildableLocationsShowTheErrorPage_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("no route") << "/nowhere";
        // Shaped like the channel locations above, such as /channels/3/4 with a topic, but "x"
        // cannot be read as an integer id.
        QTest::newRow("no integer") << "/channels/x/4";
    }

    void unbuildableLocationsShowTheErrorPage() {
        QFETCH(QString, location);
        Router router;
        router.go("/messenger");
        router.push(location);
        const RoutePage& top = router.stack(Router::kRootNavigator).last();
        QCOMPARE(top.name, QString::fromLatin1(Router::kErrorPage));
        QCOMPARE(top.setup.properties.value("location").toString(), location);
        // push put the error page over the shell, whereas go leaves it as the only page of the
        // root stack.
        router.go(location);
        QCOMPARE(names(router.stack(Router::kRootNavigator)),
                 QStringList{QString::fromLatin1(Router::kErrorPage)});
    }

    // A wrong name is a fault of the caller: it shows on the error page, never somewhere else.
    void unknownNamesShowTheErrorPage() {
        Router router;
        router.go("/messenger");
        router.pushNamed("/nowhere");
        QCOMPARE(router.stack(Router::kRootNavigator).last().name,
                 QString::fromLatin1(Router::kErrorPage));
        router.pop();
        // The name exists this time, but userId is missing, so no location can be built. That ends
        // on the error page just as an unknown name does.
        router.pushReplacementNamed("/chat", {{"chatId", 1}});
        QCOMPARE(router.stack(Router::kRootNavigator).last().name,
                 QString::fromLatin1(Router::kErrorPage));
        router.goNamed("/nowhere");
        QCOMPARE(names(router.stack(Router::kRootNavigator)),
                 QStringList{QString::fromLatin1(Router::kErrorPage)});
        // The reason quotes the name that was asked for, so the faulty call can be found from the
        // page.
        QVERIFY(router.stack(Router::kRootNavigator)
                    .last()
                    .setup.properties.value("reason")
                    .toString()
                    .contains("/nowhere"));
    }

    void observerFeedsTheLogger() {
        auto logger = std::make_shared<AppLogger>();
        Router router;
        router.addObserver(std::make_shared<LoggerRouteObserver>(logger));
        router.start();
        router.go("/messenger");
        router.pushNamed("/logs");
        router.pop();
        router.pushNamed("/drafts");
        router.pushReplacementNamed("/starred");
        // Leaving the splash for /messenger gives two records: the root replaces "/" with the
        // shell, then the branch pushes its first page. A replacement's title names only the new
        // page, and its text names both.
        QCOMPARE(
            routeRecords(*logger),
            (QStringList{"Route pushed: /", "Route replaced: ScaffoldWithNestedNavigation",
                         "Route pushed: /messenger", "Route pushed: /logs", "Route popped: /logs",
                         "Route pushed: /drafts", "Route replaced: /starred"}));
        const AppLogger::Record last = logger->history().last();
        QCOMPARE(last.text, QStringLiteral("/starred (replaces /drafts)"));
    }

    // Views hear of a change only once it is complete.
    void listenersSeeTheFinishedState() {
        Router router;
        router.start();
        QStringList seen;
        // Each entry is navigator:location:size, read from the router while the signal is being
        // delivered. A signal sent too early would show up as an old location or a wrong size.
        connect(&router, &Router::pagesChanged, &router, [&](int navigator) {
            seen.append(QString::number(navigator) + ":" + router.location() + ":" +
                        QString::number(router.stack(navigator).size()));
        });
        // The spies are made after start(), so they count only what the single go below causes.
        QSignalSpy branch(&router, &Router::currentBranchChanged);
        QSignalSpy shellShown(&router, &Router::shellShownChanged);
        QSignalSpy location(&router, &Router::locationChanged);
        router.go("/profile");
        // The branch before the root, so that the shell appears with its page in place.
        QCOMPARE(seen, (QStringList{"4:/profile:1", "-1:/profile:1"}));
        QCOMPARE(branch.count(), 1);
        QCOMPARE(shellShown.count(), 1);
        QCOMPARE(location.count(), 1);
    }

    void viewsReadPagesAsMaps() {
        Router router;
        router.setWindowWidth(700);
        router.go("/messenger");
        router.pushNamed("/chat", {{"chatId", 1}, {"userId", 2}});
        const QVariantMap page = router.pages(Router::kRootNavigator).last().toMap();
        QCOMPARE(page.value("name").toString(), QStringLiteral("/chat"));
        QCOMPARE(page.value("page").toString(), QStringLiteral("Chat"));
        QCOMPARE(page.value("component").toString(),
                 QStringLiteral("qrc:/Corvalund/Chat/views/Chat.qml"));
        QCOMPARE(page.value("transition").toString(), QStringLiteral("default"));
        // This belongs to the route and not to the present width: it is already true at 700, where
        // the window does not count as wide.
        QVERIFY(page.value("collapsesOnWide").toBool());
        QVERIFY(!router.wideWindow());
        router.setWindowWidth(1600);
        QVERIFY(router.wideWindow());
        // Branch 0 was never shown, so it has no pages, not even its first route.
        QCOMPARE(router.pages(0).size(), 0);
        QCOMPARE(router.namedLocation("/chat", {{"chatId", 1}, {"userId", 2}}),
                 QStringLiteral("/direct-messages/1/2"));
        // Without its parameters the location cannot be built, and the result is empty rather than
        // a partial path.
        QCOMPARE(router.namedLocation("/chat", {}), QString());
    }

    // The controller passes a switch on only between attach and detach. The calls before and after
    // leave the current branch at 1 and then at 4.
    void shellControllerSwitchesOnlyWhileAttached() {
        Router router;
        router.go("/messenger");
        AppShellController controller;
        controller.goToBranch(4);
        QCOMPARE(router.currentBranch(), 1);
        controller.attach(&router);
        controller.goToBranch(4);
        QCOMPARE(router.currentBranch(), 4);
        controller.detach();
        controller.goToBranch(0);
        QCOMPARE(router.currentBranch(), 4);
    }
};

// The .moc file included below holds the meta-object code of the class above. A Q_OBJECT class
// defined in a .cpp file does not link without it.
CORVALUND_TEST(RouterTest)
#include "router_test.moc"
