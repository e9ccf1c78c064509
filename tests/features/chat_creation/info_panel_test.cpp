/*
 * Checks which side panel is open, the member list shown in a channel's panel, and the wording of
 * when somebody was last online. InfoPanelCubit is driven as a plain state machine by short
 * scripts of button presses. ChannelMembersInfoCubit loads users and then presences from the fake
 * server and joins them into members, counting as loaded only when both succeed. The text
 * functions take the current time as an argument, so the tests fix a moment and get the same
 * wording on any day.
 */
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "chat_creation_world.h"
#include "features/channel_chat/channel_members_info_cubit.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/info_panel/info_panel_texts.h"
#include "i18n/app_locale.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "test_registry.h"

using test_support::await;

namespace {
using PanelSteps = std::function<void(InfoPanelCubit&)>;
}
// Lets a std::function be a cell of a QTest data table, which stores its values by meta-type. The
// declaration has to stand outside the namespace.
Q_DECLARE_METATYPE(PanelSteps)

class InfoPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_data() {
        QTest::addColumn<PanelSteps>("steps");
        QTest::addColumn<InfoPanelStatus>("status");

        // The three named steps stand for the buttons: the profile button toggles the profile, and
        // a chat's button toggles the details of its own kind of chat.
        const auto profile = [](InfoPanelCubit& c) { c.toggleProfilePanel(); };
        const auto channelButton = [](InfoPanelCubit& c) {
            c.toggleChatInfo(InfoPanelStatus::channelInfo);
        };
        const auto dmButton = [](InfoPanelCubit& c) { c.toggleChatInfo(InfoPanelStatus::dmInfo); };
        QTest::newRow("starts closed")
            << PanelSteps([](InfoPanelCubit&) {}) << InfoPanelStatus::closed;
        QTest::newRow("profile button opens the profile")
            << PanelSteps(profile) << InfoPanelStatus::profileInfo;
        QTest::newRow("and closes it") << PanelSteps([&](InfoPanelCubit& c) {
            profile(c);
            profile(c);
        }) << InfoPanelStatus::closed;
        // The profile button closes only the profile. Over channel details it switches the panel
        // instead of closing it.
        QTest::newRow("profile button over channel details") << PanelSteps([&](InfoPanelCubit& c) {
            channelButton(c);
            profile(c);
        }) << InfoPanelStatus::profileInfo;
        QTest::newRow("channel button opens the channel")
            << PanelSteps(channelButton) << InfoPanelStatus::channelInfo;
        // The opposite of the case above: a chat's button does not switch from the profile to the
        // chat's details but closes the panel, so a second press is needed to show them.
        QTest::newRow("a chat's button over the profile closes")
            << PanelSteps([&](InfoPanelCubit& c) {
                   profile(c);
                   dmButton(c);
               })
            << InfoPanelStatus::closed;
        // The argument tells whether the chosen chat is a channel. Following a chat changes the
        // content of an open panel but never opens a closed one.
        QTest::newRow("choosing a chat while closed keeps it closed")
            << PanelSteps([](InfoPanelCubit& c) { c.followChosenChat(true); })
            << InfoPanelStatus::closed;
        QTest::newRow("choosing a direct chat over the profile shows its details")
            << PanelSteps([&](InfoPanelCubit& c) {
                   profile(c);
                   c.followChosenChat(false);
               })
            << InfoPanelStatus::dmInfo;
        QTest::newRow("choosing a channel over direct details")
            << PanelSteps([&](InfoPanelCubit& c) {
                   dmButton(c);
                   c.followChosenChat(true);
               })
            << InfoPanelStatus::channelInfo;
        QTest::newRow("close button") << PanelSteps([&](InfoPanelCubit& c) {
            channelButton(c);
            c.setInfoPanelState(InfoPanelStatus::closed);
        }) << InfoPanelStatus::closed;
    }

    void status() {
        QFETCH(PanelSteps, steps);
        QFETCH(InfoPanelStatus, status);
        // A new cubit for each row, so the steps always begin from the closed state.
        InfoPanelCubit cubit;
        steps(cubit);
        QCOMPARE(cubit.state().status, status);
    }

    // Every member's presence is the aggregated entry under its e-mail; none: idle at 0.
    void channelMembers() {
        ChatCreationWorld world;
        world.serverUsers = {serverUser(4, "Carl"), serverUser(7, "Finn"), serverUser(9, "Ivy")};
        world.setPresence(4, "active", 1700000100);
        world.setPresence(9, "offline", 1700000200);
        ChannelMembersInfoCubit members(std::make_shared<GetUsersUseCase>(world.users),
                                        std::make_shared<GetAllPresencesUseCase>(world.users));
        // Finn (7) exists on the server but is not asked for, and the ids are passed in descending
        // order. The result must hold Carl and Ivy only, with Carl first.
        await(members.getUsers({9, 4}));

        QVERIFY(members.state().isLoaded);
        // Presence is requested last, after the users, so the request for the users has to be
        // looked for among all the recorded ones further down.
        QCOMPARE(world.server.lastRequest().path, QStringLiteral("/api/v1/realm/presence"));
        QStringList shown;
        for (const DmUserEntity& m : members.state().members)
            shown.append(QStringLiteral("%1 %2@%3")
                             .arg(m.fullName)
                             .arg(toWire(m.presenceStatus))
                             .arg(m.presenceTimestamp));
        QCOMPARE(shown, (QStringList{"Carl active@1700000100", "Ivy offline@1700000200"}));
        bool askedForIds = false;
        // The ids 9, 4 go out sorted as "[4,9]". The server sees that one form whatever order the
        // caller uses.
        for (const RecordedRequest& request : world.server.requests())
            askedForIds |= request.queryValue("user_ids") == QStringLiteral("[4,9]");
        QVERIFY(askedForIds);
    }

    void presenceText_data() {
        QTest::addColumn<bool>("bot");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("lastSeen");
        // For a bot the member line ignores presence altogether, while the last-seen text knows
        // nothing of bots and goes by the 30 seconds.
        QTest::newRow("bot first") << true << "active" << qint64(30) << "Bot"
                                   << "was online just now";
        // An active status outranks the timestamp: the line says "Online" although the moment is
        // 7200 seconds, or two hours, old.
        QTest::newRow("active") << false << "active" << qint64(7200) << "Online"
                                << "was online 2 hours ago";
        // Anything under 60 seconds is "just now", and exactly 60 is already one minute.
        QTest::newRow("59 seconds") << false << "idle" << qint64(59) << "was online just now"
                                    << "was online just now";
        // A timestamp ahead of the local clock gives a negative age (-600), which reads as "just
        // now" and not as a negative count.
        QTest::newRow("a future moment")
            << false << "offline" << qint64(-600) << "was online just now"
            << "was online just now";
        QTest::newRow("one minute") << false << "idle" << qint64(60) << "was online 1 minute ago"
                                    << "was online 1 minute ago";
        // Units are rounded down: 5 * 3600 + 59 seconds is 5 hours, with the rest dropped. In the
        // same way six days and one hour stays "6 days".
        QTest::newRow("hours") << false << "offline" << qint64(5 * 3600 + 59)
                               << "was online 5 hours ago"
                               << "was online 5 hours ago";
        QTest::newRow("one day") << false << "idle" << qint64(86400) << "was online 1 day ago"
                                 << "was online 1 day ago";
        QTest::newRow("six days") << false << "offline" << qint64(6 * 86400 + 3600)
                                  << "was online 6 days ago"
                                  << "was online 6 days ago";
        // 1700000000 is 2023-11-14 22:13 UTC; a week before it reads as a day (midday, so
        // that every time zone agrees on it).
        QTest::newRow("a week") << false << "offline" << qint64(7 * 86400 + 10 * 3600)
                                << "was online on November 7, 2023"
                                << "was online on November 7, 2023";
    }

    // The member row's line and the direct chat's header, which never says "Online" or "Bot".
    void presenceText() {
        QFETCH(bool, bot);
        QFETCH(QString, status);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, line);
        QFETCH(QString, lastSeen);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
        DmUserEntity user;
        user.isBot = bot;
        // The dereference relies on the rows using only status names that fromWire recognizes.
        user.presenceStatus = *fromWire<PresenceStatus>(status);
        // A positive secondsAgo lies in the past; -600 gives 1700000600, ten minutes after now.
        user.presenceTimestamp = now.toSecsSinceEpoch() - secondsAgo;
        QCOMPARE(getPresenceText(t(), user, now), line);
        QCOMPARE(lastSeenText(t(), user.presenceTimestamp, now), lastSeen);
    }

    // A member the server has no presence for was never seen: no line, not a day in 1970.
    void noPresenceSaysNothing() {
        // Now is ten days after the epoch. A timestamp of 0 would thus be older than a week and
        // come out as a date in January 1970 if 0 were not treated as "never seen".
        const QDateTime now = QDateTime::fromSecsSinceEpoch(10 * 86400 + 5);
        QCOMPARE(getPresenceText(t(), DmUserEntity{}, now), QString());
        QCOMPARE(lastSeenText(t(), 0, now), QString());
    }

    // Russian writes the day first, with the month's genitive name.
    void aLongAgoDayInRussian() {
        // The Russian texts are built here and passed in directly, in place of the t() the other
        // tests use.
        const std::unique_ptr<Translations> ru = buildTranslationsSync(AppLocale::ru);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
        // 30 days and 10 hours before 14 November 22:13 UTC is 15 October 12:13 UTC, again near
        // midday so that the time zone does not shift the day.
        QCOMPARE(lastSeenText(*ru, now.toSecsSinceEpoch() - (30 * 86400 + 10 * 3600), now),
                 QStringLiteral("был(а) онлайн 15 октября 2023"));
    }

    void aFailedMemberLoadStaysLoading() {
        ChatCreationWorld world;
        world.serverUsers = {serverUser(4, "Carl")};
        // Only the presence request fails; the users are still answered. One half alone must not
        // produce a list.
        world.fail("GET", "/api/v1/realm/presence");
        ChannelMembersInfoCubit members(std::make_shared<GetUsersUseCase>(world.users),
                                        std::make_shared<GetAllPresencesUseCase>(world.users));
        // The failure is not thrown to the caller: the await returns normally and only the state
        // tells that nothing was loaded.
        await(members.getUsers({4}));
        QVERIFY(!members.state().isLoaded);
        QCOMPARE(members.state().count(), 0);
    }
};

CORVALUND_TEST(InfoPanelTest)
#include "info_panel_test.moc"
