// The demo organization the journeys and people trying the program sign in to: it must answer
// as the server's API description says, or the journeys prove nothing.

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "chat_list_fixture.h"
#include "demo_organization.h"
#include "fake_chat_server.h"
#include "test_certificate.h"
#include "test_registry.h"

namespace {
// Drives a demo chat organization over HTTPS with QtTest and compares its answers with what the
// API should give. Every test function and data row gets a new server and organization, while the
// certificate folder and network manager are shared by the whole run. A request is built by
// requestFor(), which sets TLS trust and the credential, and goes through send(), which waits and
// packs the outcome into an Answer; the other helpers build on those two. Tests change the
// server's state by calling the organization directly, then check the effect over the network. A
// queue has to be registered before the message it should receive is posted.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Joins the demo email and the key with a colon and encodes them in Base64, as HTTP Basic
// authentication asks. The email is fixed, so only the key decides whether the credential is
// accepted.
QByteArray basic(const QString& key) {
    return "Basic " + (QByteArray(DemoOrganization::email) + ':' + key.toUtf8()).toBase64();
}
}  // namespace

class DemoOrganizationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so queues, posted messages
    // and rotated keys don't carry over. The folder outlives the calls, which lets inFolder() find
    // the certificate again.
    void init() {
        QVERIFY(m_folder.isValid());
        m_certificate = TestCertificate::inFolder(m_folder.path());
        m_server = std::make_unique<FakeChatServer>(FakeChatServer::Options{
            0, m_certificate.certificateFile, m_certificate.privateKeyFile});
        // The organization is built on a reference to the server, so the server has to exist
        // first.
        m_organization = std::make_unique<DemoOrganization>(*m_server);
    }

    void cleanup() {
        // An open connection would hold the server's stop until it times out.
        m_network.clearConnectionCache();
        // The organization refers to the server, so it goes before the server does.
        m_organization.reset();
        m_server.reset();
    }

    // The certificate is made once and reused, and names the address the server reports.
    void certificateIsReusedAndNamesTheLoopbackAddress() {
        // init() has already made the certificate, so these are the first one's bytes. A second
        // inFolder() call that generated anew would change them.
        const QByteArray before = readAll(m_certificate.certificateFile);
        QCOMPARE(readAll(TestCertificate::inFolder(m_folder.path()).certificateFile), before);
        QFile key(m_certificate.privateKeyFile);
        // Only the group and other read bits are tested: the private key must be closed to
        // everyone but its owner.
        QVERIFY(!(key.permissions() & (QFile::ReadGroup | QFile::ReadOther)));
        // Trusted, the address the server gives is reached without a TLS error.
        const Answer answer = get("/api/v1/server_settings", {}, true);
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 200);
        // Untrusted, it is refused (on a new connection: an open one was checked already).
        m_network.clearConnectionCache();
        // Without the test certificate among the authorities, the default TLS configuration can't
        // verify the server, so the request ends in the handshake and no HTTP status arrives.
        QCOMPARE(get("/api/v1/server_settings", {}, false).error,
                 QNetworkReply::SslHandshakeFailedError);
    }

    // Each row is one run of credentialGate(). The own user and the folders appear both with and
    // without the key, so there the key alone accounts for the change from 401 to 200.
    void credentialGate_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("status");
        QTest::newRow("settings, public") << "/api/v1/server_settings" << false << 200;
        QTest::newRow("own user without key") << "/api/v1/users/me" << false << 401;
        QTest::newRow("own user with key") << "/api/v1/users/me" << true << 200;
        QTest::newRow("messages without key")
            << "/api/v1/messages?anchor=newest&num_before=5&num_after=0" << false << 401;
        QTest::newRow("folders without key") << "/corvalund/v1/folders/" << false << 401;
        QTest::newRow("folders with key") << "/corvalund/v1/folders/" << true << 200;
        QTest::newRow("drafts with key") << "/api/v1/drafts" << true << 200;
        QTest::newRow("realm icon, public") << "/static/images/realm-icon.png" << false << 200;
    }

    void credentialGate() {
        QFETCH(QString, path);
        QFETCH(bool, withKey);
        QFETCH(int, status);
        const Answer answer =
            get(path, withKey ? basic(DemoOrganization::apiKey) : QByteArray(), true);
        QCOMPARE(answer.status, status);
        // Refusals must also carry the error code in the body; for the 200 rows the status alone
        // decides.
        if (status == 401) QVERIFY(answer.body.contains("\"UNAUTHORIZED\""));
    }

    // The password sign-in issues the key; a rejected key is refused and the next sign-in
    // issues another.
    void signInIssuesKeyAndRejectionRotatesIt() {
        // A failed sign-in must not use up a key: the next, correct one still gets demo-key-1.
        QCOMPARE(signIn(QStringLiteral("wrong")).status, 401);
        Answer first = signIn(QString::fromLatin1(DemoOrganization::password));
        QCOMPARE(first.status, 200);
        QVERIFY(first.body.contains("\"api_key\":\"demo-key-1\""));
        m_organization->rejectCredential();
        QCOMPARE(get("/api/v1/users/me", basic(DemoOrganization::apiKey), true).status, 401);
        Answer second = signIn(QString::fromLatin1(DemoOrganization::password));
        QVERIFY(second.body.contains("\"api_key\":\"demo-key-2\""));
        // The new key is written out because apiKey still holds the one refused above.
        QCOMPARE(get("/api/v1/users/me", basic(QStringLiteral("demo-key-2")), true).status, 200);
    }

    // A posted message is served with the history and reaches each live queue once.
    void postedMessageReachesQueueAndHistory() {
        QNetworkRequest request =
            requestFor("/api/v1/register", basic(DemoOrganization::apiKey), true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The encoded value decodes to ["message"]. Registering has to come before the post, or
        // the post would reach no queue.
        QCOMPARE(send(request, "POST", "event_types=%5B%22message%22%5D").status, 200);
        // postMessage() returns how many live queues got the message: 1 with the queue just
        // registered, and 0 further down once that queue has expired.
        QCOMPARE(m_organization->postMessage(QStringLiteral("Fresh <news>")), 1);
        const Answer newest = get("/api/v1/messages?anchor=newest&num_before=1&num_after=0",
                                  basic(DemoOrganization::apiKey), true);
        // Content is served as HTML, so the angle brackets typed in the message must come back
        // escaped instead of turning into a tag.
        QVERIFY(newest.body.contains("Fresh &lt;news&gt;"));
        // The result is the number of queues dropped, here the one registered above.
        QCOMPARE(m_organization->expireQueues(), 1);
        QCOMPARE(m_organization->postMessage(QStringLiteral("Nobody hears")), 0);
    }

    // An outage keeps the organization: the port is closed meanwhile, messages that reach the
    // server then go to no queue and are listed once it is back, where the queues of before are
    // unknown and a new one registers.
    void anOutageKeepsTheHistoryAndLosesTheQueues() {
        // The id is kept through the outage to show later that it's no longer known and isn't
        // handed out again.
        const QString before = registerQueue();
        QVERIFY(!before.isEmpty());
        const QByteArray key = basic(DemoOrganization::apiKey);
        // Dropping idle connections keeps the stop from waiting on them and forces the next
        // request to connect anew, which is what meets the closed port.
        m_network.clearConnectionCache();
        m_server->stopListening();
        QVERIFY(!m_server->listening());
        QCOMPARE(get("/api/v1/server_settings", {}, true).error,
                 QNetworkReply::ConnectionRefusedError);
        // These two calls go straight to the organization object, not through the network, so they
        // work while the port is closed. The 0 says that no queue heard them.
        QCOMPARE(m_organization->postDirectMessage(2, QStringLiteral("While <away>")), 0);
        QCOMPARE(m_organization->postMessage(QStringLiteral("Meanwhile in general")), 0);
        m_server->listenAgain();
        QVERIFY(m_server->listening());

        const QJsonArray newest =
            json(get("/api/v1/messages?anchor=newest&num_before=2&num_after=0", key, true))
                .value("messages")
                .toArray();
        // Messages are listed oldest first, so the direct message is at index 0 and the channel
        // message at index 1; the id check below confirms the order.
        QCOMPARE(newest.size(), 2);
        const QJsonObject direct = newest.at(0).toObject();
        // The 2 given to postDirectMessage() is the fixture's index of a person, not a user id;
        // personId(2) and directChatId(2) turn the same index into the ids expected here.
        QCOMPARE(direct.value("recipient_id").toInteger(), ChatListFixture::directChatId(2));
        QCOMPARE(direct.value("sender_id").toInteger(), ChatListFixture::personId(2));
        QCOMPARE(direct.value("content").toString(), QStringLiteral("<p>While &lt;away&gt;</p>"));
        QCOMPARE(direct.value("flags").toArray(), QJsonArray{});
        QCOMPARE(newest.at(1)["recipient_id"].toInteger(), ChatListFixture::channelChatId(0));
        QVERIFY(newest.at(1)["id"].toInteger() > direct.value("id").toInteger());

        // With last_event_id=-1 the queue would be read from its start, so the refusal comes from
        // the unknown queue id and not from the position asked for.
        const Answer lost = get(
            QStringLiteral("/api/v1/events?dont_block=true&queue_id=%1&last_event_id=-1").arg(before),
            key, true);
        QCOMPARE(lost.status, 400);
        QVERIFY(lost.body.contains("BAD_EVENT_QUEUE_ID"));
        const QString after = registerQueue();
        QVERIFY(!after.isEmpty() && after != before);
        QCOMPARE(m_organization->postDirectMessage(2, QStringLiteral("Back")), 1);
        // One event means that the new queue holds only "Back": the two messages posted during the
        // outage are in the history but aren't replayed to queues.
        QCOMPARE(eventsOf(after).size(), 1);
    }

    // The "to" column is the JSON list of user ids as a client sends it, and "members" is what
    // display_recipient must then hold. The order counts, since the lists are compared whole:
    // "[101]" must give 42, 101, with the own id added in front.
    void directMessagesJoinTheirConversation_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("members");
        QTest::addColumn<qint64>("recipientId");
        const qint64 self = DemoOrganization::selfId;
        const qint64 ivo = ChatListFixture::personId(1);
        const qint64 ann = ChatListFixture::personId(0);
        const qint64 omar = ChatListFixture::personId(3);
        QTest::newRow("one to one, own id left out")
            << "direct"
            << "[101]" << QList<qint64>{self, ivo} << ChatListFixture::directChatId(1);
        QTest::newRow("one to one, own id given, older type")
            << "private"
            << "[42,101]" << QList<qint64>{self, ivo} << ChatListFixture::directChatId(1);
        QTest::newRow("group of the history")
            << "direct"
            << "[42,100,103]" << QList<qint64>{self, ann, omar} << ChatListFixture::groupChatId(0);
        // With only the own id given, the conversation has a single member, so the user mustn't be
        // listed twice.
        QTest::newRow("with oneself") << "direct"
                                      << "[42]" << QList<qint64>{self} << qint64(4000000);
    }

    // A direct message is listed in its conversation (the history's one, or a new one), told
    // to the live queue, and its Markdown is its source until an edit replaces it.
    void directMessagesJoinTheirConversation() {
        QFETCH(QString, type);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, members);
        QFETCH(qint64, recipientId);
        // Registered before sending, so that both the new message and its later edit land in this
        // queue.
        const QString queue = registerQueue();
        QVERIFY(!queue.isEmpty());
        // The link and the bold text make the source differ from the rendered HTML, so a server
        // that gave back HTML as the source would fail below. The line break shows that form
        // encoding keeps the text intact.
        const QString markdown = QStringLiteral("Look at [this](https://x.test/a)\nand **that**");
        const QJsonObject sent =
            post("/api/v1/messages", {{"type", type}, {"to", to}, {"content", markdown}});
        QCOMPARE(sent.value("result").toString(), QStringLiteral("success"));
        const qint64 id = sent.value("id").toInteger();

        QJsonArray ids;
        for (qint64 member : members) ids.append(member);
        // Gives [{"operator":"dm","operand":[42,101]}] for the first row. The operand names all
        // members including the user, even where the send left the own id out. The JSON holds
        // quotes, brackets and line breaks, so it's percent-encoded before it goes into the URL.
        const QJsonArray narrow{QJsonObject{{"operator", "dm"}, {"operand", ids}}};
        const QJsonArray listed =
            json(get("/api/v1/messages?anchor=newest&num_before=1&num_after=0&narrow=" +
                         QUrl::toPercentEncoding(QJsonDocument(narrow).toJson()),
                     basic(DemoOrganization::apiKey), true))
                .value("messages")
                .toArray();
        QCOMPARE(listed.size(), 1);
        const QJsonObject message = listed.at(0).toObject();
        QCOMPARE(message.value("id").toInteger(), id);
        // Served messages keep the older name: a message sent as "direct" is listed as "private"
        // too.
        QCOMPARE(message.value("type").toString(), QStringLiteral("private"));
        QCOMPARE(message.value("recipient_id").toInteger(), recipientId);
        QList<qint64> recipients;
        for (const QJsonValue& user : message.value("display_recipient").toArray())
            recipients.append(user["id"].toInteger());
        QCOMPARE(recipients, members);
        QVERIFY(message.value("content").toString().contains("<a href=\"https://x.test/a\">"));

        const QJsonArray events = eventsOf(queue);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0)["type"].toString(), QStringLiteral("message"));
        // The whole object is compared, so the event and the history must agree in every field,
        // flags included. That holds at the default level; at the description level the event's
        // message has no flags.
        QCOMPARE(events.at(0)["message"].toObject(), message);
        QCOMPARE(sourceOf(id), markdown);

        const QString edited = QStringLiteral("Look at [this](https://x.test/b)");
        QCOMPARE(send(form("/api/v1/messages/" + QString::number(id)), "PATCH",
                      "content=" + QUrl::toPercentEncoding(edited))
                     .status,
                 200);
        QCOMPARE(sourceOf(id), edited);
        // Asking for what follows the first event's id leaves out the message itself, so just the
        // edit comes back.
        const QJsonArray update = eventsOf(queue, events.at(0)["id"].toInteger());
        QCOMPARE(update.size(), 1);
        QCOMPARE(update.at(0)["type"].toString(), QStringLiteral("update_message"));
        // An edit event carries the old source, the new source and the new HTML, so a client can
        // update the message without fetching it again.
        QCOMPARE(update.at(0)["orig_content"].toString(), markdown);
        QCOMPARE(update.at(0)["content"].toString(), edited);
        QVERIFY(update.at(0)["rendered_content"].toString().contains("https://x.test/b"));
    }

    // Sends refused on demand, then served again; unknown people and types are refused.
    void refusedSends() {
        // The argument is the number of sends to refuse. The first post uses it up, so the
        // identical second one succeeds.
        m_organization->refuseSends(1);
        const QJsonObject refused =
            post("/api/v1/messages", {{"type", "direct"}, {"to", "[101]"}, {"content", "x"}});
        QCOMPARE(refused.value("msg").toString(), QStringLiteral("Sending is refused"));
        QCOMPARE(post("/api/v1/messages", {{"type", "direct"}, {"to", "[101]"}, {"content", "x"}})
                     .value("result")
                     .toString(),
                 QStringLiteral("success"));
        QCOMPARE(post("/api/v1/messages", {{"type", "direct"}, {"to", "[99999]"}, {"content", "x"}})
                     .value("result")
                     .toString(),
                 QStringLiteral("error"));
        QCOMPARE(
            post("/api/v1/messages", {{"type", "broadcast"}, {"to", "[101]"}, {"content", "x"}})
                .value("result")
                .toString(),
            QStringLiteral("error"));
    }

    // The names that hold picture tags: Eve among the users and the members one may write to,
    // her topic first in its channel, her messages and the user's in the history in id order
    // (after a message posted earlier too), and she read the user's message. Added once.
    // At the API description's level a channel comes without its subscriber count, the
    // presences without the update id and a message event's message without its flags (they
    // come beside it), and nothing else changes; the newest level, the default, gives them
    // again.
    void answersAtEachLevel() {
        const QByteArray key = basic(DemoOrganization::apiKey);
        const qint64 channel = ChatListFixture::channelId(1);
        const QString streamPath = QStringLiteral("/api/v1/streams/%1").arg(channel);
        // These answers must be the same byte for byte at both levels. They're fetched before the
        // switch, and nothing may be posted until they have been compared, since a new message
        // would change the last path's answer.
        const QStringList unchanged = {
            streamPath + QStringLiteral("/members"), QStringLiteral("/api/v1/users/me"),
            QStringLiteral("/api/v1/users/me/subscriptions"),
            QStringLiteral("/api/v1/users/me/%1/topics").arg(channel),
            QStringLiteral("/api/v1/messages?anchor=newest&num_before=3&num_after=0")};
        QHash<QString, QByteArray> newest;
        for (const QString& path : unchanged) newest.insert(path, get(path, key, true).body);
        const QJsonObject counted = json(get(streamPath, key, true)).value("stream").toObject();
        const qsizetype members = json(get(streamPath + QStringLiteral("/members"), key, true))
                                      .value("subscribers")
                                      .toArray()
                                      .size();
        QVERIFY(members > 0);
        // A missing count reads as -1, which can't equal the member total, checked above to be
        // greater than zero.
        QCOMPARE(counted.value("subscriber_count").toInteger(-1), members);

        m_organization->answerAs(DemoOrganization::Level::description);
        QCOMPARE(DemoOrganization::fieldsBeyondDescription(),
                 (QStringList{"GET /api/v1/streams/[0-9]+ stream.subscriber_count",
                              "GET /api/v1/realm/presence presence_last_update_id",
                              "GET /api/v1/events events.[].message.flags"}));
        const Answer described = get(streamPath, key, true);
        QCOMPARE(described.status, 200);
        // The expected channel is the newest level's answer less one field, so dropping or
        // altering anything else would show in the comparison.
        QJsonObject expected = counted;
        expected.remove(QStringLiteral("subscriber_count"));
        QCOMPARE(json(described).value("stream").toObject(), expected);
        QCOMPARE(json(described).value("result").toString(), QStringLiteral("success"));
        for (const QString& path : unchanged)
            QVERIFY2(get(path, key, true).body == newest.value(path), qPrintable(path));
        // Errors stay as they are.
        QCOMPARE(get(QStringLiteral("/api/v1/streams/999"), key, true).status, 400);
        const QJsonObject presences =
            json(get(QStringLiteral("/api/v1/realm/presence"), key, true));
        QVERIFY(presences.contains("presences") && presences.contains("server_timestamp"));
        QVERIFY(!presences.contains("presence_last_update_id"));
        const QString queue = registerQueue();
        QCOMPARE(m_organization->postMessage(QStringLiteral("Described")), 1);
        const QJsonArray events = eventsOf(queue);
        QCOMPARE(events.size(), 1);
        // At this level the flags sit in the event itself, next to the message; they're moved out
        // of the message, not lost.
        QCOMPARE(events.at(0)["flags"].toArray(), QJsonArray{});
        const QJsonObject message = events.at(0)["message"].toObject();
        QCOMPARE(message["content"].toString(), QStringLiteral("<p>Described</p>"));
        QVERIFY(!message.contains("flags"));

        m_organization->answerAs(DemoOrganization::Level::newest);
        QCOMPARE(json(get(streamPath, key, true)).value("stream").toObject(), counted);
        QVERIFY(json(get(QStringLiteral("/api/v1/realm/presence"), key, true))
                    .contains("presence_last_update_id"));
        QCOMPARE(m_organization->postMessage(QStringLiteral("Newest")), 1);
        // The queue was registered at the description level, yet this event has flags in its
        // message: the level in force now decides, not the one at registration.
        const QJsonArray later = eventsOf(queue, events.at(0)["id"].toInteger());
        QCOMPARE(later.size(), 1);
        QVERIFY(later.at(0)["message"].toObject().contains("flags"));
    }

    // The icon is served without a credential, or refused with 401 while the server is told to.
    void refusedIcon() {
        const QString icon = QStringLiteral("/static/images/realm-icon.png");
        QCOMPARE(get(icon, {}, true).status, 200);
        // Unlike refuseSends(), this is a switch and not a count: the refusal lasts until it's set
        // to false.
        m_organization->refuseIcon(true);
        const Answer refused = get(icon, {}, true);
        QCOMPARE(refused.status, 401);
        QVERIFY(refused.body.contains("\"UNAUTHORIZED\""));
        m_organization->refuseIcon(false);
        const Answer served = get(icon, {}, true);
        QCOMPARE(served.status, 200);
        // The first four bytes of the PNG signature. The hexadecimal escape ends before the P,
        // which isn't a hexadecimal digit.
        QVERIFY(served.body.startsWith("\x89PNG"));
    }

    void markupNames() {
        const QByteArray key = basic(DemoOrganization::apiKey);
        const QString base = m_server->baseUrl();
        const QString eve = DemoOrganization::markupUserName(base);
        const QString topic = DemoOrganization::markupTopicName(base);
        // The picture addresses lie under the server's own base URL, so the names are only known
        // at run time and are built from it.
        QCOMPARE(eve, "Eve <img src=\"" + base + "/hostile-avatar.png\">");
        QCOMPARE(topic, "Plans <img src=\"" + base + "/hostile-topic.png\">");
        const QString eveId = QString::number(DemoOrganization::markupUserId);
        const QString topicsPath =
            QStringLiteral("/api/v1/users/me/%1/topics")
                .arg(ChatListFixture::channelId(DemoOrganization::markupChannel));
        // Eve must be unknown at first, so that finding her later is the work of addMarkupNames().
        QCOMPARE(get("/api/v1/users/" + eveId, key, true).status, 400);
        const qsizetype topicsBefore =
            json(get(topicsPath, key, true)).value("topics").toArray().size();
        // No queue is registered in this test, so 0 is the right count. The message is posted
        // before Eve's are added to show that the history is sorted by id: it still comes last
        // below.
        QCOMPARE(m_organization->postMessage(QStringLiteral("Posted first")), 0);

        m_organization->addMarkupNames();
        // The second call must change nothing. A repeat would show as two more topics instead of
        // one, or as extra messages among the newest four.
        m_organization->addMarkupNames();

        QCOMPARE(json(get("/api/v1/users/" + eveId, key, true))
                     .value("user")
                     .toObject()
                     .value("full_name")
                     .toString(),
                 eve);
        const QJsonArray asked = json(get("/api/v1/users?user_ids=%5B" + eveId + "%5D", key, true))
                                     .value("members")
                                     .toArray();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0)["full_name"].toString(), eve);
        QCOMPARE(get("/api/v1/users/" + eveId + "/presence", key, true).status, 200);

        const QJsonArray topics = json(get(topicsPath, key, true)).value("topics").toArray();
        QCOMPARE(topics.size(), topicsBefore + 1);
        QCOMPARE(topics.at(0)["name"].toString(), topic);
        // The topic's newest message is Eve's answer, not the user's own message, which has the
        // lower id.
        QCOMPARE(topics.at(0)["max_id"].toInteger(), DemoOrganization::markupTopicMessageId);

        const QJsonArray newest =
            json(get("/api/v1/messages?anchor=newest&num_before=4&num_after=0", key, true))
                .value("messages")
                .toArray();
        QList<qint64> ids;
        for (const QJsonValue& message : newest) ids.append(message["id"].toInteger());
        QCOMPARE(ids.size(), 4);
        QCOMPARE(ids.mid(0, 3), (QList<qint64>{DemoOrganization::markupOwnMessageId,
                                               DemoOrganization::markupTopicMessageId,
                                               DemoOrganization::markupDirectMessageId}));
        QVERIFY(ids.at(3) > DemoOrganization::markupDirectMessageId);
        const QJsonObject own = newest.at(0).toObject();
        const QJsonObject answer = newest.at(1).toObject();
        const QJsonObject direct = newest.at(2).toObject();
        QCOMPARE(own["sender_id"].toInteger(), DemoOrganization::selfId);
        QCOMPARE(own["subject"].toString(), topic);
        QCOMPARE(answer["sender_full_name"].toString(), eve);
        QCOMPARE(answer["subject"].toString(), topic);
        QCOMPARE(answer["stream_id"].toInteger(),
                 ChatListFixture::channelId(DemoOrganization::markupChannel));
        QCOMPARE(direct["type"].toString(), QStringLiteral("private"));
        QCOMPARE(direct["sender_full_name"].toString(), eve);
        QCOMPARE(direct["recipient_id"].toInteger(), DemoOrganization::markupConversationId);

        // Lists the user ids that the server reports as having read the message.
        const auto readers = [&](qint64 id) {
            return json(get(QStringLiteral("/api/v1/messages/%1/read_receipts").arg(id), key, true))
                .value("user_ids")
                .toArray();
        };
        QCOMPARE(readers(DemoOrganization::markupOwnMessageId),
                 QJsonArray{DemoOrganization::markupUserId});
        // The fixture's messages keep theirs.
        QJsonArray fixtureReaders;
        for (qint64 id : ChatListFixture::readerIds(1004)) fixtureReaders.append(id);
        // A guard: if the fixture had no readers for this message, the comparison below would pass
        // on two empty lists.
        QVERIFY(!fixtureReaders.isEmpty());
        QCOMPARE(readers(1004), fixtureReaders);

        // Writing to her joins her conversation.
        const QJsonObject sent =
            post("/api/v1/messages",
                 {{"type", "direct"}, {"to", "[" + eveId + "]"}, {"content", "On it"}});
        QCOMPARE(sent.value("result").toString(), QStringLiteral("success"));
        const QJsonObject reply =
            json(
                get("/api/v1/messages/" + QString::number(sent.value("id").toInteger()), key, true))
                .value("message")
                .toObject();
        // The reply is fetched by its own id and must be in the conversation of Eve's direct
        // message, not in a second one with the same people.
        QCOMPARE(reply["recipient_id"].toInteger(), DemoOrganization::markupConversationId);
    }

