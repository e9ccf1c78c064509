/*
 * Turns a fake chat server into a complete demo organization that answers sign-in, users,
 * presence, drafts, uploads and messages. The constructor fills the history and registers the
 * handlers; these share one State object with the public methods, guarded by its mutex. A gate
 * checks the credential before a request is answered, and an answer filter can strip newer fields
 * afterwards. A message posted or sent takes its id under the mutex, is stored in the history and
 * is then pushed to the event queues. Tests use the remaining methods to hold, refuse or expire
 * answers while the server runs.
 */
#include "demo_organization.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "chat_list_fixture.h"
#include "fake_chat_server.h"
#include "fake_event_queues.h"
#include "rich_messages.h"
#include "server_emoji_data.h"
#include "server_records.h"

namespace {
const QString kIconPath = QStringLiteral("/static/images/realm-icon.png");
// A person's position gives the user id, 100 plus the index, so the first is 100 and the twelfth
// 111. The order must agree with the fixture's, because messages pair a name from here with the
// fixture's id for the same index.
const QStringList kPeople = {"Ann Berg",   "Ivo Tamm",   "Lena Koch",  "Omar Aziz",
                             "Sara Lind",  "Tom Weller", "Yuki Sato",  "Nils Brun",
                             "Mila Novak", "Kai Storm",  "Rosa Vidal", "Emil Haas"};
// Ids of messages posted while the server runs: above every message of the history.
constexpr qint64 kFirstLiveId = 1000000;
// Recipient ids of the direct conversations the history does not hold (with oneself, say).
constexpr qint64 kFirstNewConversationId = 4000000;
// The rich bodies get consecutive ids from here in list order, so body 0 is 900000 and body 5 is
// 900005.
constexpr qint64 kFirstRichId = 900000;
// The own message in the "ideas" topic must have a lower id than the rich ones to stand before
// them.
static_assert(DemoOrganization::ownIdeaId < kFirstRichId);
// Eve's messages come after the rich ones (far fewer than 50000) and before the live ones.
static_assert(DemoOrganization::markupOwnMessageId >= kFirstRichId + 50000 &&
              DemoOrganization::markupDirectMessageId < kFirstLiveId);

// What the newest server sends that a server of the API description's feature level does not:
// a regular expression of the path, and the keys down to the field ("[]": every element).
struct NewerField {
    const char* method;
    const char* path;
    // One step per nesting level; the last key names the field to drop, and the ones before it
    // lead to its parent.
    QStringList keys;
};
// Built at the first call and kept. The initialization of a function's static is thread-safe, so
// handlers running on several threads can share the list.
const QList<NewerField>& newerFields() {
    static const QList<NewerField> fields{
        {"GET", "/api/v1/streams/[0-9]+", {"stream", "subscriber_count"}},
        // Given by the presence update only.
        {"GET", "/api/v1/realm/presence", {"presence_last_update_id"}},
        // The flags of a new message come beside it, not in it.
        {"GET", "/api/v1/events", {"events", "[]", "message", "flags"}},
    };
    return fields;
}

// Returns a copy of the value without the field at the end of the path, handling one key per call.
// For events, [], message, flags it enters the events array, repeats the rest of the path for each
// element, enters message there and removes flags. A value whose shape doesn't fit the path comes
// back unchanged.
QJsonValue withoutField(const QJsonValue& value, const QStringList& keys, qsizetype at = 0) {
    if (at >= keys.size()) return value;
    const QString& key = keys.at(at);
    if (key == QLatin1String("[]")) {
        if (!value.isArray()) return value;
        QJsonArray out;
        // An array can't be edited through the loop's elements, so a new one is built. Order and
        // length stay the same, since elements without the field are appended too.
        for (const QJsonValue& element : value.toArray())
            out.append(withoutField(element, keys, at + 1));
        return out;
    }
    if (!value.isObject()) return value;
    QJsonObject object = value.toObject();
    // The last key is removed here; an earlier one is replaced by its own stripped copy, because
    // QJsonObject hands out values and not references into itself.
    if (at + 1 == keys.size())
        object.remove(key);
    else if (object.contains(key))
        object.insert(key, withoutField(object.value(key), keys, at + 1));
    return object;
}

// The answer as a server of the description's level gives it.
void answerAtDescriptionLevel(const RecordedRequest& request, FakeResponse& answer) {
    // Errors and other content types, images for instance, pass through untouched.
    if (answer.status != 200 || !answer.contentType.startsWith("application/json")) return;
    // Filled at the first field that applies to the request. Later fields then work on the already
    // stripped value, and an answer no field applies to is never parsed and keeps its exact bytes.
    std::optional<QJsonValue> body;
    for (const NewerField& field : newerFields()) {
        if (request.method != QLatin1String(field.method)) continue;
        // The anchored pattern must match the whole path: the entry for a channel's record fits
        // /api/v1/streams/7 but not /api/v1/streams/7/members.
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QString::fromLatin1(field.path)));
        if (!pattern.match(request.path).hasMatch()) continue;
        if (!body) {
            const QJsonDocument document = QJsonDocument::fromJson(answer.body);
            // A body that doesn't parse as JSON is left as it is.
            if (document.isNull()) return;
            body =
                document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        }
        body = withoutField(*body, field.keys);
    }
    if (!body) return;
    answer.body =
        (body->isObject() ? QJsonDocument(body->toObject()) : QJsonDocument(body->toArray()))
            .toJson(QJsonDocument::Compact);
}

// The first key is `apiKey`; a rejected key is followed by "demo-key-2", and so on.
QString keyNumbered(int n) {
    return QStringLiteral("demo-key-%1").arg(n);
}

// The header value is compared as a whole string, so it has to be built just as HTTP basic
// authentication sends it: address, colon and key, encoded together in Base64.
QByteArray basicCredential(const QString& key) {
    return "Basic " + (QByteArray(DemoOrganization::email) + ':' + key.toUtf8()).toBase64();
}

// A parameter where the server reads one: the query, or a form body.
QString parameter(const RecordedRequest& request, const QString& key) {
    // The query wins when a name stands in both places. A name found in neither, or a body of
    // another content type, gives an empty string, which callers treat like an empty value.
    for (const auto& [name, value] : request.query) {
        if (name == key) return value;
    }
    if (!request.header("content-type").contains("application/x-www-form-urlencoded")) return {};
    return request.formValue(key);
}

