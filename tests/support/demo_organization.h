#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class FakeChatServer;
class FakeEventQueues;

// One realistic organization served by a fake chat server, as a person trying the program sees
// it: users, six channels with topics, direct and group chats with a few hundred messages
// (messages sent to channel topics and direct conversations join them, and the own ones can be
// edited), drafts, the vendor's folders, an event queue with heartbeats, the server's emoji
// names, the public server settings, a realm icon and a password sign-in. Everything under
// /api/v1 and /corvalund/v1 but the server settings and the sign-in answers 401 UNAUTHORIZED
// without the credential it issued.
class DemoOrganization {
public:
    static constexpr const char* email = "mira@corvalund.test";
    static constexpr const char* password = "corvalund";
    static constexpr const char* apiKey = "demo-key-1";
    static constexpr qint64 selfId = 42;
    static constexpr const char* name = "Corvalund Demo";
    // The user's own message in the topic "ideas" of "releases", just before its rich messages.
    static constexpr qint64 ownIdeaId = 899999;

    // What addMarkupNames() adds: Eve, a colleague whose full name holds a picture tag, and a
    // topic of "design" (the fixture's channel 1) whose name holds one, each tag pointing at a
    // picture of the server at `baseUrl`. The user wrote the first message of the topic, which
    // Eve read; she answered there and wrote to the user directly.
    static constexpr qint64 markupUserId = 150;
    static constexpr int markupChannel = 1;
    static constexpr qint64 markupOwnMessageId = 950000;
    static constexpr qint64 markupTopicMessageId = 950001;
    static constexpr qint64 markupDirectMessageId = 950002;
    // The recipient id (chat id) of the direct conversation with her.
    static constexpr qint64 markupConversationId = 2500000;
    static QString markupUserName(const QString& baseUrl);
    static QString markupTopicName(const QString& baseUrl);

    struct Options {
        std::chrono::milliseconds heartbeat{std::chrono::seconds(20)};
        // Messages beyond four per chat.
        int extraMessages = 300;
        // Queue ids start with this: queues of an earlier run of the server stay unknown.
        QString queuePrefix = QStringLiteral("queue-");
        // The video the rich messages link; not served when empty.
        QByteArray video;
    };

    DemoOrganization(FakeChatServer& server, const Options& options);
    explicit DemoOrganization(FakeChatServer& server) : DemoOrganization(server, Options{}) {}
    ~DemoOrganization();
    DemoOrganization(const DemoOrganization&) = delete;
    DemoOrganization& operator=(const DemoOrganization&) = delete;

    // A new message from a colleague in the "general" channel, served with the history from now
    // on and sent to every live queue as a message event; the number of queues it went to.
    int postMessage(const QString& text);
    // The same with its rendered HTML as given, unchecked: what another client could make the
    // server send.
    int postRenderedMessage(const QString& html, bool mentions = false);
    // A message to the user, unread, from the colleague of the history's n-th direct chat (the
    // chat ChatListFixture::directChatId(n)), served and sent as postMessage's.
    int postDirectMessage(int chat, const QString& text);
    // Sara Lind (the fixture's person and direct chat `unreadChat`, whose history is read)
    // writes `count` messages to the user, unread, each served with the history and sent to
    // every live queue; the id of the first, the others following it one by one.
    static constexpr int unreadChat = 4;
    qint64 postUnreadDirectMessages(int count);
    // One event of each kind the API description gives an example of, with this
    // organization's ids, to every live queue registered for its kind: a new channel
    // subscribed to and left again, its subscribers and settings changing, a colleague added,
    // changed and removed, presence, typing, a message in "general" (served with the history)
    // reacted to, starred, unstarred and edited, a topic's visibility and a deletion of a
    // message nobody has. The number of events.
    int pushLiveEvents();
    // The next `count` messages sent are refused with 400 "Sending is refused".
    void refuseSends(int count);
    // While held, a request for the drafts list (GET /drafts) waits, unanswered, until the hold
    // ends: an answer that comes late.
    void holdDrafts(bool hold);
    // How a channel's record (GET /streams/<id>, what a channel's conversation loads first) is
    // answered: as usual; held unanswered until the mode changes; or refused with 500
    // "Channel unavailable". Requests held when the mode changes are answered in the new mode.
    enum class ChannelAnswers { normal, held, refused };
    void setChannelAnswers(ChannelAnswers mode);
    // The user's drafts are gone (without an event); the number removed.
    int clearDrafts();
    // Every live queue expires: its polls get BAD_EVENT_QUEUE_ID. The number expired.
    int expireQueues();
    // Adds Eve, her topic and their messages (above). Once only: a second call adds nothing.
    void addMarkupNames();
    // The issued credential is no longer accepted (401 UNAUTHORIZED everywhere it was needed);
    // the next sign-in issues a new key.
    void rejectCredential();

    // The server it answers as: the newest, which the program is made for (the default), or
    // one of the feature level of the server's API description (378), which leaves out every
    // field that came later (fieldsBeyondDescription()).
    enum class Level { newest, description };
    void answerAs(Level level);
    // The fields left out at the description's level, each as "METHOD PATH-PATTERN key.key"
    // ("[]" stands for every element of a list).
    static QStringList fieldsBeyondDescription();
    // While refused, the organization's icon is answered with 401, as a server that wants a
    // credential for it does.
    void refuseIcon(bool refuse);

    int registrationCount() const;
    FakeEventQueues& queues();

private:
    struct State;
    std::shared_ptr<State> d;
};