private:
    // A body that isn't a JSON object gives an empty object, so a bad answer shows up as missing
    // values in the checks and not as a crash.
    static QJsonObject json(const Answer& answer) {
        return QJsonDocument::fromJson(answer.body).object();
    }

    // Signs the request with the fixed apiKey, so this helper and those built on it suit tests
    // that haven't rejected that key.
    QNetworkRequest form(const QString& path) {
        QNetworkRequest request = requestFor(path, basic(DemoOrganization::apiKey), true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return request;
    }

    // Values are percent-encoded, so "[101]" goes out as %5B101%5D; keys are sent as they stand
    // and must need no encoding. The HTTP status is dropped, so callers tell refusals by the
    // "result" or "msg" field.
    QJsonObject post(const QString& path, const QList<QPair<QString, QString>>& fields) {
        QByteArrayList body;
        for (const auto& [key, value] : fields)
            body.append(key.toLatin1() + '=' + QUrl::toPercentEncoding(value));
        return json(send(form(path), "POST", body.join('&')));
    }

    // Subscribes to new messages and edits. A failed registration has no queue_id and gives an
    // empty string, which callers can check for.
    QString registerQueue() {
        return post("/api/v1/register", {{"event_types", "[\"message\",\"update_message\"]"}})
            .value("queue_id")
            .toString();
    }

    // The events of the queue after `after`, without waiting.
    QJsonArray eventsOf(const QString& queue, qint64 after = -1) {
        // The default of -1 reads from the queue's start; passing the id of an event already seen
        // gives only later ones. Since dont_block is set, a queue with nothing new answers at
        // once.
        return json(
                   get(QStringLiteral("/api/v1/events?dont_block=true&queue_id=%1&last_event_id=%2")
                           .arg(queue)
                           .arg(after),
                       basic(DemoOrganization::apiKey), true))
            .value("events")
            .toArray();
    }

    // The Markdown the server gives back for editing.
    QString sourceOf(qint64 id) {
        return json(get("/api/v1/messages/" + QString::number(id) + "?apply_markdown=false",
                        basic(DemoOrganization::apiKey), true))
            .value("raw_content")
            .toString();
    }

    // A file that can't be opened reads as empty.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QNetworkRequest requestFor(const QString& path, const QByteArray& credential, bool trusted) {
        QNetworkRequest request(QUrl(m_server->baseUrl() + path));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The certificate is added to this request's copy of the configuration, not to the global
        // default, so trusted and untrusted requests can share one network manager. If loading it
        // fails, the request itself fails in the TLS handshake.
        if (trusted) (void)tls.addCaCertificates(m_certificate.certificateFile);
        request.setSslConfiguration(tls);
        if (!credential.isEmpty()) request.setRawHeader("Authorization", credential);
        return request;
    }

    // Turns Qt's asynchronous request into a blocking call. The reply belongs to the caller of the
    // network manager, so the unique_ptr deletes it once the Answer has been filled.
    Answer send(const QNetworkRequest& request, const QByteArray& verb,
                const QByteArray& body = {}) {
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // wait() runs the event loop for up to 30 seconds. The check before it matters because a
        // signal emitted earlier wouldn't end the wait. After a timeout without an answer the
        // status is 0, which no test expects.
        if (!reply->isFinished()) (void)finished.wait(30000);
        // An HTTP refusal such as 401 has both a status and an error, while a refused connection
        // or a failed handshake has only the error; tests check whichever tells the cases apart.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->error()};
    }

    Answer get(const QString& path, const QByteArray& credential, bool trusted) {
        return send(requestFor(path, credential, trusted), "GET");
    }

    // Sends no credential, since this request is how a client obtains its key. The caller gets the
    // raw Answer because both the status and the issued key are of interest.
    Answer signIn(const QString& password) {
        QNetworkRequest request = requestFor("/api/v1/fetch_api_key", {}, true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("username"), QString::fromLatin1(DemoOrganization::email));
        form.addQueryItem(QStringLiteral("password"), password);
        return send(request, "POST", form.query(QUrl::FullyEncoded).toUtf8());
    }

    // Lives as long as the test object and is removed with it, so all tests use the same
    // certificate files.
    QTemporaryDir m_folder;
    TestCertificate m_certificate;
    // Declared before the organization that refers to it: members are destroyed in reverse order,
    // so the server outlives the organization even if cleanup() hasn't run.
    std::unique_ptr<FakeChatServer> m_server;
    std::unique_ptr<DemoOrganization> m_organization;
    // Shared by all tests, along with its open connections. That's why the cache is cleared
    // wherever a new connection or handshake is needed.
    QNetworkAccessManager m_network;
};

CORVALUND_TEST(DemoOrganizationTest)

#include "demo_organization_test.moc"