// A channel's record, not its members.
bool isChannelRecord(const RecordedRequest& request) {
    static const QRegularExpression record(QStringLiteral("^/api/v1/streams/[0-9]+$"));
    return request.method == QLatin1String("GET") && record.match(request.path).hasMatch();
}

// Tells which paths the gate guards. The exceptions come first because each of them also starts
// with one of the guarded prefixes: sign-in and the settings have to work before a key is known.
// Paths outside the prefixes, such as the icon's, are open too.
bool needsCredential(const QString& path) {
    if (path == QLatin1String("/api/v1/server_settings") ||
        path == QLatin1String("/api/v1/fetch_api_key") ||
        path.startsWith(QLatin1String("/user_uploads/temporary/")))
        return false;
    return path.startsWith(QLatin1String("/api/v1/")) ||
           path.startsWith(QLatin1String("/corvalund/v1/")) ||
           path.startsWith(QLatin1String("/user_uploads/"));
}

// The HTML the server renders for a sent text, as far as the program's own messages go:
// escaped text, links [name](address) and line breaks.
QString renderedContent(const QString& markdown) {
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(([^)\\s]+)\\)"));
    // Escaping comes first, so that markup in the text is neutralized while the tags inserted
    // below stay real tags. Brackets and parentheses aren't changed by escaping, so the link
    // pattern still matches afterwards.
    QString html = markdown.toHtmlEscaped();
    // The second group is the address and the first the visible name: [plan](x) becomes a link to
    // x that reads "plan". The address ends at a closing parenthesis and can't contain white
    // space.
    html.replace(link, QStringLiteral("<a href=\"\\2\">\\1</a>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    return QStringLiteral("<p>%1</p>").arg(html);
}

QByteArray realmIcon() {
    // A light disc on the organization's blue.
    QImage icon(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const int dx = x - 32;
            const int dy = y - 32;
            // Squared distances are compared, which needs no root: a pixel belongs to the disc
            // when its distance from (32, 32) is below 18. At (32, 15) dy is -17 and 289 is below
            // 324, so it is inside; at (32, 14) the sum is exactly 324 and it is outside.
            icon.setPixel(
                x, y,
                dx * dx + dy * dy < 18 * 18 ? qRgb(0xff, 0xb7, 0x4d) : qRgb(0x3f, 0x6e, 0xb5));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return png;
}

// The user, the fixture's people and the colleagues added to them (as the server lists users).
bool isMember(qint64 id, const QJsonArray& colleagues) {
    // With twelve people the accepted range is 100 to 111. Ids of the extra colleagues are
    // searched for in their list, as they follow no range.
    if (id == DemoOrganization::selfId || (id >= 100 && id < 100 + kPeople.size())) return true;
    return std::any_of(colleagues.begin(), colleagues.end(),
                       [id](const QJsonValue& user) { return user["user_id"].toInteger() == id; });
}

// The members a direct message goes to, the own user among them, from its `to`: a JSON list of
// user ids or addresses, or ids separated by commas. None when one is not a member.
std::optional<QSet<qint64>> directMembers(const QString& to, const QJsonArray& colleagues) {
    // The own id is there from the start and the set drops duplicates, so a conversation has the
    // same members whether or not the client names the sender.
    QSet<qint64> ids{DemoOrganization::selfId};
    // Adds one recipient and returns false if it isn't a member. Numbers are taken as ids;
    // otherwise the own address or one of the generated form is turned into an id.
    const auto add = [&ids, &colleagues](const QString& part) {
        bool number = false;
        qint64 id = part.trimmed().toLongLong(&number);
        if (!number) {
            const QString address = part.trimmed();
            if (address == QLatin1String(DemoOrganization::email)) {
                id = DemoOrganization::selfId;
            } else if (address.startsWith(QLatin1Char('u')) &&
                       address.endsWith(QLatin1String("@corvalund.test"))) {
                // The digits between the leading "u" and the "@" are the id: in an address
                // starting with u105@ the "@" is at index 4, so three characters from index 1 give
                // 105. If they aren't a number the result is 0.
                id = address.mid(1, address.indexOf(QLatin1Char('@')) - 1).toLongLong();
            }
        }
        if (!isMember(id, colleagues)) return false;
        ids.insert(id);
        return true;
    };
    // JSON is tried first. Text such as 101,102 isn't a JSON document, so it falls through to the
    // splitting at commas below.
    const QJsonDocument list = QJsonDocument::fromJson(to.toUtf8());
    if (list.isArray()) {
        for (const QJsonValue& value : list.array()) {
            // Numbers are turned into text so that ids and addresses go through the same check. A
            // single unknown recipient rejects the whole list.
            if (!add(value.isString() ? value.toString() : QString::number(value.toInteger())))
                return std::nullopt;
        }
        return list.array().isEmpty() ? std::nullopt : std::optional(ids);
    }
    for (const QString& part : to.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!add(part)) return std::nullopt;
    return ids;
}

// The complete user list, built anew for each call so that colleagues added later are in it.
// Addresses are derived from the ids, in the form directMembers reads back.
QJsonArray members(const QJsonArray& colleagues) {
    QJsonArray list{serverUser(DemoOrganization::selfId, QStringLiteral("Mira Olsen"),
                               QString::fromLatin1(DemoOrganization::email))};
    for (int n = 0; n < kPeople.size(); ++n)
        list.append(
            serverUser(100 + n, kPeople.at(n), QStringLiteral("u%1@corvalund.test").arg(100 + n)));
    for (const QJsonValue& colleague : colleagues) list.append(colleague);
    return list;
}

// The timestamp grows with the id, so draft 2 is one second newer than draft 1.
QJsonObject draft(qint64 id, const char* type, qint64 to, const QString& topic,
                  const QString& content) {
    return {{"id", id},       {"type", type},       {"to", QJsonArray{to}},
            {"topic", topic}, {"content", content}, {"timestamp", 1700050000 + id}};
}
}  // namespace

// What the handlers and the public methods share. It is held through shared pointers, and handlers
// that capture one keep it alive even after the DemoOrganization itself is destroyed.
struct DemoOrganization::State {
    // Mutable so that const readers can lock it. It isn't recursive: code that holds it must not
    // call colleaguesNow, which locks it again.
    mutable std::mutex mutex;
    std::unique_ptr<FakeEventQueues> queues;
    ChatListFixture::MessageSink addMessage;
    QList<QJsonObject> drafts;
    // Drafts 1 and 2 are created by the constructor, so new ones start at 3. Numbers of deleted
    // drafts aren't used again.
    qint64 nextDraftId = 3;
    qint64 nextMessageId = kFirstLiveId;
    qint64 nextUploadId = 1;
    // The number of the one key accepted now. The gate and the sign-in handler both derive the key
    // from it, so raising it switches both at once.
    int keyNumber = 1;
    // Sends still to refuse.
    int refusedSends = 0;
    // While set, the drafts list waits to be answered until it is cleared or the server stops.
    bool holdDrafts = false;
    // Set when the server stops and cleared when it listens again. Both waits below test it, so
    // that a held request can't keep a stopping server waiting.
    bool stopping = false;
    // Waited on together with the mutex. A change to holdDrafts or stopping needs a notification
    // afterwards, or the waiting requests don't look at it.
    std::condition_variable draftsReleased;
    ChannelAnswers channelAnswers = ChannelAnswers::normal;
    std::condition_variable channelAnswersChanged;
    // The direct conversations that began while the server runs, by their members.
    QHash<QList<qint64>, qint64> newConversations;
    // Colleagues beside the fixture's people, as the server lists users.
    QJsonArray colleagues;
    // The readers of messages the fixture does not give, by message id.
    QHash<qint64, QJsonArray> readers;
    bool markupNames = false;
    bool descriptionLevel = false;
    bool refuseIcon = false;
    QString baseUrl;

    // Returns a copy, so the caller can go through the list without holding the mutex.
    QJsonArray colleaguesNow() const {
        std::lock_guard lock(mutex);
        return colleagues;
    }

    // The recipient id of the direct conversation of these members.
    qint64 conversationOf(const QSet<qint64>& members) {
        if (const auto known = ChatListFixture::conversationRecipientId(members, fixture))
            return *known;
        // A QSet has no defined order, so the ids are sorted to give equal sets equal keys. An
        // entry inserted elsewhere must list its members in ascending order as well, or it isn't
        // found.
        QList<qint64> key = members.values();
        std::sort(key.begin(), key.end());
        const auto found = newConversations.constFind(key);
        if (found != newConversations.cend()) return *found;
        // Entries are never removed, so the size gives a fresh number each time: with an empty
        // table the first conversation gets 4000000 and the second 4000001.
        const qint64 id = kFirstNewConversationId + newConversations.size();
        newConversations.insert(key, id);
        return id;
    }

    ChatListFixture::Options fixture;
};

DemoOrganization::DemoOrganization(FakeChatServer& server, const Options& options)
    : d(std::make_shared<State>()) {
    // A reference into the State, not a copy: the settings made here are also the ones
    // conversationOf passes to the fixture later.
    ChatListFixture::Options& list = d->fixture;
    list.extraMessages = options.extraMessages;
    list.render = renderedContent;
    // Reactions, stars, deletions and edits reach every live queue, as the server tells them.
    list.pushEvent = [weak = std::weak_ptr<State>(d)](const QJsonObject& event) {
        if (const auto state = weak.lock(); state && state->queues) state->queues->push(event);
    };
    // The returned sink is the way into the served history. The messages below and all later posts
    // go through it, so this has to come before them.
    d->addMessage = ChatListFixture::serve(server, list);
    d->baseUrl = server.baseUrl();
    d->drafts = {draft(1, "stream", ChatListFixture::channelId(1), QStringLiteral("roadmap"),
                       QStringLiteral("Let's keep the **second** milestone as it is")),
                 draft(2, "private", 101, QString(), QStringLiteral("See you at the review"))};

    d->queues = std::make_unique<FakeEventQueues>(server);
    // The queues check credentials on their own account and must know the same first key as the
    // gate.
    d->queues->acceptBasic(QString::fromLatin1(email), QString::fromLatin1(apiKey));
    d->queues->setHeartbeatAfter(options.heartbeat);
    d->queues->setQueueIdPrefix(options.queuePrefix);
    FakeEventQueues::RealmState realm;
    realm.jitsiServerUrl = QString::fromLatin1(rich_messages::kMeetingAddress);
    realm.serverEmojiDataUrl = server.baseUrl() + server_emoji_data::kPath;
    d->queues->setRealmState(realm);
    server_emoji_data::serve(server);

    // The "ideas" topic of "releases" ends with one message of every kind a body can show,
    // after one of the user's own.
    d->addMessage(ChatListFixture::ownChannelMessage(
        ownIdeaId, 2, QStringLiteral("ideas"),
        QStringLiteral("<p>Let's ship the <strong>beta</strong> on Friday.</p>")));
    const QStringList rich = rich_messages::bodies();
    for (int n = 0; n < rich.size(); ++n) {
        // The position in the list serves both as the offset of the id and as the index of the
        // sender, so neighbouring bodies come from different people.
        d->addMessage(ChatListFixture::channelMessage(kFirstRichId + n, 2, n,
                                                      QStringLiteral("ideas"), rich.at(n), true));
    }
    rich_messages::serveRichUploads(server, options.video);

    const auto state = d;
    // Decides about a request before its handler: an empty result lets it through, a response
    // answers it at once. The order matters, since a channel request with a wrong key gets its 401
    // without waiting.
    server.setGate([state](const RecordedRequest& request) -> std::optional<FakeResponse> {
        if (!needsCredential(request.path)) return std::nullopt;
        // A unique_lock, because the wait below has to release the mutex while it sleeps. Other
        // requests, and the call that ends the hold, can then go on.
        std::unique_lock lock(state->mutex);
        if (request.header("authorization") != basicCredential(keyNumbered(state->keyNumber)))
            return FakeResponse::error(401, QStringLiteral("Invalid API key"),
                                       QStringLiteral("UNAUTHORIZED"));
        if (!isChannelRecord(request)) return std::nullopt;
        // Requests for a channel's record sleep here while the mode is held. When they wake, the
        // mode set by then decides: refused gives a 500 and normal goes on to the handler. If the
        // server is stopping while still held, the request goes on as well.
        state->channelAnswersChanged.wait(
            lock, [&] { return state->channelAnswers != ChannelAnswers::held || state->stopping; });
        if (state->channelAnswers == ChannelAnswers::refused)
            return FakeResponse::error(500, QStringLiteral("Channel unavailable"));
        return std::nullopt;
    });

    const QString baseUrl = server.baseUrl();
    // The feature level given here stays the same whatever answerAs selects; that setting removes
    // fields from answers and doesn't change this number.
    server.on("GET", "/api/v1/server_settings", [baseUrl](const RecordedRequest&) {
        return FakeResponse::success(
            {{"authentication_methods", QJsonObject{{"password", true}, {"dev", false}}},
             {"external_authentication_methods", QJsonArray{}},
             {"email_auth_enabled", true},
             {"require_email_format_usernames", true},
             {"realm_name", QString::fromLatin1(name)},
             {"realm_uri", baseUrl},
             {"realm_url", baseUrl},
             {"realm_icon", kIconPath},
             {"realm_description", "<p>The team of Corvalund.</p>"},
             {"zulip_feature_level", 378},
             {"zulip_version", "10.0"},
             {"push_notifications_enabled", false}});
    });
    server.on("POST", "/api/v1/fetch_api_key", [state](const RecordedRequest& request) {
        // Both fields are compared exactly, and a mismatch in either gives the same answer.
        if (parameter(request, QStringLiteral("username")) != QLatin1String(email) ||
            parameter(request, QStringLiteral("password")) != QLatin1String(password)) {
            return FakeResponse::error(401,
                                       QStringLiteral("Your username or password is incorrect"),
                                       QStringLiteral("AUTHENTICATION_FAILED"));
        }
        // The key handed out is the current one. After rejectCredential has raised the number from
        // 1 to 2, signing in again returns demo-key-2, which the gate then accepts.
        std::lock_guard lock(state->mutex);
        return FakeResponse::success(
            {{"api_key", keyNumbered(state->keyNumber)}, {"email", email}, {"user_id", selfId}});
    });
    FakeResponse icon;
    // The picture is drawn and encoded once; the handler captures the finished response and
    // returns copies of it.
    icon.body = realmIcon();
    icon.contentType = "image/png";
    server.on("GET", kIconPath, [state, icon](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        // The icon's path needs no credential at the gate, so this refusal has to be made here.
        if (state->refuseIcon)
            return FakeResponse::error(401,
                                       QStringLiteral("Not logged in: API authentication or "
                                                      "user session required"),
                                       QStringLiteral("UNAUTHORIZED"));
        return icon;
    });
    server.setAnswerFilter([state](const RecordedRequest& request, FakeResponse& answer) {
        {
            // The lock covers only the flag. Parsing and writing the JSON happens after it is
            // released, so large answers don't hold up other requests. The flag is read when the
            // answer is ready, so switching the level also affects requests already under way.
            std::lock_guard lock(state->mutex);
            if (!state->descriptionLevel) return;
        }
        answerAtDescriptionLevel(request, answer);
    });

    server.on("GET", "/api/v1/users/me",
              ownUserAnswer(selfId, QStringLiteral("Europe/Oslo"), QString::fromLatin1(email)));
    server.on("GET", "/api/v1/users", [state](const RecordedRequest& request) {
        return ChatListFixture::usersAnswer(request, members(state->colleaguesNow()));
    });
    server.onPattern("GET", "/api/v1/users/[0-9]+", [state](const RecordedRequest& request) {
        // The text before the leading slash counts as section 0, so in /api/v1/users/105 the id is
        // section 4. The other handlers with an id in their path read it in the same way.
        const qint64 id = request.path.section('/', 4, 4).toLongLong();
        for (const QJsonValue& user : members(state->colleaguesNow())) {
            if (user["user_id"].toInteger() == id) return FakeResponse::success({{"user", user}});
        }
        // The readers of the message read by thousands.
        if (id != selfId) {
            // Users known to the fixture but absent from the member list can still be fetched one
            // by one. That lets a client show a reader it never got in the list of users.
            if (const std::optional<QJsonObject> reader = ChatListFixture::user(id))
                return FakeResponse::success({{"user", *reader}});
        }
        return FakeResponse::error(400, QStringLiteral("No such user"));
    });
    // The reading and the updating of presence share this answer. It carries no one's presence;
    // individual states come from the handler for a single user below.
    const auto presence = [](const RecordedRequest&) {
        return FakeResponse::success(
            {{"presences", QJsonObject{}},
             {"server_timestamp", double(QDateTime::currentSecsSinceEpoch())},
             {"presence_last_update_id", 1}});
    };
    server.on("GET", "/api/v1/realm/presence", presence);
    server.on("POST", "/api/v1/users/me/presence", presence);
    server.on("POST", "/api/v1/users/me/status", FakeResponse::success());

    server.onPattern("GET", "/api/v1/users/[0-9]+/presence",
                     [state](const RecordedRequest& request) {
                         const qint64 id = request.path.section('/', 4, 4).toLongLong();
                         if (!isMember(id, state->colleaguesNow()))
                             return FakeResponse::error(400, QStringLiteral("No such user"));
                         // Every other colleague is away for a while.
                         const qint64 now = QDateTime::currentSecsSinceEpoch();
                         // Odd ids were last seen idle an hour ago and even ones are active now:
                         // 101 is idle and 102 active. The times are relative to the request, so
                         // the states don't age during a long run.
                         const QJsonObject seen{{"status", id % 2 ? "idle" : "active"},
                                                {"timestamp", id % 2 ? now - 3600 : now}};
                         return FakeResponse::success(
                             {{"presence", QJsonObject{{"aggregated", seen}, {"website", seen}}}});
                     });

    // The readers the organization adds to those of the fixture's messages.
    server.onPattern(
        "GET", "/api/v1/messages/[0-9]+/read_receipts", [state](const RecordedRequest& request) {
            const qint64 id = request.path.section('/', 4, 4).toLongLong();
            {
                std::lock_guard lock(state->mutex);
                // An entry here is the whole answer; the fixture's readers for that message aren't
                // merged in. The lock ends with the block, as the fixture's list doesn't need it.
                if (const auto added = state->readers.constFind(id); added != state->readers.cend())
                    return FakeResponse::success({{"user_ids", *added}});
            }
            QJsonArray ids;
            for (qint64 reader : ChatListFixture::readerIds(id)) ids.append(reader);
            return FakeResponse::success({{"user_ids", ids}});
        });

    // The flag is set under the mutex and the waiters are woken afterwards. A request that is just
    // about to sleep therefore either sees the flag or gets the notification.
    server.onStop([weak = std::weak_ptr<State>(d)] {
        if (const auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->stopping = true;
            state->draftsReleased.notify_all();
            state->channelAnswersChanged.notify_all();
        }
    });
    server.onListenAgain([weak = std::weak_ptr<State>(d)] {
        if (const auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            // Without this a restarted server would let requests straight through both holds, as
            // their waits end while stopping is set.
            state->stopping = false;
        }
    });
    server.on("GET", "/api/v1/drafts", [state](const RecordedRequest&) {
        std::unique_lock lock(state->mutex);
        // Sleeps with the mutex released while the drafts are held. The list is read only after
        // waking, so the answer shows the drafts as they are at release and not as they were when
        // the request came in.
        state->draftsReleased.wait(lock, [&] { return !state->holdDrafts || state->stopping; });
        QJsonArray list;
        for (const QJsonObject& one : std::as_const(state->drafts)) list.append(one);
        return FakeResponse::success({{"count", list.size()}, {"drafts", list}});
    });
    server.on("POST", "/api/v1/drafts", [state](const RecordedRequest& request) {
        std::lock_guard lock(state->mutex);
        QJsonArray ids;
        // The parameter is a JSON array of drafts. Text that isn't one gives an empty array, so
        // the request succeeds with no ids.
        const QJsonArray added =
            QJsonDocument::fromJson(parameter(request, QStringLiteral("drafts")).toUtf8()).array();
        for (const QJsonValue& value : added) {
            QJsonObject one = value.toObject();
            // An id sent by the client is overwritten. The ids are returned in the order of the
            // drafts received, which is how the client can match them up.
            one["id"] = state->nextDraftId++;
            state->drafts.append(one);
            ids.append(one["id"]);
        }
        return FakeResponse::success({{"ids", ids}});
    });
    // Both methods look a draft up by id and differ only in what they do with it, so one handler
    // is registered twice. The flag is captured by value, as it changes with each round.
    for (const char* method : {"PATCH", "DELETE"}) {
        const bool remove = QByteArray(method) == "DELETE";
        server.onPattern(QString::fromLatin1(method), "/api/v1/drafts/[0-9]+",
                         [state, remove](const RecordedRequest& request) {
                             std::lock_guard lock(state->mutex);
                             const qint64 id = request.path.section('/', 4, 4).toLongLong();
                             for (qsizetype i = 0; i < state->drafts.size(); ++i) {
                                 if (state->drafts[i]["id"].toInteger() != id) continue;
                                 if (remove) {
                                     state->drafts.removeAt(i);
                                 } else {
                                     // The new object replaces the stored draft as a whole;
                                     // nothing is merged, so a field the client leaves out is
                                     // gone. The id is taken from the path and set again, whatever
                                     // the body says.
                                     QJsonObject edited =
                                         QJsonDocument::fromJson(
                                             parameter(request, QStringLiteral("draft")).toUtf8())
                                             .object();
                                     edited["id"] = id;
                                     state->drafts[i] = edited;
                                 }
                                 return FakeResponse::success();
                             }
                             return FakeResponse::error(404, QStringLiteral("Draft does not exist"),
                                                        QStringLiteral("BAD_REQUEST"));
                         });
    }

    // Uploads keep their name in a place of their own.
    server.on("POST", "/api/v1/user_uploads",
              [weak = std::weak_ptr<State>(d)](const RecordedRequest& request) {
                  const auto state = weak.lock();
                  if (!state) return FakeResponse::error(500, QStringLiteral("Gone"));
                  // Only the first part of a multipart body is looked at; without one, or without
                  // a file name, the upload is called "file".
                  const QString name =
                      request.parts.isEmpty() || request.parts[0].fileName.isEmpty()
                          ? QStringLiteral("file")
                          : request.parts[0].fileName;
                  qint64 n = 0;
                  {
                      std::lock_guard lock(state->mutex);
                      // The number makes the path unique: two uploads of a.png get
                      // /user_uploads/1/1/a.png and /user_uploads/1/2/a.png.
                      n = state->nextUploadId++;
                  }
                  // The name is encoded so that a space or slash in it can't change the path: "my
                  // plan.png" ends up as my%20plan.png. The answer's filename field keeps the name
                  // as it was sent.
                  const QString url = QStringLiteral("/user_uploads/1/%1/").arg(n) +
                                      QString::fromLatin1(QUrl::toPercentEncoding(name));
                  return FakeResponse::success({{"uri", url}, {"url", url}, {"filename", name}});
              });
    // A message the user sends to a channel's topic or a direct conversation: listed from now on
    // and told to every live queue, as the server does.
    server.on("POST", "/api/v1/messages",
              [weak = std::weak_ptr<State>(d)](const RecordedRequest& request) {
                  const auto state = weak.lock();
                  if (!state) return FakeResponse::error(500, QStringLiteral("Gone"));
                  {
                      std::lock_guard lock(state->mutex);
                      // Refusals are counted down before the message is looked at, so one with an
                      // empty text or an unknown recipient uses one up too. With a count of 2, the
                      // next two sends fail and the third is handled normally.
                      if (state->refusedSends > 0) {
                          --state->refusedSends;
                          return FakeResponse::error(400, QStringLiteral("Sending is refused"));
                      }
                  }
                  const QString type = parameter(request, QStringLiteral("type"));
                  const QString content = parameter(request, QStringLiteral("content"));
                  const QString to = parameter(request, QStringLiteral("to"));
                  // White space alone counts as empty, but an accepted text is passed on with its
                  // white space unchanged.
                  if (content.trimmed().isEmpty())
                      return FakeResponse::error(400, QStringLiteral("Message must not be empty"));
                  QJsonObject message;
                  if (type == QLatin1String("direct") || type == QLatin1String("private")) {
                      const std::optional<QSet<qint64>> members =
                          directMembers(to, state->colleaguesNow());
                      if (!members)
                          return FakeResponse::error(400, QStringLiteral("Invalid user ID"));
                      // Covers both the next message id and conversationOf, which may register a
                      // new conversation. A message refused above takes no id.
                      std::lock_guard lock(state->mutex);
                      message = ChatListFixture::ownDirectMessage(
                          state->nextMessageId++, members->values(),
                          state->conversationOf(*members), renderedContent(content));
                  } else if (type == QLatin1String("stream") || type == QLatin1String("channel")) {
                      const QJsonDocument list = QJsonDocument::fromJson(to.toUtf8());
                      // The channel is given as a plain number or as a JSON list, of which the
                      // first element counts: 7 and [7] mean the same channel.
                      const qint64 channelId =
                          list.isArray() ? qint64(list.array().at(0).toDouble()) : to.toLongLong();
                      int channel = -1;
                      // The fixture's functions take a channel's index and not its id, so the id
                      // is looked for among the first six. An id that matches none leaves -1 and
                      // is refused.
                      for (int n = 0; n < 6; ++n)
                          if (ChatListFixture::channelId(n) == channelId) channel = n;
                      if (channel < 0)
                          return FakeResponse::error(400, QStringLiteral("Invalid channel"));
                      std::lock_guard lock(state->mutex);
                      message = ChatListFixture::ownChannelMessage(
                          state->nextMessageId++, channel,
                          parameter(request, QStringLiteral("topic")), renderedContent(content));
                  } else {
                      return FakeResponse::error(400, QStringLiteral("Invalid message type"));
                  }
                  // Replaces the fixture's timestamp, so that a message just sent is dated now.
                  message.insert(QStringLiteral("timestamp"), QDateTime::currentSecsSinceEpoch());
                  // The locks above ended with their branches, so storing and pushing run without
                  // the mutex. Storing comes first: a client that fetches the history on receiving
                  // the event already finds the message. The original text goes along with the
                  // rendered message.
                  state->addMessage(message, content);
                  // The flags stand beside the message, as is usual for this event. The sender has
                  // seen the own message, so it arrives as read.
                  state->queues->push({{"type", "message"},
                                       {"message", message},
                                       {"flags", QJsonArray{QStringLiteral("read")}}});
                  return FakeResponse::success({{"id", message.value(QStringLiteral("id"))}});
              });
}

DemoOrganization::~DemoOrganization() = default;

// Renders the text as one escaped paragraph and leaves the rest to postRenderedMessage. Links
// aren't turned into anchors here, unlike in messages sent through the API.
int DemoOrganization::postMessage(const QString& text) {
    // "@**Mira Olsen**" mentions the user, as the server renders and flags it.
    const QString mention = QStringLiteral("@**Mira Olsen**");
    const bool mentions = text.contains(mention);
    QString html = text.toHtmlEscaped();
    // The text is already escaped at this point, so the mention has to be searched for in its
    // escaped form. The inserted tag then stays real markup.
    html.replace(
        mention.toHtmlEscaped(),
        QStringLiteral("<span class=\"user-mention\" data-user-id=\"%1\">@Mira Olsen</span>")
            .arg(ChatListFixture::selfId));
    return postRenderedMessage(QStringLiteral("<p>%1</p>").arg(html), mentions);
}

// Expects finished HTML and doesn't escape it. The caller also says whether the user is mentioned,
// since nothing here reads that from the markup.
int DemoOrganization::postRenderedMessage(const QString& html, bool mentions) {
    QJsonObject message;
    {
        std::lock_guard lock(d->mutex);
        const qint64 id = d->nextMessageId++;
        // The sender is the remainder of the id, so consecutive posts come from changing people:
        // 1000000 divided by 12 leaves 4, the next id leaves 5, and after 11 it starts again at 0.
        message = ChatListFixture::channelMessage(id, 0, int(id % kPeople.size()),
                                                  QStringLiteral("weekly sync"), html, false);
        // The stored record carries the flag inside the message, where a later fetch reads it; the
        // event below carries it beside the message as well.
        if (mentions) message["flags"] = QJsonArray{QStringLiteral("mentioned")};
    }
    d->addMessage(message);
    const QJsonArray flags = mentions ? QJsonArray{QStringLiteral("mentioned")} : QJsonArray{};
    return d->queues->push({{"type", "message"}, {"message", message}, {"flags", flags}});
}

int DemoOrganization::postDirectMessage(int chat, const QString& text) {
    // There may be more chats than people, so names repeat: chat 14 is written by person 2 but
    // keeps its own conversation id. The chat number must not be negative, or the remainder isn't
    // a valid index.
    const int who = chat % int(kPeople.size());
    QJsonObject message;
    {
        std::lock_guard lock(d->mutex);
        message = ChatListFixture::directMessageFrom(
            d->nextMessageId++, ChatListFixture::personId(who), kPeople.at(who),
            ChatListFixture::directChatId(chat),
            QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()), false);
    }
    d->addMessage(message);
    return d->queues->push({{"type", "message"}, {"message", message}, {"flags", QJsonArray{}}});
}

