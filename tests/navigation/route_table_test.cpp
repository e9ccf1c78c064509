/*
 * Follows a route from its name to its page. namedLocation writes a name and its parameters as a
 * location, matchLocation reads a location back into a chain of table indexes and decoded
 * parameters, and buildPage combines that match with an extra value and a screen size into the
 * page's properties, transition and key. Most tests are table driven: a function ending in _data
 * fills the rows, and its namesake runs once per row. Parameters stay text until buildPage reads
 * the ids as integers, so a location can match and still fail there.
 */
#include <QTest>

#include "navigation/route_table.h"
#include "test_registry.h"

using Params = QHash<QString, QString>;
// The alias is needed because a macro would take the comma in QHash<QString, QString> for the
// start of a second argument; QFETCH and addColumn share the same name for the type.
Q_DECLARE_METATYPE(Params)

namespace {
// The chain holds indexes into routeTable(), outermost route first, so "/auth/paste-token" gives
// "/auth" and then "/paste-token".
QStringList chainNames(const RouteMatch& match) {
    QStringList names;
    for (const int route : match.chain) names.append(routeTable().at(route).name);
    return names;
}
}  // namespace

class RouteTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every route, reached by its name with its parameters and back from the location.
    void everyRouteByNameAndByPath_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("chain");
        // The route's name doubles as the row's tag, so a failure report names the route.
        const auto row = [](const char* name, Params params, const char* location,
                            QStringList chain) {
            QTest::newRow(name) << QString::fromUtf8(name) << params << QString::fromUtf8(location)
                                << chain;
        };
        row("/my-activity", {}, "/my-activity", {"/my-activity"});
        row("/messenger", {}, "/messenger", {"/messenger"});
        row("/calendar", {}, "/calendar", {"/calendar"});
        row("/mail", {}, "/mail", {"/mail"});
        row("/profile", {}, "/profile", {"/profile"});
        row("/profile-info", {}, "/profile-info", {"/profile-info"});
        row("/chat", {{"chatId", "5"}, {"userId", "7"}}, "/direct-messages/5/7", {"/chat"});
        // The commas of a list of users are escaped as %2C in the location, and the match has to
        // give back the plain "7,8,9".
        row("/group-chat", {{"chatId", "5"}, {"userIds", "7,8,9"}}, "/group-chat/5/7%2C8%2C9",
            {"/group-chat"});
        // A child route takes its parent's parameters: the location is the parent's
        // "/group-chat/5/7%2C8" with "/chat_info" added, and the chain lists both routes. The name
        // and the path segment are separate texts, here "chat-info" and "chat_info".
        row("chat-info", {{"chatId", "5"}, {"userIds", "7,8"}}, "/group-chat/5/7%2C8/chat_info",
            {"/group-chat", "chat-info"});
        row("/channel-chat", {{"chatId", "3"}, {"channelId", "4"}}, "/channels/3/4",
            {"/channel-chat"});
        // The number of segments separates this route from the one above: "/channels/3/4" is the
        // whole channel, a further segment is the topic.
        row("/channel-chat/topic", {{"chatId", "3"}, {"channelId", "4"}, {"topicName", "news"}},
            "/channels/3/4/news", {"/channel-chat/topic"});
        row("channel-info", {{"chatId", "3"}, {"channelId", "4"}, {"topicName", "news"}},
            "/channels/3/4/news/channel_info", {"/channel-chat/topic", "channel-info"});
        row("/all-services", {}, "/all-services", {"/all-services"});
        row("/", {}, "/", {"/"});
        row("/paste-base-url", {}, "/paste-base-url", {"/paste-base-url"});
        row("/auth", {}, "/auth", {"/auth"});
        // The leading slash of the name does not make this a top-level route: its location lies
        // under "/auth", and so its chain has two entries.
        row("/paste-token", {}, "/auth/paste-token", {"/auth", "/paste-token"});
        // These eleven take no parameters, and their location equals their name.
        for (const char* plain : {"/image-full-screen", "/video-full-screen", "/call",
                                  "/force-update", "/theme-settings", "/logger-screen", "/starred",
                                  "/mentions", "/reactions", "/drafts", "/logs"})
            row(plain, {}, plain, {QString::fromUtf8(plain)});
    }

    void everyRouteByNameAndByPath() {
        QFETCH(QString, name);
        QFETCH(Params, params);
        QFETCH(QString, location);
        QFETCH(QStringList, chain);
        QCOMPARE(namedLocation(name, params), location);
        const auto match = matchLocation(location);
        // The match is empty when nothing fits, so this has to stand before the first dereference
        // below.
        QVERIFY(match);
        QCOMPARE(chainNames(*match), chain);
        // Whole hashes are compared: a parameter too many fails as surely as a missing one.
        QCOMPARE(match->params, params);
        // route() is the last entry of the chain, the child and not its parent: "chat-info" for
        // the chain "/group-chat", "chat-info".
        QCOMPARE(routeTable().at(match->route()).name, name);
    }

    void tableCoversEveryRouteOnce() {
        QSet<QString> names;
        for (const RouteDefinition& route : routeTable()) names.insert(route.name);
        // A set drops duplicates, so equal sizes mean that no two routes share a name.
        QCOMPARE(names.size(), routeTable().size());
        // The same 28 as the rows of everyRouteByNameAndByPath_data, 17 written out and 11 from
        // its loop. A new route needs a row there as well as a new count here, since nothing else
        // ties the two together.
        QCOMPARE(routeTable().size(), 28);
        for (int branch = 0; branch < kBranchCount; ++branch)
            QVERIFY(branchInitialRoute(branch) >= 0);
        // Branches count from zero, so this pins the fifth one; reordering the branches would
        // break it.
        QCOMPARE(routeTable().at(branchInitialRoute(4)).name, QStringLiteral("/profile"));
    }

    // A topic is any text: it must come back as it went out, whatever it holds.
    void topicTextRoundTrips_data() {
        QTest::addColumn<QString>("topic");
        // Left as it is, this slash would split the topic into two segments.
        QTest::newRow("slash") << "release/2.0";
        QTest::newRow("percent") << "100% done";
        // Both signs would otherwise begin the fragment or the query, which do not take part in
        // matching, and the topic would be cut short.
        QTest::newRow("hash and query") << "issue #12 ? maybe";
        QTest::newRow("spaces") << "  spaced  out  ";
        QTest::newRow("cyrillic") << QStringLiteral("Обсуждение релиза");
        // Must stay a topic and not be resolved as a step up to "/channels/3".
        QTest::newRow("dots") << "..";
        // The percent sign itself has to be escaped: otherwise the text would come back decoded,
        // as "a/b".
        QTest::newRow("encoded look-alike") << "a%2Fb";
        // The plus must not come back as a space, as it would under the rules for form data.
        QTest::newRow("plus and ampersand") << "a+b&c=d";
    }

    void topicTextRoundTrips() {
        QFETCH(QString, topic);
        const Params params{{"chatId", "3"}, {"channelId", "4"}, {"topicName", topic}};
        const QString location = namedLocation("/channel-chat/topic", params);
        // Four slashes are those of "/channels/3/4/" alone. "release/2.0" written unescaped would
        // make five.
        QCOMPARE(location.count(QLatin1Char('/')), 4);
        const auto match = matchLocation(location);
        QVERIFY(match);
        QCOMPARE(routeTable().at(match->route()).name, QStringLiteral("/channel-chat/topic"));
        QCOMPARE(match->params.value("topicName"), topic);
        // Here the topic sits in the middle of the location, followed by the child's segment, so
        // its end must be found as well.
        const auto info = matchLocation(namedLocation("channel-info", params));
        QVERIFY(info);
        QCOMPARE(info->params.value("topicName"), topic);
    }

    void locationsThatMatchNothing_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("unknown") << "/nowhere";
        // A match has to use up the whole location: "/messenger" fits, but "extra" is left over.
        // The same goes for "/auth/elsewhere" below, where the parent alone is not enough.
        QTest::newRow("too deep") << "/messenger/extra";
        QTest::newRow("missing parameter") << "/direct-messages/5";
        QTest::newRow("unknown child") << "/auth/elsewhere";
    }

    void locationsThatMatchNothing() {
        QFETCH(QString, location);
        QVERIFY(!matchLocation(location));
    }

    void queryAndFragmentDoNotTakePart() {
        const auto match = matchLocation("/channels/3/4?x=1#top");
        QVERIFY(match);
        QCOMPARE(routeTable().at(match->route()).name, QStringLiteral("/channel-chat"));
    }

    void namingFailures() {
        // Naming fails by throwing, unlike matching, which returns an empty result. The second
        // call knows the route but lacks "userId", and gets no location with a gap in it.
        QVERIFY_THROWS_EXCEPTION(RouteError, namedLocation("/nowhere", {}));
        QVERIFY_THROWS_EXCEPTION(RouteError, namedLocation("/chat", {{"chatId", "1"}}));
    }

    // What each conversation route hands its page.
    void conversationPages_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("transition");
        const QVariant none;
        // Ids may arrive as other number types: the double 41.0 has to reach the page as 41.
        // "unread" is no property of the page and must not appear there.
        const QVariantMap ids{{"messageId", 40}, {"focusedMessageId", 41.0}, {"unread", 3}};
        QTest::newRow("direct, narrow, with ids")
            << "/direct-messages/5/7" << QVariant(ids) << 700 << false
            << QVariantMap{{"chatId", 5LL},
                           {"userIds", QVariantList{7LL}},
                           {"messageId", 40LL},
                           {"focusedMessageId", 41LL}}
            << int(RouteTransition::platformDefault);
        // Without an extra value both message ids are still present, as invalid variants. Leaving
        // the keys out would fail the comparison of the maps.
        QTest::newRow("direct, narrow, no extra") << "/direct-messages/5/7" << none << 700 << false
                                                  << QVariantMap{{"chatId", 5LL},
                                                                 {"userIds", QVariantList{7LL}},
                                                                 {"messageId", QVariant()},
                                                                 {"focusedMessageId", QVariant()}}
                                                  << int(RouteTransition::platformDefault);
        const QVariantMap direct{{"chatId", 5LL},
                                 {"userIds", QVariantList{7LL}},
                                 {"messageId", QVariant()},
                                 {"focusedMessageId", QVariant()}};
        // The width decides whether a direct chat's page is empty: at 1200 and 1600 it is, at 700
        // and 1000 it is not. The properties are filled in either way.
        QTest::newRow("direct, laptop") << "/direct-messages/5/7" << none << 1200 << true << direct
                                        << int(RouteTransition::platformDefault);
        QTest::newRow("direct, desktop") << "/direct-messages/5/7" << none << 1600 << true << direct
                                         << int(RouteTransition::platformDefault);
        QTest::newRow("direct, large tablet") << "/direct-messages/5/7" << none << 1000 << false
                                              << direct << int(RouteTransition::platformDefault);
        // The ids keep the order of the location and are not sorted. Plain commas are read just
        // like the escaped ones, and a group's page is not empty even at 1600.
        QTest::newRow("group, three ids in order")
            << "/group-chat/9/30,10,20" << none << 1600 << false
            << QVariantMap{{"chatId", 9LL},
                           {"userIds", QVariantList{30LL, 10LL, 20LL}},
                           {"messageId", QVariant()},
                           {"focusedMessageId", QVariant()}}
            << int(RouteTransition::platformDefault);
        // The page gets no message id although the extra value carries one, and it appears without
        // a transition. "topicName" is present but invalid, which tells the whole channel from a
        // topic.
        QTest::newRow("whole channel, at once")
            << "/channels/3/4" << QVariant(QVariantMap{{"messageId", "40"}}) << 1600 << false
            << QVariantMap{{"chatId", 3LL},
                           {"channelId", 4LL},
                           {"topicName", QVariant()},
                           {"messageId", QVariant()},
                           {"focusedMessageId", QVariant()}}
            << int(RouteTransition::none);
        // The segment is decoded after the location has been split, so %2F becomes a slash within
        // the topic. This time the focused id from the extra value is passed on.
        QTest::newRow("topic") << "/channels/3/4/a%2Fb"
                               << QVariant(QVariantMap{{"focusedMessageId", 8}}) << 1600 << false
                               << QVariantMap{{"chatId", 3LL},
                                              {"channelId", 4LL},
                                              {"topicName", "a/b"},
                                              {"messageId", QVariant()},
                                              {"focusedMessageId", 8LL}}
                               << int(RouteTransition::platformDefault);
        // Both information pages get the parameters matched by their parent route, and "isChannel"
        // tells them apart.
        QTest::newRow("channel information")
            << "/channels/3/4/a/channel_info" << none << 1600 << false
            << QVariantMap{{"isChannel", true},
                           {"chatId", 3LL},
                           {"channelId", 4LL},
                           {"topicName", "a"}}
            << int(RouteTransition::platformDefault);
        QTest::newRow("chat information") << "/group-chat/9/1,2/chat_info" << none << 1600 << false
                                          << QVariantMap{{"isChannel", false},
                                                         {"chatId", 9LL},
                                                         {"userIds", QVariantList{1LL, 2LL}}}
                                          << int(RouteTransition::platformDefault);
    }

    void conversationPages() {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(int, width);
        QFETCH(bool, empty);
        QFETCH(QVariantMap, properties);
        QFETCH(int, transition);
        const auto match = matchLocation(location);
        QVERIFY(match);
        // currentSize turns the row's width into the size class that buildPage works with.
        const PageSetup page = buildPage(*match, extra, currentSize(width));
        QCOMPARE(page.empty, empty);
        QCOMPARE(page.properties, properties);
        QCOMPARE(int(page.transition), transition);
    }

    void mediaAndCallPages_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("key");
        QTest::newRow("call without address")
            << "/call" << QVariant() << true << QVariantMap{} << "";
        // An empty address counts as none: the page is empty and gets no "meetUrl" at all, while
        // image and video pages without an address are still built, with an empty text.
        QTest::newRow("call with empty address")
            << "/call" << QVariant(QString()) << true << QVariantMap{} << "";
        QTest::newRow("call") << "/call" << QVariant("https://meet.example.com/x") << false
                              << QVariantMap{{"meetUrl", "https://meet.example.com/x"}} << "";
        QTest::newRow("image without extra")
            << "/image-full-screen" << QVariant() << false << QVariantMap{{"imageUrl", ""}} << "";
        // Only the address goes on to the page; the bytes given beside it are dropped.
        QTest::newRow("image, bytes left out")
            << "/image-full-screen"
            << QVariant(QVariantMap{{"imageUrl", "https://x/i.png"}, {"bytes", QByteArray("png")}})
            << false << QVariantMap{{"imageUrl", "https://x/i.png"}} << "";
        // The key is made from the trimmed address, so the same video gives the same key with or
        // without blanks around it, and another video gives a different one.
        QTest::newRow("video, trimmed, keyed by address")
            << "/video-full-screen" << QVariant(QVariantMap{{"fileUrl", "  https://x/v.mp4 "}})
            << false << QVariantMap{{"fileUrl", "https://x/v.mp4"}} << "video:https://x/v.mp4";
        QTest::newRow("video without extra") << "/video-full-screen" << QVariant() << false
                                             << QVariantMap{{"fileUrl", ""}} << "video:";
    }

    void mediaAndCallPages() {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(bool, empty);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, key);
        const auto match = matchLocation(location);
        QVERIFY(match);
        const PageSetup page = buildPage(*match, extra, ScreenSize::desktop);
        QCOMPARE(page.empty, empty);
        QCOMPARE(page.properties, properties);
        QCOMPARE(page.key, key);
    }

    void fadingRoutes() {
        // These routes need no parameters, so an empty set is enough to name them, and they are
        // built without an extra value.
        for (const char* name : {"/", "/auth", "/image-full-screen", "/video-full-screen"}) {
            const auto match = matchLocation(namedLocation(name, {}));
            QVERIFY(match);
            QCOMPARE(buildPage(*match, {}, ScreenSize::desktop).transition, RouteTransition::fade);
        }
    }

    void parametersThatAreNoIntegers_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("chat id") << "/direct-messages/x/7";
        QTest::newRow("user id") << "/direct-messages/5/seven";
        // One bad entry rejects the whole list; 7 and 9 are not used without it.
        QTest::newRow("one of the group") << "/group-chat/5/7,x,9";
        QTest::newRow("channel id") << "/channels/3/four/topic";
    }

    void parametersThatAreNoIntegers() {
        QFETCH(QString, location);
        const auto match = matchLocation(location);
        // The match itself must succeed, because matching takes any text for a parameter; the
        // error has to come from buildPage.
        QVERIFY(match);
        QVERIFY_THROWS_EXCEPTION(RouteError, buildPage(*match, {}, ScreenSize::tablet));
    }
};

CORVALUND_TEST(RouteTableTest)
#include "route_table_test.moc"
