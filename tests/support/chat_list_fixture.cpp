/*
 * Fills a fake chat server with made-up channels, direct and group chats, folders and people, and
 * answers a client's requests from that data. ChatListFixture::serve builds one State from the
 * options and registers handlers that share it, so a reaction, flag, edit, deletion or pin made by
 * one request shows in later answers. A change to messages is made under the State's mutex and
 * told as an event once the mutex is released. Later messages enter through the sink that serve
 * returns, while the remaining methods hand out the same ids and records so that a test can name
 * what it expects.
 */
#include "chat_list_fixture.h"

#include "server_emoji_data.h"
#include "server_records.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <mutex>

namespace {
// Channel n takes name n % 8, so a ninth channel is "general" again under its own id. Looking a
// channel up by name is unambiguous only up to eight channels.
const QStringList kChannels = {"general", "design", "releases", "random",
                               "support", "infra",  "mobile",   "sales"};
const QStringList kTopics = {"weekly sync", "roadmap", "bugs", "ideas"};
// The position in this list is the person's number: personIdOf turns it into a user id and nameOf
// turns the id back. Inserting a name in the middle shifts the ids of those after it and also who
// shares which group chat.
const QStringList kPeople = {"Ann Berg",   "Ivo Tamm",   "Lena Koch",  "Omar Aziz",
                             "Sara Lind",  "Tom Weller", "Yuki Sato",  "Nils Brun",
                             "Mila Novak", "Kai Storm",  "Rosa Vidal", "Emil Haas"};
// The last text is held back for the mention in the first chat; build picks the ordinary ones with
// n % 5, which never reaches it. A new ordinary text therefore belongs before the last one.
const QStringList kTexts = {
    "<p>Can we move the review to <strong>Thursday</strong>?</p>",
    "<p>The build is green again, thanks!</p>",
    "<p>I pushed the fix, see <a href=\"https://example.com/pr/12\">the change</a>.</p>",
    "<p>Lunch at noon?</p>",
    "<p>Updated the slides for tomorrow.</p>",
    "<p><span class=\"user-mention\" data-user-id=\"42\">@Mira Olsen</span> could you take a "
    "look?</p>",
};
// Used both to route requests to vendor and to cut the start off their path. The closing slash
// matters: without it the rest would begin with a slash and none of the paths compared in vendor
// would match.
const QString kPrefix = QStringLiteral("/corvalund/v1/");
// Message times are this plus 60 seconds per id, so id order and time order agree. The first built
// message, id 1001, gets 1700000000 + 60060 = 1700060060.
constexpr qint64 kBase = 1700000000;

// Does not wrap: callers reduce n modulo the number of people first where they need a name.
// personIdOf(11) is 111, the last one nameOf finds in the list.
qint64 personIdOf(int n) {
    return 100 + n;
}

// What the server knows, held by a shared pointer in the handlers. Helpers that take a State do
// not lock it, so they can run inside a handler that already has; page and vendor are the
// exceptions and lock for themselves.
struct State {
    // Guards all the fields below once the handlers are registered. It is not recursive: calling
    // page, vendor or the sink while holding it would block for good.
    std::mutex mutex;
    // The order is relied on: page stops at the first unread message it meets and cuts its ranges
    // by position, not by comparing ids again.
    QList<QJsonObject> messages;  // oldest first
    // By message id: the Markdown of the messages written through the server.
    QHash<qint64, QString> sources;
    QJsonArray subscriptions;
    // By channel id, the topics with the newest message first. raiseTopic finds its insertion
    // place by that order, so a list stored here has to keep it.
    QHash<qint64, QJsonArray> topics;
    // By channel id: the channel as GET /streams/<id> answers it, and its subscribers.
    QHash<qint64, QJsonObject> streams;
    QHash<qint64, QJsonArray> subscribers;
    QJsonArray folders;
    // The items of all the folders in one list; each names its folder in folder_uuid, and vendor
    // filters by it.
    QList<QJsonObject> items;
};

// One member of a direct conversation's display_recipient. matchesTerm reads the "id" key back to
// compare conversations, so it must stay under that name.
QJsonObject person(qint64 id, const QString& name) {
    return {{"id", id},
            {"email", QStringLiteral("u%1@corvalund.test").arg(id)},
            {"full_name", name},
            {"is_mirror_dummy", false}};
}

// The presence of streamId decides the kind. With it the message is a channel message, recipient
// is the channel's name and the subject is kept; without it the message is private, recipient is
// the array of its members and the subject is dropped.
QJsonObject message(qint64 id, qint64 senderId, const QString& senderName, qint64 recipientId,
                    const QJsonValue& recipient, std::optional<qint64> streamId,
                    const QString& subject, const QStringList& flags, const QString& content) {
    QJsonArray flagList;
    for (const QString& flag : flags) flagList.append(flag);
    QJsonObject object{{"id", id},
                       {"is_me_message", false},
                       {"avatar_url", QJsonValue()},
                       {"content", content},
                       {"sender_id", senderId},
                       {"sender_full_name", senderName},
                       {"sender_email", QStringLiteral("u%1@corvalund.test").arg(senderId)},
                       {"display_recipient", recipient},
                       {"type", streamId ? "stream" : "private"},
                       {"subject", streamId ? subject : QString()},
                       {"timestamp", kBase + id * 60},
                       {"reactions", QJsonArray{}},
                       {"recipient_id", recipientId},
                       {"flags", flagList}};
    // Direct messages have no stream_id at all, so reading it from them gives 0. Channel ids start
    // at 5, which keeps such a message from being taken for one of a channel.
    if (streamId) object.insert("stream_id", *streamId);
    return object;
}

// The colour is a 64-bit number because values such as 0xFF3F6EB5 do not fit a signed 32-bit one
// and would turn negative.
QJsonObject folder(const QString& uuid, const QString& title, qint64 color, const char* type) {
    return {{"uuid", uuid},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"updated_at", "2024-05-02T10:00:00Z"},
            {"title", title},
            {"background_color_value", color},
            {"unread_messages", QJsonArray{}},
            {"system_type", type}};
}

// An item without an order or a pin carries an explicit null for it, not a missing key. The
// chat_id is one of the channelChatId, directChatId or groupChatId numbers, which ties the item to
// the recipient_id of messages.
QJsonObject item(const QString& uuid, const QString& folderUuid, qint64 chatId,
                 std::optional<qint64> order, bool pinned) {
    return {{"uuid", uuid},
            {"folder_uuid", folderUuid},
            {"chat_id", chatId},
            {"order_index", order ? QJsonValue(*order) : QJsonValue()},
            {"pinned_at", pinned ? QJsonValue("2024-05-03T08:30:00Z") : QJsonValue()},
            {"created_at", "2024-05-01T09:00:00Z"},
            {"updated_at", "2024-05-04T09:00:00Z"}};
}

