/*
 * Drives the organization holder against local fake servers: switching, opening a notification of
 * another organization, unread badges, removing and adding. A test registers its servers in an
 * accounts world, signs in and selects as needed, then starts the cubit and waits until the
 * expected number of organizations is listed. The selection lives in three places that are
 * compared again and again: the cubit's state, the process-wide AppConstants and the stored
 * preferences. The world can be told to refuse the sign-in check that precedes a switch, and it
 * records the address each check was made against.
 */
#include <QSignalSpy>
#include <QTest>

#include "accounts_world.h"
#include "notification_fixtures.h"
#include "notification_stand_ins.h"
#include "services/notifications/local_notifications_service.h"
#include "services/notifications/notification_payload_entity.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Upper limit in milliseconds for waits on events that pass through the server queues. The waits
// end as soon as their condition holds, so only a failing run takes this long.
constexpr int kWait = 20000;

// Builds the header a request must carry for this server's own user. Login and key both contain
// the user id, so user 6 gives the Base64 form of "6@x:Key6", and credentials of another
// organization cannot match by accident.
QByteArray basic(const Remote& remote) {
    return "Basic " +
           (QString::number(remote.ownUserId) + "@x:Key" + QString::number(remote.ownUserId))
               .toUtf8()
               .toBase64();
}

QJsonObject fromSender(QJsonObject event, qint64 senderId) {
    QJsonObject message = event.value("message").toObject();
    // The message object is a copy, so it has to be put back into the event after the change.
    message.insert("sender_id", senderId);
    event.insert("message", message);
    return event;
}

// The defaults describe the plain case of some messages being read. With all set, the id list may
// be empty and the event covers everything.
QJsonObject readFlag(const QJsonArray& ids, const QString& op = "add", const QString& flag = "read",
                     bool all = false) {
    return QJsonObject{{"type", "update_message_flags"},
                       {"op", op},
                       {"flag", flag},
                       {"messages", ids},
                       {"all", all}};
}
}  // namespace

class OrganizationsCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The new organization's data comes from its own server with its own credentials, and the
    // process follows it before the new id is published.
    void switchingReachesTheNewServer() {
        // The organizations have different own users, 5 and 6, so the user id alone tells whose
        // profile is loaded. The first one is selected at the start.
        TwoOrganizations t;
        auto& [a, b, w] = t;
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(2));
        QCOMPARE(cubit.state().selectedOrganizationId, a.id);
        // The old profile is loaded first, so that one left over after the switch would be
        // noticed.
        await(w.profile->getOwnUser());
        QCOMPARE(cubit.state().selfUser->userId, 5);

        QStringList addressAtPublish;
        // The address is read inside the handler because only there is the order visible; once the
        // switch has finished, both orders look the same.
        connect(&cubit, &OrganizationsCubit::stateChanged, this,
                [&](const OrganizationsState& state) {
                    if (state.selectedOrganizationId == b.id)
                        addressAtPublish.append(AppConstants::baseUrl);
                });
        // Forgets the profile request made above, so that any found on the old server later was
        // caused by the switch.
        a.server.clearRequests();
        await(cubit.selectOrganization(*cubit.state().organization(b.id)));

        QCOMPARE(cubit.state().selectedOrganizationId, b.id);
        // Guards the first() below, which must not be called on an empty list.
        QVERIFY(!addressAtPublish.isEmpty());
        QCOMPARE(addressAtPublish.first(), b.baseUrl());
        QCOMPARE(AppConstants::baseUrl, b.baseUrl());
        QCOMPARE(AppConstants::selectedOrganizationId, b.id);
        QCOMPARE(PreferencesStore::shared()->getString("baseUrl"), b.baseUrl());
        QCOMPARE(PreferencesStore::shared()->getInt("selectedOrganizationId"), b.id);
        // One sign-in check for the whole switch, already made against the new address.
        QCOMPARE(w.refreshedAddresses, QStringList{b.baseUrl()});
        const auto own = b.requestsTo("GET", "/api/v1/users/me");
        QCOMPARE(own.size(), 1);
        QCOMPARE(own[0].header("authorization"), basic(b));
        QVERIFY(a.requestsTo("GET", "/api/v1/users/me").isEmpty());
        QCOMPARE(cubit.state().selfUser->userId, 6);
        // The status text is served by the second server, which shows that the profile itself was
        // replaced and not only its id.
        QCOMPARE(w.profile->state().user->status->statusText, QStringLiteral("at beta"));
        QCOMPARE(w.profile->ownUser()->organizationId, b.id);

        // The selected one again: no switch, no reload.
        await(cubit.selectOrganization(*cubit.state().organization(b.id)));
        QCOMPARE(w.refreshedAddresses.size(), 1);
        QCOMPARE(b.requestsTo("GET", "/api/v1/users/me").size(), 1);
    }

    // Switching to an organization that is not signed in asks its server nothing (the sign-in
    // form comes next), and the previous organization's user is not shown under it.
    void switchingToASignedOutOrganizationAsksItNothing() {
        // Both organizations are listed, but only the first gets credentials.
        Remote a(5, "alpha");
        Remote b(6, "beta");
        AccountsWorld w;
        w.add(a, a.name);
        w.signIn(a);
        w.add(b, b.name);
        w.select(a);
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(2));
        await(w.profile->getOwnUser());
        QCOMPARE(cubit.state().selfUser->userId, 5);

        await(cubit.selectOrganization(*cubit.state().organization(b.id)));

        QCOMPARE(cubit.state().selectedOrganizationId, b.id);
        // Counts every request since the server started, so listing the organization at startup
        // must not contact it either.
        QCOMPARE(b.server.requestCount(), 0);
        QVERIFY(!w.profile->state().user);
        QVERIFY(!cubit.state().selfUser);
        // Back to the signed-in one: its user again.
        await(cubit.selectOrganization(*cubit.state().organization(a.id)));
        // The user may arrive after the switch has returned, hence the wait.
        QTRY_VERIFY(cubit.state().selfUser);
        QCOMPARE(cubit.state().selfUser->userId, 5);
    }

    // The two rows fail at different stages and end differently. A refused check comes before
    // anything has moved and leaves the first organization current; a failing profile request
    // comes after the move, so the second organization stays selected without a user.
    void failedSwitchStaysOnTheOldOrganization_data() {
        QTest::addColumn<bool>("refuseCheck");
        QTest::addColumn<bool>("ownUserFails");
        QTest::newRow("sign-in check refused") << true << false;
        QTest::newRow("own user of the new server fails") << false << true;
    }
    void failedSwitchStaysOnTheOldOrganization() {
        QFETCH(bool, refuseCheck);
        QFETCH(bool, ownUserFails);
        TwoOrganizations t;
        auto& [a, b, w] = t;
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(2));
        await(w.profile->getOwnUser());
        // Set only after startup, so that the refusal hits the switch and nothing before it.
        w.refuse = refuseCheck;
        if (ownUserFails) b.server.on("GET", "/api/v1/users/me", FakeResponse::error(500, "down"));
        // Created after the first profile has loaded, so it counts only what the switch publishes.
        QSignalSpy published(&cubit, &OrganizationsCubit::stateChanged);

        await(cubit.selectOrganization(*cubit.state().organization(b.id)));

        if (refuseCheck) {
            // Nothing moved: state, process-wide address and both preferences.
            QCOMPARE(cubit.state().selectedOrganizationId, a.id);
            QCOMPARE(AppConstants::baseUrl, a.baseUrl());
            QCOMPARE(AppConstants::selectedOrganizationId, a.id);
            QCOMPARE(PreferencesStore::shared()->getString("baseUrl"), a.baseUrl());
            QCOMPARE(PreferencesStore::shared()->getInt("selectedOrganizationId"), a.id);
            // Not even a passing state with the new id may be published, since listeners would act
            // on it.
            QCOMPARE(published.size(), 0);
            QVERIFY(b.requestsTo("GET", "/api/v1/users/me").isEmpty());
            QCOMPARE(cubit.state().selfUser->userId, 5);
        } else {
            // The switch stands, but the previous organization's user is not shown under it.
            QCOMPARE(cubit.state().selectedOrganizationId, b.id);
            QVERIFY(!w.profile->state().user);
            QVERIFY(!cubit.state().selfUser);
        }
    }

    // A click on a message of another organization switches through the holder; when that
    // switch fails, everything stays on the old organization and no chat of the other one opens.
    void notificationOfAnotherOrganization_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("refuseCheck");
        QTest::newRow("desktop notification, switch works") << "desktop" << false;
        QTest::newRow("desktop notification, switch fails") << "desktop" << true;
        QTest::newRow("pushed message, switch works") << "push" << false;
        QTest::newRow("pushed message, switch fails") << "push" << true;
    }
    // Both kinds of tap lead to the same end state but start differently: a desktop tap is handed
    // over directly, a pushed one is left in the preferences and picked up from there.
    void notificationOfAnotherOrganization() {
        QFETCH(QString, payload);
        QFETCH(bool, refuseCheck);
        TwoOrganizations t;
        auto& [a, b, w] = t;
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(2));
        auto chatList = std::make_shared<ChatListStandIn>();
        const MessageEntity lunch = notification_fixtures::channelMessage(501, 12, "lunch");
        // The chat is listed under the first organization while the tap names the second, so a
        // chat opened without a switch would show up in the selections.
        chatList->setChats({notification_fixtures::chatOf(lunch)}, a.id);
        // There is no notification client, as the taps are fed in by hand. The service receives
        // the organization holder, through which it has to switch.
        LocalNotificationsService service(nullptr, chatList, w.organizations,
                                          PreferencesStore::shared(), nullptr, nullptr);
        w.refuse = refuseCheck;

        if (payload == "desktop") {
            service.notificationTap(
                {1, "default", NotificationPayloadEntity{lunch, b.id}.toJsonString()});
        } else {
            // The stored text names the same channel, topic and message as the lunch message
            // above, with the id of the second organization filled in as a number.
            PreferencesStore::shared()->setString(
                LocalNotificationsService::pendingTapPreference,
                QString(R"({"organizationId": %1, "kind": "stream_message", "streamId": 12, )"
                        R"("topic": "lunch", "messageId": 501})")
                    .arg(b.id));
            service.processPendingBackgroundTapPayload();
        }

        const Remote& current = refuseCheck ? a : b;
        if (refuseCheck) {
            // A pushed message is tried six times in all; none of the tries may open it.
            const int tries = payload == "push" ? 6 : 1;
            // Each try runs the sign-in check once, so the recorded addresses count the tries: one
            // for a desktop tap, six for a pushed message.
            QTRY_COMPARE_WITH_TIMEOUT(w.refreshedAddresses.size(), tries, kWait);
            // Leaves time for a chat that opens late, after the last refused check.
            QTest::qWait(100);
            QVERIFY(chatList->selections.isEmpty());
        } else {
            // The selection is the last step of a successful tap, so the state compared below has
            // settled by then.
            QTRY_COMPARE_WITH_TIMEOUT(chatList->selections.size(), 1, kWait);
        }
        QCOMPARE(cubit.state().selectedOrganizationId, current.id);
        QCOMPARE(AppConstants::selectedOrganizationId, current.id);
        QCOMPARE(AppConstants::baseUrl, current.baseUrl());
        QCOMPARE(PreferencesStore::shared()->getInt("selectedOrganizationId"), current.id);
    }

    // Badges follow the message and read-flag events of their own organization only; the same
    // message id on two servers is two different messages.
    void badgesPerOrganization() {
        TwoOrganizations t;
        auto& [a, b, w] = t;
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(2));
        // The own user has to be known before the events come in, or a message sent by user 5 on
        // the first organization would count as unread.
        await(w.profile->getOwnUser());
        await(w.hub->init());
        // Both connections must be up before anything is pushed to their queues.
        QVERIFY(w.live(a.id));
        QVERIFY(w.live(b.id));

        // The same event goes to both servers on purpose: message 1 has to be counted once for
        // each.
        a.queues.push(messageEvent(1));
        b.queues.push(messageEvent(1));
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(a.id), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(b.id), 1, kWait);

        // The own user of A sends on A: not unread. The same user id on B is someone else.
        a.queues.push(fromSender(messageEvent(2), 5));
        b.queues.push(fromSender(messageEvent(2), 5));
        // Only the second count can be waited for here. That the first organization skipped its
        // own user's message is shown by the exact ids further down.
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(b.id), 2, kWait);
        // A message that arrives read already.
        QJsonObject alreadyRead = messageEvent(3);
        alreadyRead.insert("flags", QJsonArray{"read"});
        a.queues.push(alreadyRead);
        // Message 4 acts as a marker: the queue keeps its order, so once 4 is counted, messages 2
        // and 3 have been handled as well.
        a.queues.push(messageEvent(4));
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(a.id), 2, kWait);
        // The ids and not just their number are compared, as a count of 2 could also come from a
        // wrongly counted 2 or 3.
        QCOMPARE(cubit.state().organization(a.id)->unreadMessages.values(), (QList<qint64>{1, 4}));

        // A re-registered queue rewrites the row: the badges stay.
        QSignalSpy published(&cubit, &OrganizationsCubit::stateChanged);
        await(w.world.organizations->updateMeetingUrl(a.id, QStringLiteral("https://meet")));
        // The new address in the state is the sign that the cubit has taken in the rewritten row.
        // Comparing the badges earlier would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(
            cubit.state().organization(a.id)->meetingUrl == QStringLiteral("https://meet"), kWait);
        QCOMPARE(w.unread(a.id), 2);
        QCOMPARE(w.unread(b.id), 2);

        // Read on A clears A's id only; a starred flag or a removal changes nothing, and still
        // publishes.
        a.queues.push(readFlag(QJsonArray{1}));
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(a.id), 1, kWait);
        QCOMPARE(w.unread(b.id), 2);
        // Starts the count afresh, because for events that leave the badges alone the two
        // publishes are the only sign that they were handled.
        published.clear();
        // Message 1 is unread on the second organization, so treating either event as a plain read
        // would bring its count down to 1.
        b.queues.push(readFlag(QJsonArray{1}, "add", "starred"));
        b.queues.push(readFlag(QJsonArray{1}, "remove"));
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 2, kWait);
        QCOMPARE(w.unread(b.id), 2);
        // Everything read on B.
        b.queues.push(readFlag(QJsonArray{}, "add", "read", true));
        QTRY_COMPARE_WITH_TIMEOUT(w.unread(b.id), 0, kWait);
        // Message 4 stays unread on the first organization: an event covering everything stops at
        // its own server.
        QCOMPARE(w.unread(a.id), 1);
    }

    void removing_data() {
        QTest::addColumn<int>("removed");        // index among a, b, c
        QTest::addColumn<int>("selected");       // index selected before
        QTest::addColumn<int>("selectedAfter");  // index selected after
        QTest::addColumn<bool>("switchFails");
        // In the rows that succeed, the first organization left in the list ends up current.
        // Removing index 0 leaves 1 in front; removing index 2 while 1 is selected moves the
        // selection to 0, although the selected one was not removed.
        QTest::newRow("selected first of three: the second becomes current")
            << 0 << 0 << 1 << false;
        QTest::newRow("third while the second is selected: the first") << 2 << 1 << 0 << false;
        QTest::newRow("not selected, first is: nothing switches") << 1 << 0 << 0 << false;
        QTest::newRow("failed switch away: nothing is removed") << 0 << 0 << 0 << true;
    }
    void removing() {
        QFETCH(int, removed);
        QFETCH(int, selected);
        QFETCH(int, selectedAfter);
        QFETCH(bool, switchFails);
        Remote a(5, "alpha");
        Remote b(6, "beta");
        Remote c(7, "gamma");
        // The indexes of the data table refer to this order, which is also the order in which the
        // organizations are added.
        const QList<Remote*> remotes{&a, &b, &c};
        AccountsWorld w;
        // An earlier test program may have left a web session under an address whose port
        // these servers now have: signing in must not let it reach their event queues.
        for (Remote* remote : remotes) {
            await(w.world.storage->saveSessionIdCookie(remote->baseUrl(), "stale"));
            await(w.world.storage->saveCsrfTokenCookie(remote->baseUrl(), "stale"));
        }
        for (Remote* remote : remotes) {
            w.add(*remote, remote->baseUrl());
            w.signIn(*remote);
        }
        w.select(*remotes[selected]);
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(3));
        await(w.hub->init());
        for (Remote* remote : remotes) QVERIFY(w.live(remote->id));
        // Startup must succeed in every row, so the refusal begins only here.
        w.refuse = switchFails;
        Remote& gone = *remotes[removed];

        await(cubit.removeOrganization(gone.id));

        QCOMPARE(cubit.state().selectedOrganizationId, remotes[selectedAfter]->id);
        QCOMPARE(AppConstants::baseUrl, remotes[selectedAfter]->baseUrl());
        // Read before the branch, since a failed removal must keep the token and a successful one
        // must delete it.
        const auto token = await(w.world.storage->getToken(gone.baseUrl()));
        if (switchFails) {
            // The switch away comes before any deletion, so its failure leaves the row, the
            // connection and the credentials in place.
            QVERIFY(w.world.row(gone.id).id == gone.id);
            QVERIFY(w.hub->connection(gone.id));
            QVERIFY(token.has_value());
            return;
        }
        QVERIFY(w.listed(2));
        QVERIFY(!cubit.state().organization(gone.id));
        // Asks the database as well, because the state alone could hide a row that would return at
        // the next start.
        QVERIFY(!await(w.world.dao->getOrganizationById(gone.id)));
        QVERIFY(!w.hub->connection(gone.id));
        QVERIFY(!token.has_value());
        QVERIFY(!await(w.world.storage->getSessionId(gone.baseUrl())).has_value());
        // Holds in each successful row, including the one without a switch, even though the state
        // still names a selected organization.
        QVERIFY(!PreferencesStore::shared()->containsKey("selectedOrganizationId"));
        // The others keep their credentials and connections.
        for (Remote* remote : remotes) {
            if (remote == &gone) continue;
            QVERIFY(await(w.world.storage->getToken(remote->baseUrl())).has_value());
            QVERIFY(w.hub->connection(remote->id));
        }
        // A check is expected only when the selection moves. With 1 selected before and 0 after,
        // it is the address of index 0; with 0 before and after, there is none.
        const QStringList expectedSwitch = selected == selectedAfter
                                               ? QStringList{}
                                               : QStringList{remotes[selectedAfter]->baseUrl()};
        QCOMPARE(w.refreshedAddresses, expectedSwitch);
    }

    void removingTheOnlyOrganization() {
        Remote a(5, "alpha");
        AccountsWorld w;
        w.signInAll({&a});
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(1));
        await(cubit.removeOrganization(a.id));
        // The list empties through the database, so this wait comes before the checks on what is
        // current.
        QVERIFY(w.listed(0));
        QVERIFY(!cubit.state().selectedOrganizationId);
        // Nothing is current any more, and the sign-in was checked against no server.
        QCOMPARE(AppConstants::baseUrl, QString());
        QVERIFY(!AppConstants::selectedOrganizationId);
        QVERIFY(!PreferencesStore::shared()->containsKey("baseUrl"));
        QVERIFY(!PreferencesStore::shared()->containsKey("selectedOrganizationId"));
        QCOMPARE(w.refreshedAddresses, QStringList{QString()});
        QVERIFY(!w.hub->connection(a.id));
        QVERIFY(!await(w.world.storage->getToken(a.baseUrl())).has_value());
    }

    // One row per server, whatever form of its address was typed.
    void addingStoresTheNormalAddress_data() {
        // %1 stands for the whole address and %2 for the port alone, which lets the last row spell
        // out the scheme in its own way.
        QTest::addColumn<QString>("typed");
        QTest::newRow("as it is") << "%1";
        QTest::newRow("trailing slash") << "%1/";
        QTest::newRow("blanks and upper-case scheme") << "  HTTP://127.0.0.1:%2/ ";
    }
    void addingStoresTheNormalAddress() {
        QFETCH(QString, typed);
        Remote a(5, "alpha");
        AccountsWorld w;
        // The stored name differs from the one the server reports, so a change of name shows that
        // the existing row was updated.
        w.add(a, "old name");
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(1));
        // arg() fills the lowest-numbered placeholder present, so a single call also works for a
        // text that contains only %2.
        const QString address =
            typed.contains("%2") ? typed.arg(a.server.port()) : typed.arg(a.baseUrl());
        await(cubit.addOrganization(address));
        QTRY_COMPARE_WITH_TIMEOUT(cubit.state().organizations.first().name, QStringLiteral("alpha"),
                                  kWait);
        // A second row here would mean that the typed form was compared without being brought to
        // its normal form first.
        QCOMPARE(cubit.state().organizations.size(), 1);
        QCOMPARE(cubit.state().organizations.first().baseUrl, a.baseUrl());
        QCOMPARE(cubit.state().organizations.first().icon, QStringLiteral("/icon-alpha.png"));
    }

    // After the last organization went, the one added next becomes current, so the sign-in
    // form has a server; with one selected, adding selects nothing.
    void addingSelectsOnlyWhenNoneIsSelected() {
        Remote a(5, "alpha");
        Remote b(6, "beta");
        AccountsWorld w;
        // The first server is signed in and selected, while the second is known only through
        // addOrganization() below.
        w.signInAll({&a});
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(1));
        await(cubit.addOrganization(b.baseUrl()));
        QVERIFY(w.listed(2));
        QCOMPARE(cubit.state().selectedOrganizationId, std::optional<qint64>(a.id));
        QCOMPARE(AppConstants::baseUrl, a.baseUrl());

        await(cubit.removeOrganization(a.id));
        QVERIFY(w.listed(1));
        // The id is taken from the state, because this row was created by the cubit and not by the
        // test.
        await(cubit.removeOrganization(cubit.state().organizations.first().id));
        QVERIFY(w.listed(0));
        // Makes sure the starting point is right: without it, the last part could pass with an old
        // selection still in place.
        QVERIFY(!AppConstants::selectedOrganizationId);
        await(cubit.addOrganization(a.baseUrl()));
        QVERIFY(w.listed(1));
        // The server was listed before, but its old row is gone, so the id of the new row is
        // looked up and not taken from the earlier one.
        const qint64 added = cubit.state().organizations.first().id;
        QCOMPARE(cubit.state().selectedOrganizationId, std::optional<qint64>(added));
        QCOMPARE(AppConstants::baseUrl, a.baseUrl());
        QCOMPARE(AppConstants::selectedOrganizationId, std::optional<qint64>(added));
    }

    void addingAnUnreachableServerChangesNothing() {
        Remote a(5, "alpha");
        AccountsWorld w;
        w.add(a, "alpha");
        OrganizationsCubit& cubit = w.startOrganizations();
        QVERIFY(w.listed(1));
        // From here on the server that is already listed no longer answers the settings request.
        a.server.on("GET", "/api/v1/server_settings", FakeResponse::error(500, "down"));
        QSignalSpy published(&cubit, &OrganizationsCubit::stateChanged);
        // Nothing is expected to listen on port 1, so this try fails at the connection, while the
        // next one reaches a running server under a different path.
        await(cubit.addOrganization(QStringLiteral("http://127.0.0.1:1")));
        await(cubit.addOrganization(a.baseUrl() + "/other"));
        // Failed tries must not publish at all, not even an unchanged state.
        QCOMPARE(published.size(), 0);
        QCOMPARE(cubit.state().organizations.size(), 1);
    }
};

// The test class is declared in this source file, so the moc output has to be included below it.
CORVALUND_TEST(OrganizationsCubitTest)
#include "organizations_cubit_test.moc"
