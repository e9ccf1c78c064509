#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "chat_creation_world.h"
#include "features/channel_chat/channel_members_info_cubit.h"
#include "features/messenger/info_panel_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
using PanelSteps = std::function<void(InfoPanelCubit&)>;
}
Q_DECLARE_METATYPE(PanelSteps)

class InfoPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_data() {
        QTest::addColumn<PanelSteps>("steps");
        QTest::addColumn<InfoPanelStatus>("status");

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
        QTest::newRow("profile button over channel details") << PanelSteps([&](InfoPanelCubit& c) {
            channelButton(c);
            profile(c);
        }) << InfoPanelStatus::profileInfo;
        QTest::newRow("channel button opens the channel")
            << PanelSteps(channelButton) << InfoPanelStatus::channelInfo;
        QTest::newRow("a chat's button over the profile closes")
            << PanelSteps([&](InfoPanelCubit& c) {
                   profile(c);
                   dmButton(c);
               })
            << InfoPanelStatus::closed;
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
        await(members.getUsers({9, 4}));

        QVERIFY(members.state().isLoaded);
        QCOMPARE(world.server.lastRequest().path, QStringLiteral("/api/v1/realm/presence"));
        QStringList shown;
        for (const DmUserEntity& m : members.state().members)
            shown.append(QStringLiteral("%1 %2@%3")
                             .arg(m.fullName)
                             .arg(toWire(m.presenceStatus))
                             .arg(m.presenceTimestamp));
        QCOMPARE(shown, (QStringList{"Carl active@1700000100", "Ivy offline@1700000200"}));
        bool askedForIds = false;
        for (const RecordedRequest& request : world.server.requests())
            askedForIds |= request.queryValue("user_ids") == QStringLiteral("[4,9]");
        QVERIFY(askedForIds);
    }

    void aFailedMemberLoadStaysLoading() {
        ChatCreationWorld world;
        world.serverUsers = {serverUser(4, "Carl")};
        world.fail("GET", "/api/v1/realm/presence");
        ChannelMembersInfoCubit members(std::make_shared<GetUsersUseCase>(world.users),
                                        std::make_shared<GetAllPresencesUseCase>(world.users));
        await(members.getUsers({4}));
        QVERIFY(!members.state().isLoaded);
        QCOMPARE(members.state().count(), 0);
    }
};

CORVALUND_TEST(InfoPanelTest)
#include "info_panel_test.moc"