// The two people of the n-th group chat: two of the twelve, three apart, whatever the number of
// group chats.
std::pair<int, int> groupPeople(int n) {
    // The second person wraps around the end of the list: group 10 has people 10 and 1, since 13 %
    // 12 is 1. From group 12 on the pairs repeat, so groups 0 and 12 have the same members under
    // different chat ids.
    return {n % int(kPeople.size()), (n + 3) % int(kPeople.size())};
}

// Falls back to "User <id>" for an id outside the twelve people, so a message can name members the
// fixture does not list. The own user is checked first because that id is not derived from a place
// in the list.
QString nameOf(qint64 userId) {
    if (userId == ChatListFixture::selfId) return QStringLiteral("Mira Olsen");
    const qint64 n = userId - personIdOf(0);
    return n >= 0 && n < kPeople.size() ? kPeople.at(n) : QStringLiteral("User %1").arg(userId);
}

// Deals the messages out to the chats in turn, channels first, then direct chats, then groups, and
// derives the subscriptions, topics, subscribers and folders from them afterwards. It takes no
// lock, so it has to finish before the handlers are registered.
void build(State& state, const ChatListFixture::Options& options) {
    qint64 id = 1000;
    // Zero or a negative number of messages per chat still gives one round, so no chat is empty.
    const int rounds = std::max(1, options.messagesPerChat);
    const int chats = options.channels + options.directChats + options.groupChats;
    // With 3 chats, 2 rounds and 1 extra message the total is 7 and the chats get 3, 2 and 2
    // messages. Extra messages need at least one chat, because the chat is found by a remainder of
    // the number of chats.
    const int total = rounds * chats + options.extraMessages;
    const QString selfMention = QStringLiteral("data-user-id=\"%1\"").arg(ChatListFixture::selfId);
    for (int n = 0; n < total; ++n) {
        const int chat = n % chats;
        // Since the chats take turns, the last `chats` messages hold one of each. With 3 chats and
        // 7 messages these are n = 4, 5 and 6, which fall to chats 1, 2 and 0.
        const bool recent = n >= total - chats;  // the newest message of each chat
        // The newest message of the first channel mentions the user, unread.
        const QString text = recent && chat == 0 ? kTexts.last()
                             : options.content   ? options.content(n)
                                                 : kTexts.at(n % (kTexts.size() - 1));
        QStringList flags;
        // Every third chat has unread messages at its end; one channel mentions the user.
        if (!(recent && chat % 3 == 0)) flags.append(QStringLiteral("read"));
        // The flag follows from the text and not from the choice above, so a text from
        // options.content that mentions the own user is flagged too.
        if (text.contains(selfMention)) flags.append(QStringLiteral("mentioned"));
        const QString sender = kPeople.at(n % kPeople.size());
        const qint64 senderId = personIdOf(n % kPeople.size());
        if (chat < options.channels) {
            const qint64 stream = ChatListFixture::channelId(chat);
            // The id is raised before use, so the first message is 1001 and the ids have no gaps.
            // The topic goes by the overall n, not by the channel: when the number of chats is a
            // multiple of 4, each channel stays in a single topic.
            state.messages.append(message(++id, senderId, sender,
                                          ChatListFixture::channelChatId(chat),
                                          kChannels.at(chat % kChannels.size()), stream,
                                          kTopics.at(n % kTopics.size()), flags, text));
        } else if (chat < options.channels + options.directChats) {
            const int d = chat - options.channels;
            const qint64 other = personIdOf(d % kPeople.size());
            // Every fourth message overall is the own user's if it falls to a direct chat. An own
            // message is always read, so it drops the flags worked out above; a direct chat that
            // would be unread stays read when its newest message is such a one.
            const bool mine = n % 4 == 1;
            const QJsonArray members{person(ChatListFixture::selfId, "Mira Olsen"),
                                     person(other, kPeople.at(d % kPeople.size()))};
            state.messages.append(
                message(++id, mine ? ChatListFixture::selfId : other,
                        mine ? QStringLiteral("Mira Olsen") : kPeople.at(d % kPeople.size()),
                        ChatListFixture::directChatId(d), members, std::nullopt, {},
                        mine ? QStringList{"read"} : flags, text));
        } else {
            // A group's messages all come from its second person, never from the own user or the
            // first person, who appear only as members.
            const int g = chat - options.channels - options.directChats;
            const auto [first, second] = groupPeople(g);
            const QJsonArray members{person(ChatListFixture::selfId, "Mira Olsen"),
                                     person(personIdOf(first), kPeople.at(first)),
                                     person(personIdOf(second), kPeople.at(second))};
            state.messages.append(message(++id, personIdOf(second), kPeople.at(second),
                                          ChatListFixture::groupChatId(g), members, std::nullopt,
                                          {}, flags, text));
        }
    }
    // By now id is the newest message of the whole history; the topics below count down from it.
    for (int c = 0; c < options.channels; ++c) {
        static const QStringList colors = {"#53B175", "#E57373", "#64B5F6",
                                           "#FFB74D", "#9575CD", "#4DB6AC"};
        state.subscriptions.append(QJsonObject{{"stream_id", ChatListFixture::channelId(c)},
                                               {"name", kChannels.at(c % kChannels.size())},
                                               {"description", ""},
                                               {"color", colors.at(c % colors.size())},
                                               {"is_muted", c == 3}});
        QJsonArray topics;
        // Gives the topics falling max_ids, the order raiseTopic expects. If the last message is
        // 1006, every channel lists 1006, 1005, 1004 and 1003, whichever channel those messages
        // are really in.
        for (int t = 0; t < kTopics.size(); ++t)
            topics.append(QJsonObject{{"name", kTopics.at(t)}, {"max_id", id - t}});
        state.topics.insert(ChatListFixture::channelId(c), topics);
        // The own user, then everyone who wrote there, in the order they first did.
        const qint64 stream = ChatListFixture::channelId(c);
        // Subscribers come from the built history, so a channel with few messages has few of them.
        // A message added later through the sink does not subscribe its sender.
        QList<qint64> members{ChatListFixture::selfId};
        for (const QJsonObject& m : std::as_const(state.messages)) {
            const qint64 sender = m["sender_id"].toInteger();
            if (m["stream_id"].toInteger() == stream && !members.contains(sender))
                members.append(sender);
        }
        QJsonArray subscribers;
        for (qint64 member : members) subscribers.append(member);
        state.subscribers.insert(stream, subscribers);
        // The count is taken from the list just stored, so the channel's own answer and its
        // members answer agree.
        state.streams.insert(stream, QJsonObject{{"stream_id", stream},
                                                 {"name", kChannels.at(c % kChannels.size())},
                                                 {"subscriber_count", subscribers.size()}});
    }
    // Without folders there is still the "all" folder, here with the uuid "all" rather than the
    // one from folderUuids, and no folder items.
    if (!options.folders) {
        state.folders.append(folder("all", "All", 0xFF3F6EB5, "all"));
        return;
    }
    const QStringList uuids = ChatListFixture::folderUuids();
    state.folders.append(folder(uuids[0], "All", 0xFF3F6EB5, "all"));
    state.folders.append(folder(uuids[1], "Work", 0xFFE57373, "created"));
    state.folders.append(folder(uuids[2], "Friends", 0xFF53B175, "created"));
    const QStringList pinned = ChatListFixture::pinnedItems();
    // The two pins name channel 1 and direct chat 2 whatever the options say. They point at chats
    // with messages only if there are at least two channels and three direct chats.
    state.items.append(item(pinned[0], uuids[0], ChatListFixture::channelChatId(1), 0, true));
    state.items.append(item(pinned[1], uuids[0], ChatListFixture::directChatId(2), 1, true));
    // The counter runs on from the channels to the direct chats, so no two items share a number.
    // With 3 channels and 3 direct chats the uuids are w0, w1, w2, f3, f4 and f5; only w0 is
    // pinned.
    int next = 0;
    for (int c = 0; c < options.channels; ++c)
        state.items.append(item(QStringLiteral("w%1").arg(next++), uuids[1],
                                ChatListFixture::channelChatId(c), std::nullopt, c == 0));
    for (int d = 0; d < std::min(3, options.directChats); ++d)
        state.items.append(item(QStringLiteral("f%1").arg(next++), uuids[2],
                                ChatListFixture::directChatId(d), std::nullopt, false));
}

