#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "fake_chat_server.h"

// A realistic chat list behind one fake chat server: channels with topics (one muted), direct
// and group chats, unread messages with mentions, the own user, and the vendor's folders with
// pinned chats. The server answers from this state; a pin order sent to it is kept. Messages
// are served by page or by id (as Markdown when asked); reactions, stars, deletions and (with a
// renderer) edits of the own messages change them and are told as events.
struct ChatListFixture {
    struct Options {
        int channels = 6;
        int directChats = 7;
        int groupChats = 2;
        int messagesPerChat = 4;
        // Extra messages spread over the chats, for large lists.
        int extraMessages = 0;
        bool folders = true;
        // The HTML of the n-th message, oldest first; short texts when unset. The newest
        // message of the first channel mentions the user whatever this says.
        std::function<QString(int n)> content;
        // Where the events of reactions, stars, deletions and edits go (the event queues), if
        // anywhere.
        std::function<void(const QJsonObject& event)> pushEvent;
        // How the server renders the Markdown the user writes. Given, the user's own messages
        // can be edited (PATCH /messages/{id} with `content`): the HTML is listed, the Markdown
        // kept as the source, and the edit told as an update_message event.
        std::function<QString(const QString& markdown)> render;
    };

    static constexpr qint64 selfId = 42;

    // Adds a message (as the server lists it) in its place by id: later pages include it. With
    // the Markdown it was written in, that is its source from then on (GET /messages/{id}, and
    // lists asked for without rendering); otherwise the source is guessed from the HTML.
    struct MessageSink {
        std::function<void(const QJsonObject& message, const QString& markdown)> add;
        // Lists a topic of the channel (by its id) that the history does not hold, whose newest
        // message is `maxId`: first, as the server lists the newest topic.
        std::function<void(qint64 channelId, const QString& topic, qint64 maxId)> addTopic;
        void operator()(const QJsonObject& message, const QString& markdown = {}) const {
            add(message, markdown);
        }
    };

    // Installs the answers on the server; the state lives as long as the server's handlers.
    static MessageSink serve(FakeChatServer& server, const Options& options);
    static MessageSink serve(FakeChatServer& server) { return serve(server, Options{}); }

    // A message of the n-th channel from the n-th of the fixture's people, as the server lists it.
    static QJsonObject channelMessage(qint64 id, int channel, int person, const QString& topic,
                                      const QString& html, bool read);

    // A message of someone beside the fixture's people (their id and full name) in the n-th
    // channel, and one of theirs to the user alone in their direct conversation `recipientId`.
    static QJsonObject channelMessageFrom(qint64 id, qint64 senderId, const QString& senderName,
                                          int channel, const QString& topic, const QString& html,
                                          bool read);
    static QJsonObject directMessageFrom(qint64 id, qint64 senderId, const QString& senderName,
                                         qint64 recipientId, const QString& html, bool read);

    // A message of the signed-in user in the n-th channel.
    static QJsonObject ownChannelMessage(qint64 id, int channel, const QString& topic,
                                         const QString& html);

    // A message of the signed-in user to the direct conversation of these members (the own id
    // among them; the own id alone for the conversation with oneself).
    static QJsonObject ownDirectMessage(qint64 id, QList<qint64> members, qint64 recipientId,
                                        const QString& html);
    // The recipient id of the fixture's direct or group chat of exactly these members (the own
    // id among them); none for any other set.
    static std::optional<qint64> conversationRecipientId(const QSet<qint64>& members,
                                                         const Options& options);

    // The chat id (recipient key) of the n-th channel, direct chat and group chat.
    // The user id of the n-th person.
    static qint64 personId(int n);
    static qint64 channelChatId(int n);
    static qint64 channelId(int n);
    static qint64 directChatId(int n);
    static qint64 groupChatId(int n);
    // The first channel's first message, read by 3,000 generated users; of the other messages
    // every third is read by nobody, the rest by three of the fixture's people.
    static constexpr qint64 crowdReadMessageId = 1001;
    static constexpr qint64 firstGeneratedReaderId = 20000;
    static constexpr int generatedReaders = 3000;
    // The readers of a message in the order its read receipts list them (the generated ones
    // scrambled, never by id).
    static QList<qint64> readerIds(qint64 messageId);
    // The own user, one of the fixture's people or a generated reader, as the server lists
    // users; none for another id.
    static std::optional<QJsonObject> user(qint64 id);
    // GET /users: with `user_ids`, the users asked for, from `known` and the generated readers,
    // in the order first asked, each once (unknown ids left out); without, `known`. An address
    // over 8 KB is refused with 414, as servers and proxies refuse it.
    static FakeResponse usersAnswer(const RecordedRequest& request, const QJsonArray& known);
    // GET /users and GET /users/{id} over the own user, the people and the generated readers.
    static void serveUsers(FakeChatServer& server);
    // Uploads answer with a place named after the file, /user_uploads/1/ab/<name>.
    static void serveUploads(FakeChatServer& server);

    // The uuids of the folders: "All" first.
    static QStringList folderUuids();
    // The folder item uuids pinned in the "All" folder, in their stored order.
    static QStringList pinnedItems();
};