// The name is ordinary text that contains an image tag with an address under baseUrl. A view that
// shows names as plain text displays the characters, whereas one that interprets them as HTML
// would request that image, which a test can look for.
QString DemoOrganization::markupUserName(const QString& baseUrl) {
    return QStringLiteral("Eve <img src=\"%1/hostile-avatar.png\">").arg(baseUrl);
}

QString DemoOrganization::markupTopicName(const QString& baseUrl) {
    return QStringLiteral("Plans <img src=\"%1/hostile-topic.png\">").arg(baseUrl);
}

// Adds a colleague and a topic whose names contain markup, with messages for both. Nothing is
// pushed to the queues here, so a client learns of them when it loads its lists.
void DemoOrganization::addMarkupNames() {
    QString eve;
    QString topic;
    {
        std::lock_guard lock(d->mutex);
        // A second call does nothing; otherwise the colleague and the messages would be there
        // twice, under the same ids. The flag is tested and set under one lock, so that two
        // simultaneous calls can't both pass.
        if (d->markupNames) return;
        d->markupNames = true;
        eve = markupUserName(d->baseUrl);
        topic = markupTopicName(d->baseUrl);
        d->colleagues.append(
            serverUser(markupUserId, eve, QStringLiteral("u%1@corvalund.test").arg(markupUserId)));
        d->readers.insert(markupOwnMessageId, QJsonArray{markupUserId});
        // Registered with a fixed recipient id, so that a reply the user sends to this colleague
        // joins the conversation of the message below and doesn't begin a new one.
        d->newConversations.insert({selfId, markupUserId}, markupConversationId);
    }
    d->addMessage(ChatListFixture::ownChannelMessage(
        markupOwnMessageId, markupChannel, topic,
        QStringLiteral("<p>Where do we meet for the offsite?</p>")));
    d->addMessage(ChatListFixture::channelMessageFrom(
        markupTopicMessageId, markupUserId, eve, markupChannel, topic,
        QStringLiteral("<p>At the harbour, I booked the room.</p>"), true));
    // The topic is announced to the fixture with the id of its newest message, the colleague's
    // answer added just before.
    d->addMessage.addTopic(ChatListFixture::channelId(markupChannel), topic, markupTopicMessageId);
    d->addMessage(ChatListFixture::directMessageFrom(
        markupDirectMessageId, markupUserId, eve, markupConversationId,
        QStringLiteral("<p>Could you look at the plans before Friday?</p>"), false));
}