// The user ids a dm operand names: a list of ids, or ids or addresses separated by commas.
QSet<qint64> dmOperandIds(const QJsonValue& operand) {
    // A set, so the order and repetition of ids in the operand do not matter when matchesTerm
    // compares conversations.
    QSet<qint64> ids;
    const auto add = [&ids](const QString& part) {
        bool number = false;
        const qint64 id = part.trimmed().toLongLong(&number);
        if (number) {
            ids.insert(id);
            return;
        }
        // u<id>@corvalund.test, as the fixture's people are addressed.
        const QString name = part.trimmed().section(QLatin1Char('@'), 0, 0);
        if (name.startsWith(QLatin1Char('u'))) ids.insert(name.mid(1).toLongLong());
    };
    // Arrays may mix numbers with texts; only the texts go through the parser. A bare number, the
    // last case, is a conversation with one person.
    if (operand.isArray()) {
        for (const QJsonValue& value : operand.toArray()) {
            if (value.isString())
                add(value.toString());
            else
                ids.insert(value.toInteger());
        }
    } else if (operand.isString()) {
        for (const QString& part : operand.toString().split(QLatin1Char(','))) add(part);
    } else {
        ids.insert(operand.toInteger());
    }
    return ids;
}

// Lists the topic with `maxId` as its newest message unless it has a newer one already; the
// topic with the newest message first.
void raiseTopic(QJsonArray& topics, const QString& name, qint64 maxId) {
    // Takes the old entry out and puts a new one in its place by max_id. In a list of 1006, 1005
    // and 1004, raising the third topic to 1010 moves it to the front. The new entry carries the
    // spelling given now, even where the old one differed in case.
    for (qsizetype i = 0; i < topics.size(); ++i) {
        const QJsonObject topic = topics.at(i).toObject();
        if (topic["name"].toString().compare(name, Qt::CaseInsensitive) != 0) continue;
        // Lets messages arrive out of order: an older one added late neither lowers the topic's
        // max_id nor moves it.
        if (topic["max_id"].toInteger() >= maxId) return;
        topics.removeAt(i);
        break;
    }
    // Skips only strictly newer topics, so one with an equal max_id ends up behind the new entry.
    qsizetype at = 0;
    while (at < topics.size() && topics.at(at).toObject()["max_id"].toInteger() > maxId) ++at;
    topics.insert(at, QJsonObject{{"name", name}, {"max_id", maxId}});
}

// Whether the message matches one term of a narrow, as the server reads them: the channel by id
// or name, the topic without regard to case, a direct conversation by its other members, and the
// flags and kinds of "is". Terms this fixture does not know match every message.
bool matchesTerm(const QJsonObject& m, const QString& op, const QJsonValue& operand) {
    // Decides most terms at once: a channel or topic term fails for direct messages, a dm term for
    // channel messages.
    const bool channel = m["type"].toString() == QLatin1String("stream");
    if (op == QLatin1String("channel") || op == QLatin1String("stream")) {
        // A text operand counts as a name only if it does not read as a non-zero number: "general"
        // is compared with the channel's name, "5" with its id. Names are compared with regard to
        // case.
        return channel && (operand.isString() && !operand.toString().toLongLong()
                               ? m["display_recipient"].toString() == operand.toString()
                               : m["stream_id"].toInteger() ==
                                     (operand.isString() ? operand.toString().toLongLong()
                                                         : operand.toInteger()));
    }
    if (op == QLatin1String("topic") || op == QLatin1String("subject"))
        return channel &&
               m["subject"].toString().compare(operand.toString(), Qt::CaseInsensitive) == 0;
    if (op == QLatin1String("dm") || op == QLatin1String("pm-with")) {
        if (channel) return false;
        QSet<qint64> members;
        for (const QJsonValue& member : m["display_recipient"].toArray())
            members.insert(member["id"].toInteger());
        // The conversation must match exactly. The own user is added because a narrow usually
        // leaves them out; a term naming only 101 finds the chat with 101 but not a group of 101
        // and 104.
        QSet<qint64> wanted = dmOperandIds(operand);
        wanted.insert(ChatListFixture::selfId);
        return members == wanted;
    }
    // Shares the parser of dm operands, so a sender can be given by id or by address.
    if (op == QLatin1String("sender"))
        return dmOperandIds(operand).contains(m["sender_id"].toInteger());
    if (op == QLatin1String("id")) return m["id"].toInteger() == operand.toInteger();
    if (op == QLatin1String("has") && operand.toString() == QLatin1String("reaction"))
        return !m["reactions"].toArray().isEmpty();
    if (op == QLatin1String("is")) {
        const QString what = operand.toString();
        // Unread is not a flag of its own but the absence of "read", which is why it is tested the
        // other way round from starred and mentioned.
        const QJsonArray flags = m["flags"].toArray();
        if (what == QLatin1String("unread")) return !flags.contains(QStringLiteral("read"));
        if (what == QLatin1String("starred")) return flags.contains(QStringLiteral("starred"));
        if (what == QLatin1String("mentioned"))
            return flags.contains(QStringLiteral("mentioned")) ||
                   flags.contains(QStringLiteral("wildcard_mentioned"));
        if (what == QLatin1String("dm") || what == QLatin1String("private")) return !channel;
    }
    // Also reached by known operators with an unknown operand, such as another kind of "is" or
    // "has".
    return true;
}

// The narrow of a request: terms as objects ({"operator", "operand", "negated"}) or as pairs.
bool matchesNarrow(const QJsonObject& m, const QJsonArray& terms) {
    // All the terms must hold, and an empty narrow lets every message through, which is what a
    // request without one gets.
    for (const QJsonValue& term : terms) {
        QString op;
        QJsonValue operand;
        bool negated = false;
        if (term.isArray()) {
            op = term[0].toString();
            operand = term[1];
        } else {
            op = term[QStringLiteral("operator")].toString();
            operand = term[QStringLiteral("operand")];
            negated = term[QStringLiteral("negated")].toBool();
        }
        // The older way to negate is a minus before the operator. It flips the flag instead of
        // setting it, so "-topic" with negated set to true means a plain topic term.
        if (op.startsWith(QLatin1Char('-'))) {
            op = op.mid(1);
            negated = !negated;
        }
        // A term fails when its result equals its negation. A term matchesTerm does not know
        // counts as true, so in negated form it excludes every message.
        if (matchesTerm(m, op, operand) == negated) return false;
    }
    return true;
}

// The message's source as its author typed it: the fixture keeps HTML, so the tags give back
// the Markdown they came from, roughly.
QString markdownOf(QString html) {
    // The rules run in this order. Links and paragraph breaks are turned first, because the last
    // rule removes whatever tags are left and would take the link addresses and the blank lines
    // with them.
    static const QList<std::pair<QRegularExpression, QString>> rules = {
        {QRegularExpression(QStringLiteral("</?strong>")), QStringLiteral("**")},
        {QRegularExpression(QStringLiteral("</?em>")), QStringLiteral("*")},
        {QRegularExpression(QStringLiteral("</?code>")), QStringLiteral("`")},
        {QRegularExpression(QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>")),
         QStringLiteral("[\\2](\\1)")},
        {QRegularExpression(QStringLiteral("</p>\\s*<p>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral("<[^>]*>")), QString()},
    };
    for (const auto& [pattern, replacement] : rules) html.replace(pattern, replacement);
    // The ampersand is decoded last. Done first, an escaped "&amp;gt;" would become "&gt;" and
    // then a bare ">", instead of the "&gt;" its author typed.
    return html.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .trimmed();
}

// The Markdown of a message: as it was written through the server, or guessed from its HTML.
QString sourceOf(const State& state, const QJsonObject& message) {
    // Falls back to the guess for the messages made by build and for those added through the sink
    // without Markdown.
    const auto written = state.sources.constFind(message["id"].toInteger());
    return written != state.sources.cend() ? *written : markdownOf(message["content"].toString());
}

// Takes the message by value, so swapping the content leaves the stored one as HTML. Only an
// explicit "false" asks for Markdown; a missing parameter keeps the HTML. The caller holds the
// lock, because sourceOf reads the State.
QJsonObject asAsked(const State& state, QJsonObject message, const RecordedRequest& request) {
    if (request.queryValue("apply_markdown") == QLatin1String("false"))
        message["content"] = sourceOf(state, message);
    return message;
}

// Answers a request for history in one of two ways: by a list of ids, or as a range around an
// anchor within a narrow. The lock is held to the end, since the range is gathered as pointers
// into the message list.
FakeResponse page(State& state, const RecordedRequest& request) {
    std::lock_guard lock(state.mutex);
    // Messages by id, in id order, without the range flags (the server refuses ids with a range).
    if (const QString ids = request.queryValue("message_ids"); !ids.isEmpty()) {
        if (!request.queryValue("anchor").isEmpty() ||
            !request.queryValue("num_before").isEmpty() ||
            !request.queryValue("num_after").isEmpty() ||
            !request.queryValue("include_anchor").isEmpty())
            return FakeResponse::error(400, QStringLiteral("Unsupported parameter combination"));
        // Ids that do not exist are left out without an error, and a repeated id is listed once,
        // because the loop goes over the messages and not over the ids.
        QSet<qint64> wanted;
        for (const QJsonValue& id : QJsonDocument::fromJson(ids.toUtf8()).array())
            wanted.insert(id.toInteger());
        QJsonArray listed;
        for (const QJsonObject& m : std::as_const(state.messages))
            if (wanted.contains(m["id"].toInteger())) listed.append(asAsked(state, m, request));
        return FakeResponse::success({{"messages", listed}});
    }
    const QJsonArray narrow =
        QJsonDocument::fromJson(request.queryValue("narrow").toUtf8()).array();
    // "first_unread" is the oldest unread message of the narrow, or the newest without one.
    const QString anchorText = request.queryValue("anchor");
    // "newest" becomes the largest 64-bit number, so every message counts as older than it. A
    // missing anchor reads as 0 and so acts like "oldest".
    qint64 anchor = anchorText == QLatin1String("newest")   ? std::numeric_limits<qint64>::max()
                    : anchorText == QLatin1String("oldest") ? 0
                                                            : anchorText.toLongLong();
    if (anchorText == QLatin1String("first_unread")) {
        anchor = std::numeric_limits<qint64>::max();
        for (const QJsonObject& m : std::as_const(state.messages)) {
            if (matchesNarrow(m, narrow) &&
                !m["flags"].toArray().contains(QStringLiteral("read"))) {
                // The list runs from old to new, so the first match is the oldest unread message.
                // Without any, the anchor keeps the value for "newest".
                anchor = m["id"].toInteger();
                break;
            }
        }
    }
    const bool include = request.queryValue("include_anchor") == QLatin1String("true");
    const qint64 before = request.queryValue("num_before").toLongLong();
    const qint64 after = request.queryValue("num_after").toLongLong();
    // Pointers avoid copying every matching message before the cut. They hold only while the list
    // is unchanged, which the lock ensures.
    QList<const QJsonObject*> older;
    QList<const QJsonObject*> newer;
    for (const QJsonObject& m : std::as_const(state.messages)) {
        if (!matchesNarrow(m, narrow)) continue;
        const qint64 id = m["id"].toInteger();
        // An included anchor goes with the older messages and so uses up one of num_before.
        if (id < anchor || (include && id == anchor)) older.append(&m);
        if (id > anchor) newer.append(&m);
    }
    // Worked out before the cut, while the lists still have every match. With 5 older messages and
    // num_before 3 the oldest is not found, and the next line keeps the last 3, those closest to
    // the anchor.
    const bool foundOldest = older.size() <= before;
    const bool foundNewest = newer.size() <= after;
    older = older.mid(std::max<qsizetype>(0, older.size() - before));
    newer = newer.mid(0, after);
    // Written by hand: pages of thousands stay quick to serve.
    QByteArray list = "[";
    for (const QList<const QJsonObject*>* part : {&older, &newer}) {
        for (const QJsonObject* m : *part) {
            // Anything beyond the opening bracket means a message has been written, so the comma
            // goes between messages across both parts and never first.
            if (list.size() > 1) list += ',';
            list += QJsonDocument(*m).toJson(QJsonDocument::Compact);
        }
    }
    list += ']';
    FakeResponse response;
    response.body = R"({"result":"success","msg":"","found_oldest":)" +
                    QByteArray(foundOldest ? "true" : "false") + R"(,"found_newest":)" +
                    QByteArray(foundNewest ? "true" : "false") +
                    R"(,"found_anchor":false,"anchor":)" +
                    QByteArray::number(std::min<qint64>(anchor, 10000000000000000)) +
                    R"(,"messages":)" + list + '}';
    return response;
}

// Returns a pointer into the list, or null for an unknown id. It is good only while the lock is
// held and until the list gains or loses a message.
QJsonObject* findMessage(State& state, qint64 id) {
    for (QJsonObject& m : state.messages)
        if (m["id"].toInteger() == id) return &m;
    return nullptr;
}

// The path "/api/v1/messages/1005/reactions" splits into an empty piece, "api", "v1", "messages"
// and "1005", so the id is piece 4, with or without something after it.
qint64 messageIdIn(const RecordedRequest& request) {
    return request.path.section('/', 4, 4).toLongLong();
}

// The code the server gives an emoji name, from its emoji data file.
QString emojiCodeOf(const QString& name) {
    // The data goes from code to names, so finding a name means a walk through all the codes. An
    // empty result means an unknown name, which the reaction handler turns into an error.
    static const QJsonObject codes = server_emoji_data::document()["code_to_names"].toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it)
        if (it.value().toArray().contains(name)) return it.key();
    return {};
}

using EventSink = std::function<void(const QJsonObject&)>;

// Edits of the content of the own messages, as the server takes them: the new text rendered,
// its Markdown kept, and an update_message event with the old and the new content.
void serveEdits(FakeChatServer& server, const std::shared_ptr<State>& state,
                const std::function<QString(const QString&)>& render, const EventSink& tell) {
    // An edit is refused without content, with blank content, for an unknown id and for someone
    // else's message, in that order. Nothing has been changed at any of these points, and no event
    // is told.
    server.onPattern(
        "PATCH", "/api/v1/messages/[0-9]+", [state, render, tell](const RecordedRequest& request) {
            std::optional<QString> given;
            // Content is accepted from the query or the form. The form comes later in the joined
            // list, so it wins if both are given.
            for (const auto& [key, value] : request.query + request.form())
                if (key == QLatin1String("content")) given = value;
            if (!given)
                return FakeResponse::error(400,
                                           QStringLiteral("Only edits of the content are served"));
            const QString content = *given;
            if (content.trimmed().isEmpty())
                return FakeResponse::error(400, QStringLiteral("Message must not be empty"));
            // Declared outside the locked block so that it can be told after the lock is gone.
            QJsonObject event;
            {
                std::lock_guard lock(state->mutex);
                QJsonObject* m = findMessage(*state, messageIdIn(request));
                if (!m) return FakeResponse::error(400, QStringLiteral("Invalid message(s)"));
                if ((*m)["sender_id"].toInteger() != ChatListFixture::selfId)
                    return FakeResponse::error(
                        400, QStringLiteral("You don't have permission to edit this message"));
                const qint64 id = (*m)["id"].toInteger();
                // Runs with the lock held, so the renderer must not request anything from this
                // server's State or use the sink.
                const QString html = render(content);
                const qint64 now = QDateTime::currentSecsSinceEpoch();
                // Built before the message is overwritten, since the orig_ fields are read from
                // it. Afterwards the old text would be gone.
                event = {{"type", "update_message"},
                         {"user_id", ChatListFixture::selfId},
                         {"rendering_only", false},
                         {"message_id", id},
                         {"message_ids", QJsonArray{id}},
                         {"flags", (*m)["flags"]},
                         {"edit_timestamp", now},
                         {"orig_content", sourceOf(*state, *m)},
                         {"orig_rendered_content", (*m)["content"]},
                         {"content", content},
                         {"rendered_content", html},
                         {"is_me_message", false}};
                if ((*m)["type"] == QLatin1String("stream")) event["stream_id"] = (*m)["stream_id"];
                (*m)["content"] = html;
                (*m)["last_edit_timestamp"] = now;
                // From here on sourceOf gives back exactly what was typed, spaces included, rather
                // than a guess from the rendered text.
                state->sources.insert(id, content);
            }
            // The lock is released by now, so the receiver of the event may itself add a message
            // through the sink without blocking on the mutex.
            tell(event);
            return FakeResponse::success({{"detached_uploads", QJsonArray{}}});
        });
}

// Reactions, stars, deletions and (with a renderer) edits of the own messages, each followed by
// its event, as the server sends them to the user's own queues.
void serveMessageActions(FakeChatServer& server, const std::shared_ptr<State>& state,
                         const EventSink& push,
                         const std::function<QString(const QString&)>& render) {
    // Calling an empty std::function throws, so without a receiver the events are dropped here,
    // and the handlers need not check.
    const auto tell = [push](const QJsonObject& event) {
        if (push) push(event);
    };
    // The message's content follows apply_markdown, whereas raw_content is the Markdown in either
    // case.
    server.onPattern("GET", "/api/v1/messages/[0-9]+", [state](const RecordedRequest& request) {
        std::lock_guard lock(state->mutex);
        const QJsonObject* m = findMessage(*state, messageIdIn(request));
        if (!m) return FakeResponse::error(400, QStringLiteral("Invalid message(s)"));
        return FakeResponse::success(
            {{"message", asAsked(*state, *m, request)}, {"raw_content", sourceOf(*state, *m)}});
    });
    // Without a renderer the new content could not be turned into HTML, so the edit request gets
    // no handler at all.
    if (render) serveEdits(server, state, render, tell);
    // One handler body serves both methods; `add` is captured by value, so each registration keeps
    // its own.
    for (const char* method : {"POST", "DELETE"}) {
        const bool add = QLatin1String(method) == QLatin1String("POST");
        server.onPattern(
            QString::fromLatin1(method), "/api/v1/messages/[0-9]+/reactions",
            [state, tell, add](const RecordedRequest& request) {
                const QString name = request.queryValue("emoji_name");
                const QString code = emojiCodeOf(name);
                if (code.isEmpty())
                    return FakeResponse::error(
                        400, QStringLiteral("Emoji '%1' does not exist").arg(name),
                        QStringLiteral("BAD_REQUEST"));
                QJsonObject event;
                {
                    std::lock_guard lock(state->mutex);
                    QJsonObject* m = findMessage(*state, messageIdIn(request));
                    if (!m) return FakeResponse::error(400, QStringLiteral("Invalid message(s)"));
                    QJsonArray reactions = (*m)["reactions"].toArray();
                    // A reaction here is always the own user's. All four fields take part in the
                    // comparison below, so the same emoji from another user is neither a duplicate
                    // nor removed.
                    const QJsonObject reaction{{"emoji_name", name},
                                               {"emoji_code", code},
                                               {"reaction_type", "unicode_emoji"},
                                               {"user_id", ChatListFixture::selfId}};
                    // A QJsonArray has no search by position, so both sides are compared as
                    // variants. The result is -1 if the reaction is not there.
                    const qsizetype at = reactions.toVariantList().indexOf(reaction.toVariantMap());
                    // One test covers both errors: adding what exists (true and found) and
                    // removing what does not (false and not found).
                    if (add == (at >= 0))
                        return FakeResponse::error(400,
                                                   add ? QStringLiteral("Reaction already exists.")
                                                       : QStringLiteral("Reaction doesn't exist."));
                    if (add)
                        reactions.append(reaction);
                    else
                        reactions.removeAt(at);
                    (*m)["reactions"] = reactions;
                    // The event is a copy of the reaction with more fields; the stored reaction
                    // does not get them, or the comparison above would no longer find it.
                    event = reaction;
                    event["type"] = "reaction";
                    event["op"] = add ? "add" : "remove";
                    event["message_id"] = (*m)["id"];
                }
                tell(event);
                return FakeResponse::success();
            });
    }
    server.on("POST", "/api/v1/messages/flags", [state, tell](const RecordedRequest& request) {
        const QJsonArray ids =
            QJsonDocument::fromJson(request.queryValue("messages").toUtf8()).array();
        const QString flag = request.queryValue("flag");
        // Any op other than "add" removes the flag.
        const bool add = request.queryValue("op") == QLatin1String("add");
        {
            std::lock_guard lock(state->mutex);
            for (const QJsonValue& id : ids) {
                QJsonObject* m = findMessage(*state, id.toInteger());
                // Unknown ids are passed over without an error, yet the event and the answer still
                // list the ids as they were asked for.
                if (!m) continue;
                QJsonArray flags = (*m)["flags"].toArray();
                // The flag is taken out in both cases and put back for "add", so adding it twice
                // leaves one entry.
                flags.removeAt(flags.toVariantList().indexOf(flag));
                if (add) flags.append(flag);
                (*m)["flags"] = flags;
            }
        }
        tell({{"type", "update_message_flags"},
              {"op", add ? "add" : "remove"},
              {"operation", add ? "add" : "remove"},
              {"flag", flag},
              {"messages", ids},
              {"all", false}});
        return FakeResponse::success({{"messages", ids}});
    });
    server.onPattern(
        "DELETE", "/api/v1/messages/[0-9]+", [state, tell](const RecordedRequest& request) {
            QJsonObject event;
            {
                std::lock_guard lock(state->mutex);
                const QJsonObject* m = findMessage(*state, messageIdIn(request));
                if (!m) return FakeResponse::error(400, QStringLiteral("Invalid message(s)"));
                if ((*m)["sender_id"].toInteger() != ChatListFixture::selfId)
                    return FakeResponse::error(
                        400, QStringLiteral("You don't have permission to delete this message"));
                // The event copies what it needs while the message exists. After the removal
                // below, m no longer points at it.
                event = {{"type", "delete_message"},
                         {"message_id", (*m)["id"]},
                         {"message_type", (*m)["type"]}};
                if ((*m)["type"] == QLatin1String("stream")) {
                    // Only a channel message has a channel and a topic to tell, so the event for a
                    // direct one goes without them.
                    event["stream_id"] = (*m)["stream_id"];
                    event["topic"] = (*m)["subject"];
                }
                // The pointer's distance from the start of the list is the message's index, which
                // saves a second search.
                state->messages.removeAt(m - state->messages.data());
            }
            tell(event);
            return FakeResponse::success();
        });
}

// Serves the folders and their items, choosing by the path after kPrefix. Changes are made in
// place in the one item list, so a pin or a new order shows both in the full list and in the
// folder's own.
FakeResponse vendor(State& state, const RecordedRequest& request) {
    std::lock_guard lock(state.mutex);
    const QString path = request.path.mid(kPrefix.size());
    if (path == QLatin1String("folders/") && request.method == QLatin1String("GET"))
        return FakeResponse::json(state.folders);
    if (path == QLatin1String("folder_items/")) {
        QJsonArray all;
        for (const QJsonObject& i : std::as_const(state.items)) all.append(i);
        return FakeResponse::json(all);
    }
    // Pinning and unpinning an item: it keeps its place, its pin time is set or cleared.
    static const QRegularExpression pinning(
        QStringLiteral("^folders/([^/]+)/items/([^/]+)/actions/(pin|unpin)/invoke$"));
    if (const auto pin = pinning.match(path);
        pin.hasMatch() && request.method == QLatin1String("POST")) {
        // Both the folder and the item must match; a known item asked for under another folder is
        // not found.
        for (QJsonObject& i : state.items) {
            if (i["folder_uuid"].toString() != pin.captured(1) ||
                i["uuid"].toString() != pin.captured(2))
                continue;
            i["pinned_at"] = pin.captured(3) == QLatin1String("pin")
                                 ? QJsonValue(QStringLiteral("2024-05-04T09:00:00Z"))
                                 : QJsonValue();
            return FakeResponse::json(i);
        }
        return FakeResponse::error(404, QStringLiteral("No such item"));
    }
    // The item part may be empty: "folders/work-folder/items/" lists the folder, while
    // "folders/work-folder/items/w0" names one item. The longer pin paths do not match, as neither
    // part may hold a slash.
    static const QRegularExpression items(QStringLiteral("^folders/([^/]+)/items/([^/]*)$"));
    const auto match = items.match(path);
    if (!match.hasMatch()) return FakeResponse::error(404, QStringLiteral("Not found"));
    const QString folderUuid = match.captured(1);
    if (request.method == QLatin1String("GET") && match.captured(2).isEmpty()) {
        QJsonArray inFolder;
        for (const QJsonObject& i : std::as_const(state.items))
            if (i["folder_uuid"].toString() == folderUuid) inFolder.append(i);
        return FakeResponse::json(inFolder);
    }
    for (QJsonObject& i : state.items) {
        if (i["folder_uuid"].toString() != folderUuid || i["uuid"].toString() != match.captured(2))
            continue;
        // Only PUT does something with a single item; any other method leaves the loop without an
        // answer and ends in the 404 below. A body without order_index stores 0.
        if (request.method == QLatin1String("PUT")) {
            i["order_index"] =
                QJsonDocument::fromJson(request.body).object().value("order_index").toInteger();
            return FakeResponse::json(i);
        }
    }
    return FakeResponse::error(404, QStringLiteral("No such item"));
}
}  // namespace

// Starts at 5, so no channel has the id 0 that a direct message gives when asked for its
// stream_id.
qint64 ChatListFixture::channelId(int n) {
    return 5 + n;
}

// The chat id of a channel, used as recipient_id and in folder items, is not its stream id:
// channel 0 has stream 5 and chat 1005.
qint64 ChatListFixture::channelChatId(int n) {
    return 1000 + channelId(n);
}

// The three kinds of chat have ranges of their own, so a chat id alone tells channels, direct
// chats and groups apart: direct chat 2 is 2000002, group 2 is 3000002.
qint64 ChatListFixture::directChatId(int n) {
    return 2000000 + n;
}

qint64 ChatListFixture::groupChatId(int n) {
    return 3000000 + n;
}

// Derives the readers from the message id alone, without the State, so a test can work out the
// same list that the read receipts request returns, for any id.
QList<qint64> ChatListFixture::readerIds(qint64 messageId) {
    QList<qint64> ids;
    if (messageId == crowdReadMessageId) {
        // A step coprime with the count visits every reader once, out of id order.
        for (int n = 0; n < generatedReaders; ++n)
            ids.append(firstGeneratedReaderId + (qint64(n) * 7919) % generatedReaders);
        return ids;
    }
    // Every third message is read by nobody; the others by three people, not in id order.
    if (messageId % 3 == 0) return ids;
    // One person in four fits, so three of the twelve, from the last to the first. Message 1001 is
    // read by people 11, 7 and 3, ids 111, 107 and 103; message 1002 is a multiple of 3 and has no
    // readers.
    for (int p = int(kPeople.size()) - 1; p >= 0; --p)
        if ((messageId + p) % 4 == 0) ids.append(personIdOf(p));
    return ids;
}

// Knows the own user, the twelve people and the generated readers, in that order, and gives
// nothing for other ids. Reader names count from 1, so the first generated id is "Reader 1".
std::optional<QJsonObject> ChatListFixture::user(qint64 id) {
    if (id == selfId)
        return serverUser(selfId, QStringLiteral("Mira Olsen"),
                          QStringLiteral("me@corvalund.test"));
    for (int p = 0; p < kPeople.size(); ++p)
        if (personIdOf(p) == id)
            return serverUser(id, kPeople.at(p), QStringLiteral("u%1@corvalund.test").arg(id));
    if (id >= firstGeneratedReaderId && id < firstGeneratedReaderId + generatedReaders) {
        const qint64 n = id - firstGeneratedReaderId + 1;
        return serverUser(id, QStringLiteral("Reader %1").arg(n),
                          QStringLiteral("reader%1@corvalund.test").arg(n));
    }
    return std::nullopt;
}

// Answers with all of `known` when no ids are asked for, otherwise with the users asked for, in
// that order. Users in `known` win over the fixture's own, and ids found in neither are left out.
FakeResponse ChatListFixture::usersAnswer(const RecordedRequest& request, const QJsonArray& known) {
    // A long list of ids in the address is refused, so a client has to ask for many users in
    // several requests.
    if (request.target.size() > 8192)
        return FakeResponse::error(414, QStringLiteral("Request-URI Too Long"));
    const QString asked = request.queryValue(QStringLiteral("user_ids"));
    if (asked.isEmpty()) return FakeResponse::success({{"members", known}});
    QJsonArray listed;
    QSet<qint64> seen;
    for (const QJsonValue& value : QJsonDocument::fromJson(asked.toUtf8()).array()) {
        const qint64 id = value.toInteger();
        // Each user once, however often asked for.
        if (seen.contains(id)) continue;
        seen.insert(id);
        std::optional<QJsonObject> found;
        for (const QJsonValue& candidate : known)
            if (candidate["user_id"].toInteger() == id) found = candidate.toObject();
        if (!found) found = user(id);
        if (found) listed.append(*found);
    }
    return FakeResponse::success({{"members", listed}});
}

// The full list holds the own user and the twelve people only. Generated readers are found just by
// id, so a client that relies on the full list does not know them.
void ChatListFixture::serveUsers(FakeChatServer& server) {
    QJsonArray known{*user(selfId)};
    for (int p = 0; p < kPeople.size(); ++p) known.append(*user(personIdOf(p)));
    server.on("GET", "/api/v1/users",
              [known](const RecordedRequest& request) { return usersAnswer(request, known); });
    server.onPattern("GET", "/api/v1/users/[0-9]+", [](const RecordedRequest& request) {
        const std::optional<QJsonObject> found = user(request.path.section('/', 4, 4).toLongLong());
        if (!found) return FakeResponse::error(400, QStringLiteral("No such user"));
        return FakeResponse::success({{"user", *found}});
    });
}

// Keeps nothing of the upload: the address is made from the first part's file name, so two files
// of the same name get the same one. A request without parts gets an empty name.
void ChatListFixture::serveUploads(FakeChatServer& server) {
    server.on("POST", "/api/v1/user_uploads", [](const RecordedRequest& request) {
        const QString name = request.parts.isEmpty() ? QString() : request.parts[0].fileName;
        const QString url = QStringLiteral("/user_uploads/1/ab/") + name;
        return FakeResponse::success({{"uri", url}, {"url", url}, {"filename", name}});
    });
}

// build takes these by position: all, then the channels' folder, then the one with direct chats.
QStringList ChatListFixture::folderUuids() {
    return {QStringLiteral("all-folder"), QStringLiteral("work-folder"),
            QStringLiteral("friends-folder")};
}

QStringList ChatListFixture::pinnedItems() {
    return {QStringLiteral("pin-a"), QStringLiteral("pin-b")};
}

// Only makes the record; it reaches the server's history when handed to the sink from serve. The
// person and channel names wrap around their lists, but the channel's ids do not.
QJsonObject ChatListFixture::channelMessage(qint64 id, int channel, int person,
                                            const QString& topic, const QString& html, bool read) {
    const int who = person % kPeople.size();
    return message(id, personIdOf(who), kPeople.at(who), channelChatId(channel),
                   kChannels.at(channel % kChannels.size()), channelId(channel), topic,
                   read ? QStringList{QStringLiteral("read")} : QStringList{}, html);
}

// For a sender outside the twelve people: the id and the name are taken as given and not looked
// up.
QJsonObject ChatListFixture::channelMessageFrom(qint64 id, qint64 senderId,
                                                const QString& senderName, int channel,
                                                const QString& topic, const QString& html,
                                                bool read) {
    return message(id, senderId, senderName, channelChatId(channel),
                   kChannels.at(channel % kChannels.size()), channelId(channel), topic,
                   read ? QStringList{QStringLiteral("read")} : QStringList{}, html);
}

// The conversation has the own user and the sender as members. To join an existing chat,
// recipientId must be that chat's, as conversationRecipientId gives it.
QJsonObject ChatListFixture::directMessageFrom(qint64 id, qint64 senderId,
                                               const QString& senderName, qint64 recipientId,
                                               const QString& html, bool read) {
    const QJsonArray members{person(selfId, nameOf(selfId)), person(senderId, senderName)};
    return message(id, senderId, senderName, recipientId, members, std::nullopt, {},
                   read ? QStringList{QStringLiteral("read")} : QStringList{}, html);
}

// An own message is made as read, like those from build.
QJsonObject ChatListFixture::ownChannelMessage(qint64 id, int channel, const QString& topic,
                                               const QString& html) {
    return message(id, selfId, QStringLiteral("Mira Olsen"), channelChatId(channel),
                   kChannels.at(channel % kChannels.size()), channelId(channel), topic,
                   {QStringLiteral("read")}, html);
}

// The handlers hold the State by shared pointer, so it lives as long as the server keeps them or
// the sink exists. The event receiver and the renderer are copied into them, so the options may go
// away after the call.
ChatListFixture::MessageSink ChatListFixture::serve(FakeChatServer& server,
                                                    const Options& options) {
    auto state = std::make_shared<State>();
    build(*state, options);
    server.on("GET", "/api/v1/messages",
              [state](const RecordedRequest& request) { return page(*state, request); });
    server.onPattern("GET", "/api/v1/messages/[0-9]+/read_receipts",
                     [](const RecordedRequest& request) {
                         QJsonArray ids;
                         for (qint64 id : readerIds(request.path.section('/', 4, 4).toLongLong()))
                             ids.append(id);
                         return FakeResponse::success({{"user_ids", ids}});
                     });
    serveMessageActions(server, state, options.pushEvent, options.render);
    // A fixed answer that claims the whole range was covered and nothing updated. It changes no
    // flags, unlike the request with message ids.
    server.on("POST", "/api/v1/messages/flags/narrow", [](const RecordedRequest&) {
        return FakeResponse::success({{"processed_count", 0},
                                      {"updated_count", 0},
                                      {"first_processed_id", QJsonValue()},
                                      {"last_processed_id", QJsonValue()},
                                      {"found_oldest", true},
                                      {"found_newest", true}});
    });
    server.on("GET", "/api/v1/users/me/subscriptions", [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return FakeResponse::success({{"subscriptions", state->subscriptions}});
    });
    // An unknown channel gets an empty list here, while the channel request below answers it with
    // an error.
    server.onPattern("GET", "/api/v1/users/me/[0-9]+/topics",
                     [state](const RecordedRequest& request) {
                         std::lock_guard lock(state->mutex);
                         const qint64 id = request.path.section('/', 5, 5).toLongLong();
                         return FakeResponse::success({{"topics", state->topics.value(id)}});
                     });
    // One pattern covers the channel and its members; the id is piece 4 of the path in both, and
    // the ending tells them apart.
    server.onPattern(
        "GET", "/api/v1/streams/[0-9]+(/members)?", [state](const RecordedRequest& request) {
            std::lock_guard lock(state->mutex);
            const qint64 id = request.path.section('/', 4, 4).toLongLong();
            if (!state->streams.contains(id))
                return FakeResponse::error(400, QStringLiteral("Invalid channel ID"));
            if (request.path.endsWith(QLatin1String("/members")))
                return FakeResponse::success({{"subscribers", state->subscribers.value(id)}});
            return FakeResponse::success({{"stream", state->streams.value(id)}});
        });
    server.onPattern("GET", "/api/v1/users/[0-9]+/status", [](const RecordedRequest&) {
        return FakeResponse::success({{"status", QJsonObject{{"status_text", "In the office"}}}});
    });
    server.on("GET", "/api/v1/users/me", ownUserAnswer(selfId, QStringLiteral("Europe/Oslo")));
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        server.onPattern(
            QString::fromLatin1(method), kPrefix + QStringLiteral(".*"),
            [state](const RecordedRequest& request) { return vendor(*state, request); });
    }
    // Two functions sharing the handlers' State: one adds a message, the other raises a topic.
    // Neither tells an event, so a test that wants the client to hear of the message sends that
    // itself.
    return {[state](const QJsonObject& added, const QString& markdown) {
                std::lock_guard lock(state->mutex);
                // In id order, as the history is kept: a message older than one posted earlier
                // goes before it.
                const qint64 id = added["id"].toInteger();
                // Searches from the end, where new messages usually belong. With 2000 already
                // added, 1500 goes just before it.
                qsizetype at = state->messages.size();
                while (at > 0 && state->messages[at - 1]["id"].toInteger() > id) --at;
                state->messages.insert(at, added);
                // Empty Markdown is not stored, so that sourceOf guesses from the HTML instead of
                // returning an empty text.
                if (!markdown.isEmpty()) state->sources.insert(added["id"].toInteger(), markdown);
                // The server's topic list follows the history: a topic's newest message is its
                // max_id, and the topic with the newest message comes first.
                if (added["type"].toString() == QLatin1String("stream"))
                    raiseTopic(state->topics[added["stream_id"].toInteger()],
                               added["subject"].toString(), id);
            },
            [state](qint64 channelId, const QString& topic, qint64 maxId) {
                // Moves a topic without a message in the history to back it. A channel or topic
                // not known so far gets an entry.
                std::lock_guard lock(state->mutex);
                raiseTopic(state->topics[channelId], topic, maxId);
            }};
}

// The members must include the own user: the list is used as given, and a dm narrow always expects
// them among the recipients. Sorting works on the method's own copy and makes the recipients'
// order independent of the caller's.
QJsonObject ChatListFixture::ownDirectMessage(qint64 id, QList<qint64> members, qint64 recipientId,
                                              const QString& html) {
    std::sort(members.begin(), members.end());
    QJsonArray recipients;
    for (qint64 member : std::as_const(members)) recipients.append(person(member, nameOf(member)));
    return message(id, selfId, nameOf(selfId), recipientId, recipients, std::nullopt, {},
                   {QStringLiteral("read")}, html);
}

// The inverse of the way build hands out members, so it needs the same options as serve. The set
// must include the own user. Beyond twelve direct chats the people repeat, and the first match
// wins: the person of chats 0 and 12 gives chat 0. A conversation that was not built gives
// nothing.
std::optional<qint64> ChatListFixture::conversationRecipientId(const QSet<qint64>& members,
                                                               const Options& options) {
    for (int d = 0; d < options.directChats; ++d)
        if (members == QSet<qint64>{selfId, personIdOf(d % kPeople.size())}) return directChatId(d);
    for (int g = 0; g < options.groupChats; ++g) {
        const auto [first, second] = groupPeople(g);
        if (members == QSet<qint64>{selfId, personIdOf(first), personIdOf(second)})
            return groupChatId(g);
    }
    return std::nullopt;
}

qint64 ChatListFixture::personId(int n) {
    return personIdOf(n);
}