// Returns the id of the first message posted, or -1 when the count is zero or negative and nothing
// is posted.
qint64 DemoOrganization::postUnreadDirectMessages(int count) {
    const qint64 sender = ChatListFixture::personId(unreadChat);
    const QString name = kPeople.at(unreadChat);
    const qint64 chatId = ChatListFixture::directChatId(unreadChat);
    qint64 first = -1;
    for (int n = 0; n < count; ++n) {
        QJsonObject message;
        {
            // The lock is taken for each message and released before storing and pushing. Another
            // sender may come in between, so the ids rise but needn't be consecutive.
            std::lock_guard lock(d->mutex);
            const qint64 id = d->nextMessageId++;
            if (first < 0) first = id;
            message = ChatListFixture::directMessageFrom(
                id, sender, name, chatId,
                QStringLiteral("<p>Unread note %1 of %2</p>").arg(n + 1).arg(count), false);
        }
        // In order, a second apart, ending now.
        message.insert(QStringLiteral("timestamp"),
                       QDateTime::currentSecsSinceEpoch() - (count - 1 - n));
        d->addMessage(message);
        d->queues->push({{"type", "message"}, {"message", message}, {"flags", QJsonArray{}}});
    }
    return first;
}

// Sends one run of live events and returns their number. A new channel and a new user appear and
// are removed again, whereas the pinned channel, the changed avatar and the followed topic stay.
// One message goes through its whole life: delivered, given a reaction, starred, unstarred, the
// reaction taken back, edited. The events depend on this order, since later ones refer to what
// earlier ones introduced.
int DemoOrganization::pushLiveEvents() {
    const qint64 newChannel = 50;
    const qint64 newcomer = 160;
    const qint64 colleague = ChatListFixture::personId(1);
    const QJsonObject colleagueRef{{"user_id", colleague},
                                   {"email", QStringLiteral("u%1@corvalund.test").arg(colleague)}};
    const QJsonObject selfRef{{"user_id", selfId}, {"email", email}};
    QJsonObject message;
    qint64 messageId = 0;
    {
        std::lock_guard lock(d->mutex);
        // The id is kept apart from the message because the reaction, star and edit events all
        // have to name it.
        messageId = d->nextMessageId++;
        message = ChatListFixture::channelMessage(messageId, 0, 1, QStringLiteral("weekly sync"),
                                                  QStringLiteral("<p>Fresh news</p>"), false);
    }
    message.insert(QStringLiteral("timestamp"), QDateTime::currentSecsSinceEpoch());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject reaction{{"user_id", colleague},
                               {"user", QJsonObject{{"user_id", colleague},
                                                    {"email", colleagueRef["email"]},
                                                    {"full_name", kPeople.at(1)}}},
                               {"message_id", messageId},
                               {"emoji_name", "tada"},
                               {"emoji_code", "1f389"},
                               {"reaction_type", "unicode_emoji"}};
    // Both reaction events come from the same fields and differ only in "op", so the removal names
    // exactly the reaction that was added.
    QJsonObject added = reaction;
    added.insert("type", "reaction");
    added.insert("op", "add");
    QJsonObject removed = added;
    removed["op"] = "remove";
    // A copy, so the original text stays in the message. The message event delivers that text, and
    // the edit event changes it afterwards.
    QJsonObject edited = message;
    edited["content"] = QStringLiteral("<p>Fresh news, edited</p>");
    // The history holds the message as the events leave it.
    d->addMessage(edited);

    const QList<QJsonObject> events = {
        {{"type", "stream"},
         {"op", "create"},
         {"streams", QJsonArray{QJsonObject{{"name", "announcements"},
                                            {"stream_id", newChannel},
                                            {"description", ""},
                                            {"invite_only", false}}}}},
        {{"type", "subscription"},
         {"op", "add"},
         {"subscriptions", QJsonArray{QJsonObject{{"name", "announcements"},
                                                  {"stream_id", newChannel},
                                                  {"is_archived", false},
                                                  {"creator_id", QJsonValue::Null},
                                                  {"description", ""},
                                                  {"rendered_description", ""},
                                                  {"invite_only", false},
                                                  {"is_web_public", false},
                                                  {"stream_post_policy", 1},
                                                  {"history_public_to_subscribers", true},
                                                  {"first_message_id", QJsonValue::Null},
                                                  {"is_recently_active", true},
                                                  {"message_retention_days", QJsonValue::Null},
                                                  {"is_announcement_only", false},
                                                  {"color", "#76ce90"},
                                                  {"is_muted", false},
                                                  {"pin_to_top", false},
                                                  {"audible_notifications", QJsonValue::Null},
                                                  {"desktop_notifications", QJsonValue::Null},
                                                  {"email_notifications", QJsonValue::Null},
                                                  {"push_notifications", QJsonValue::Null},
                                                  {"wildcard_mentions_notify", QJsonValue::Null},
                                                  {"in_home_view", true},
                                                  {"stream_weekly_traffic", QJsonValue::Null},
                                                  {"can_add_subscribers_group", 2},
                                                  {"can_remove_subscribers_group", 2},
                                                  {"can_subscribe_group", 2},
                                                  {"subscribers", QJsonArray{selfId}}}}}},
        {{"type", "subscription"},
         {"op", "peer_add"},
         {"stream_ids", QJsonArray{newChannel}},
         {"user_ids", QJsonArray{colleague}}},
        {{"type", "subscription"},
         {"op", "update"},
         {"property", "pin_to_top"},
         {"value", true},
         {"stream_id", ChatListFixture::channelId(1)}},
        {{"type", "subscription"},
         {"op", "peer_remove"},
         {"stream_ids", QJsonArray{newChannel}},
         {"user_ids", QJsonArray{colleague}}},
        {{"type", "subscription"},
         {"op", "remove"},
         {"subscriptions",
          QJsonArray{QJsonObject{{"name", "announcements"}, {"stream_id", newChannel}}}}},
        {{"type", "realm_user"},
         {"op", "add"},
         {"person", serverUser(newcomer, QStringLiteral("Noor Feld"),
                               QStringLiteral("u%1@corvalund.test").arg(newcomer))}},
        {{"type", "realm_user"},
         {"op", "update"},
         {"person", QJsonObject{{"avatar_source", "G"},
                                {"avatar_url", QJsonValue::Null},
                                {"avatar_version", 3},
                                {"user_id", colleague}}}},
        {{"type", "realm_user"},
         {"op", "remove"},
         {"person", QJsonObject{{"user_id", newcomer}, {"full_name", "Noor Feld"}}}},
        {{"type", "presence"},
         {"user_id", colleague},
         {"email", colleagueRef["email"]},
         {"server_timestamp", double(now)},
         {"presence", QJsonObject{{"website", QJsonObject{{"client", "website"},
                                                          {"status", "active"},
                                                          {"timestamp", now},
                                                          {"pushable", false}}}}}},
        {{"type", "typing"},
         {"op", "start"},
         {"message_type", "direct"},
         {"sender", colleagueRef},
         {"recipients", QJsonArray{selfRef, colleagueRef}}},
        {{"type", "typing"},
         {"op", "stop"},
         {"message_type", "direct"},
         {"sender", colleagueRef},
         {"recipients", QJsonArray{selfRef, colleagueRef}}},
        {{"type", "message"}, {"message", message}, {"flags", QJsonArray{}}},
        added,
        {{"type", "update_message_flags"},
         {"op", "add"},
         {"operation", "add"},
         {"flag", "starred"},
         {"messages", QJsonArray{messageId}},
         {"all", false}},
        {{"type", "update_message_flags"},
         {"op", "remove"},
         {"operation", "remove"},
         {"flag", "starred"},
         {"messages", QJsonArray{messageId}},
         {"message_details", QJsonObject{{QString::number(messageId),
                                          QJsonObject{{"type", "stream"},
                                                      {"stream_id", ChatListFixture::channelId(0)},
                                                      {"topic", "weekly sync"}}}}},
         {"all", false}},
        removed,
        {{"type", "update_message"},
         {"user_id", colleague},
         {"edit_timestamp", now},
         {"message_id", messageId},
         {"message_ids", QJsonArray{messageId}},
         {"stream_id", ChatListFixture::channelId(0)},
         {"stream_name", "general"},
         {"orig_content", "Fresh news"},
         {"orig_rendered_content", "<p>Fresh news</p>"},
         {"content", "Fresh news, edited"},
         {"rendered_content", edited["content"]},
         {"is_me_message", false},
         {"topic_links", QJsonArray{}},
         {"flags", QJsonArray{}},
         {"rendering_only", false}},
        {{"type", "user_topic"},
         {"stream_id", ChatListFixture::channelId(3)},
         {"topic_name", "bugs"},
         {"last_updated", now},
         {"visibility_policy", 1}},
        {{"type", "delete_message"}, {"message_type", "private"}, {"message_id", 999999}},
    };
    // Pushed one at a time in list order and without the mutex, which was needed only for taking
    // the message id.
    for (const QJsonObject& event : events) d->queues->push(event);
    return int(events.size());
}

// Sets the number of sends still to refuse and doesn't add to what is left of an earlier call.
// Zero ends the refusals, and a negative count is taken as zero.
void DemoOrganization::refuseSends(int count) {
    std::lock_guard lock(d->mutex);
    d->refusedSends = std::max(0, count);
}

void DemoOrganization::holdDrafts(bool hold) {
    std::lock_guard lock(d->mutex);
    d->holdDrafts = hold;
    // Notifying is harmless when a hold begins: a request that wakes tests the condition again and
    // goes back to sleep.
    d->draftsReleased.notify_all();
}

// Leaving held wakes the requests waiting in the gate, and they then follow the new mode: with
// refused they fail, with normal they are answered.
void DemoOrganization::setChannelAnswers(ChannelAnswers mode) {
    std::lock_guard lock(d->mutex);
    d->channelAnswers = mode;
    d->channelAnswersChanged.notify_all();
}

// Returns how many drafts there were. No event is pushed, so a client notices when it next loads
// them.
int DemoOrganization::clearDrafts() {
    std::lock_guard lock(d->mutex);
    const int count = int(d->drafts.size());
    d->drafts.clear();
    return count;
}

int DemoOrganization::expireQueues() {
    // The ids are collected before the first queue is expired, so the loop doesn't run over a list
    // that changes under it. Queues registered afterwards aren't touched.
    const QStringList live = d->queues->liveQueueIds();
    for (const QString& id : live) d->queues->expireQueue(id);
    return int(live.size());
}

// Makes the current key invalid, as though it had been replaced: requests with it get a 401 until
// the client signs in again and receives the next one.
void DemoOrganization::rejectCredential() {
    std::lock_guard lock(d->mutex);
    ++d->keyNumber;
    // The queues must learn the new key as well as the gate. This happens under the mutex the gate
    // also takes, so no request can pass the gate with the new key before the queues accept it.
    d->queues->acceptBasic(QString::fromLatin1(email), keyNumbered(d->keyNumber));
}

void DemoOrganization::answerAs(Level level) {
    std::lock_guard lock(d->mutex);
    d->descriptionLevel = level == Level::description;
}

// Gives one line per stripped field, with method, path pattern and the keys joined by dots, for
// example "GET /api/v1/events events.[].message.flags".
QStringList DemoOrganization::fieldsBeyondDescription() {
    QStringList out;
    for (const NewerField& field : newerFields())
        out.append(QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(field.method), QLatin1String(field.path),
                            field.keys.join(QLatin1Char('.'))));
    return out;
}

// Applies from the next request for the icon on and can be switched back at any time, as the
// handler reads the flag on each request.
void DemoOrganization::refuseIcon(bool refuse) {
    std::lock_guard lock(d->mutex);
    d->refuseIcon = refuse;
}

int DemoOrganization::registrationCount() const {
    return d->queues->registrationCount();
}

// The queues are created once in the constructor and never replaced, so the reference stays valid
// for as long as the State lives.
FakeEventQueues& DemoOrganization::queues() {
    return *d->queues;
}
