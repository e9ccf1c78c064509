/*
 * Drives a MessagesApiClient against an in-process fake HTTP server and checks both directions:
 * what the client puts on the wire and what it decodes from the answer. Operation rows hold a
 * callable, a canned answer and the expected request; one shared body registers the answer, runs
 * the callable, then compares the recorded request with the row. A second table starts one step
 * earlier, from a domain request entity, and checks only the query it ends up as. Two standalone
 * cases cover a cancelled upload and a page with an unreadable message. Each case builds its own
 * server and client, so no recorded request carries over between rows.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "await_task.h"
#include "core/http/cancel_token.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/messages/dto/messages_request_dto.h"
#include "data/messages/messages_api_client.h"
#include "domain/messages/entities/messages_request_entity.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
using Pairs = QList<QPair<QString, QString>>;
using Headers = QList<QPair<QByteArray, QByteArray>>;
// Runs one operation against the client and checks what it decoded.
using Call = std::function<void(MessagesApiClient&)>;

// A missing file ends the whole run through qFatal instead of returning empty bytes, which would
// otherwise show up later as a confusing decoding error.
QByteArray fixture(const QString& name) {
    QFile file(QFINDTESTDATA("fixtures/" + name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Sets only the body, so status and content type stay at the FakeResponse defaults. The first
// getMessages row relies on that default status being 200.
FakeResponse fixtureAnswer(const QString& name) {
    FakeResponse response;
    response.body = fixture(name);
    return response;
}

// The base URL carries the /api/v1 prefix, which is why each expected path in the tables starts
// with it. The server must already be running to have an address and must outlive the calls made
// through the client. The interceptor is added before the client is handed out, so it takes part
// in each request of these tests.
MessagesApiClient clientFor(const FakeChatServer& server) {
    HttpClientOptions options;
    options.baseUrl = server.baseUrl() + "/api/v1";
    auto http = std::make_shared<HttpClient>(options);
    http->addInterceptor(std::make_shared<EnumInterceptor>());
    return MessagesApiClient(http);
}

// Shared by the page and the single message checks, so both fixtures must hold this same address.
const QString kAvatar = QStringLiteral(
    "https://secure.gravatar.com/avatar/6d8cad0fd00256e7b40691d27ddfd466?d=identicon&version=1");

// The documented page answer as the client must decode it.
MessagesResponseDto documentedPage() {
    // Stream id, subject and reactions are not assigned here, so the expected direct message has
    // the DTO defaults for them.
    MessageDto direct;
    direct.id = 16;
    direct.avatarUrl = kAvatar;
    direct.content = QStringLiteral(
        "<p>Security experts agree that relational algorithms are an interesting new topic in "
        "the field of networking, and scholars concur.</p>");
    direct.senderId = 4;
    direct.senderFullName = QStringLiteral("King Hamlet");
    // A direct message carries its list of people, while the channel message below carries only a
    // name; the two together cover both shapes of the same field.
    direct.displayRecipient =
        DirectMessageRecipients{{{4, "hamlet@zulip.com", "King Hamlet"},
                                 {5, "iago@zulip.com", "Iago"},
                                 {8, "prospero@zulip.com", "Prospero from The Tempest"}}};
    direct.flags = QStringList{"read"};
    direct.type = MessageType::private_;
    direct.timestamp = 1527921326;
    direct.recipientKey = 27;

    // The avatar is deliberately not assigned, in contrast to the first message, so the page
    // covers a message with an avatar and one without.
    MessageDto channel;
    channel.id = 21;
    channel.content =
        QStringLiteral("<p>Wait, is this from the frontend js code or backend python code</p>");
    channel.senderId = 4;
    channel.senderFullName = QStringLiteral("King Hamlet");
    channel.displayRecipient = StreamDisplayRecipient{"Verona"};
    channel.flags = QStringList{"read", "mentioned"};
    channel.type = MessageType::stream;
    channel.streamId = 5;
    channel.subject = QStringLiteral("Verona3");
    channel.timestamp = 1527939746;
    // One reaction of each of three types, because the code is written differently in each: a hex
    // code point for unicode (1f419 is the octopus), a word for zulip and a number as text for
    // realm.
    channel.reactions = {{"octopus", "1f419", ReactionType::unicode, 5},
                         {"zulip", "zulip", ReactionType::zulip, 8},
                         {"green_tick", "81", ReactionType::realm, 4}};
    channel.recipientKey = 20;

    MessagesResponseDto page;
    page.result = QStringLiteral("success");
    // A null QString compares equal to an empty one, so this matches an empty msg in the answer.
    page.msg = QString();
    // Order counts in the list comparison. The channel message sits at index 1, the same position
    // that badMessageFailsThePage expects in its error key.
    page.messages = {direct, channel};
    page.anchor = 21;
    page.reachedOldest = false;
    page.reachedNewest = true;
    return page;
}

// Takes the fields by value, so the caller's object is untouched. insert replaces an existing key,
// so a result or msg passed in is overwritten by the success values.
QJsonObject success(QJsonObject fields = {}) {
    fields.insert("result", "success");
    fields.insert("msg", "");
    return fields;
}
}  // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row;
// slots without such a partner run once. A new operation therefore needs only a new row, as long
// as the shared body can express its checks.
class MessagesApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values are streamed into a row in the order the columns are added, so a new column must be
    // added at the same position in each row. operations() fetches them by name and type. The
    // callables are only stored here; they run later, when a server for their row exists.
    void operations_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Pairs>("query");
        QTest::addColumn<Pairs>("form");
        // Headers that must arrive with these values; a null value: must not arrive.
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QStringList>("parts");  // "name;file name;content type;content"

        QTest::newRow("getMessages")
            << Call([](MessagesApiClient& client) {
                   // The result unpacks into the decoded page and the raw response. The arguments
                   // 4, 8, true and false become num_before, num_after, apply_markdown and
                   // include_anchor; the last one, nullopt, is the id list and leaves no
                   // message_ids in the query. client_gravatar has no argument, the client adds it
                   // itself.
                   const auto [page, response] = await(client.getMessages(
                       "newest", R"([{"operator":"channel","operand":"Verona"}])", 4, 8, true,
                       false, std::nullopt));
                   QCOMPARE(page, documentedPage());
                   // The data source reads the base address the request really went to.
                   QVERIFY(response.request.baseUrl.endsWith("/api/v1"));
                   QCOMPARE(response.status, 200);
               })
            << fixtureAnswer("messages_page.json") << "GET"
            << "/api/v1/messages"
            << Pairs{{"anchor", "newest"},
                     {"narrow", R"([{"operator":"channel","operand":"Verona"}])"},
                     {"num_before", "4"},
                     {"num_after", "8"},
                     {"apply_markdown", "true"},
                     {"client_gravatar", "false"},
                     {"include_anchor", "false"}}
            << Pairs{} << Headers{} << QStringList{};

        QTest::newRow("getMessages, absent values left out")
            << Call([](MessagesApiClient& client) {
                   // A nullopt must drop its key entirely rather than send an empty value. What
                   // remains is the id list and client_gravatar, which is sent whatever the caller
                   // passes.
                   await(client.getMessages(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt, "[10,11]"));
               })
            << fixtureAnswer("messages_page.json") << "GET"
            << "/api/v1/messages" << Pairs{{"client_gravatar", "false"}, {"message_ids", "[10,11]"}}
            << Pairs{} << Headers{} << QStringList{};

        QTest::newRow("getMessageById")
            << Call([](MessagesApiClient& client) {
                   // The caller gives only the id, yet apply_markdown=false must arrive. That fits
                   // the content checked below, which is Markdown source and not HTML.
                   const auto answer = await(client.getMessageById(16));
                   QCOMPARE(answer.msg, QString());
                   QCOMPARE(answer.result, QStringLiteral("success"));
                   QCOMPARE(answer.message.content.toString(),
                            QStringLiteral("**Don't** forget your towel!"));
                   QCOMPARE(answer.message.displayRecipient.recipients().size(), 2);
                   QCOMPARE(answer.message.avatarUrl, std::optional<QString>(kAvatar));
               })
            << fixtureAnswer("single_message.json") << "GET"
            << "/api/v1/messages/16" << Pairs{{"apply_markdown", "false"}} << Pairs{} << Headers{}
            << QStringList{};

        // Shared by the three sendMessage rows, which check the request alone and drop the decoded
        // answer.
        const FakeResponse sent =
            FakeResponse::json(success({{"id", 42}, {"automatic_new_visibility_policy", 2}}));
        QTest::newRow("sendMessage, direct")
            << Call([](MessagesApiClient& client) {
                   // A plus can be read as a space and an ampersand as a separator in a form body,
                   // so both must be encoded for the content to arrive as one unchanged value. The
                   // two nullopts leave out stream_id and topic, while read_by_sender is added
                   // without being asked for.
                   await(client.sendMessage(SendMessageType::direct, "[5,7]", "Hi + bye & more",
                                            std::nullopt, std::nullopt));
               })
            << sent << "POST"
            << "/api/v1/messages" << Pairs{}
            << Pairs{{"type", "direct"},
                     {"to", "[5,7]"},
                     {"content", "Hi + bye & more"},
                     {"read_by_sender", "true"}}
            << Headers{{"content-type", "application/x-www-form-urlencoded"}} << QStringList{};

        QTest::newRow("sendMessage, channel")
            << Call([](MessagesApiClient& client) {
                   // The channel id goes out twice, as the JSON list text in "to" and as the plain
                   // number in stream_id. The form is compared as an ordered list, so the fields
                   // must also arrive in this order.
                   await(
                       client.sendMessage(SendMessageType::stream, "[12]", "Hello", 12, "Castle"));
               })
            << sent << "POST"
            << "/api/v1/messages" << Pairs{}
            << Pairs{{"type", "stream"},  {"to", "[12]"},      {"content", "Hello"},
                     {"stream_id", "12"}, {"topic", "Castle"}, {"read_by_sender", "true"}}
            << Headers{} << QStringList{};

        QTest::newRow("sendMessage, empty topic is sent")
            << Call([](MessagesApiClient& client) {
                   // An empty string is a value and nullopt is not: here topic must arrive with
                   // empty text, whereas the direct row must not have it at all. The row also
                   // shows that the channel type is sent as "channel", not folded into "stream".
                   await(client.sendMessage(SendMessageType::channel, "[12]", "x", 12, ""));
               })
            << sent << "POST"
            << "/api/v1/messages" << Pairs{}
            << Pairs{{"type", "channel"}, {"to", "[12]"}, {"content", "x"},
                     {"stream_id", "12"}, {"topic", ""},  {"read_by_sender", "true"}}
            << Headers{} << QStringList{};

        QTest::newRow("updateMessage")
            << Call([](MessagesApiClient& client) {
                   // The answer below lists a detached upload, but the expected DTO is built from
                   // msg and result alone.
                   const auto answer = await(client.updateMessage(16, "**edited**"));
                   QCOMPARE(answer, (UpdateMessageResponseDto{{"", "success"}}));
               })
            << FakeResponse::json(success(
                   {{"detached_uploads",
                     QJsonArray{QJsonObject{{"id", 3},
                                            {"name", "1253601-1.jpg"},
                                            {"path_id", "2/5d/BD5NRptFxPDKY3RUKwhhup8r/1.jpg"},
                                            {"size", 1339060},
                                            {"create_time", qint64(1687984706000)},
                                            {"messages", QJsonArray{}}}}}}))
            << "PATCH"
            << "/api/v1/messages/16" << Pairs{} << Pairs{{"content", "**edited**"}}
            << Headers{{"content-type", "application/x-www-form-urlencoded"}} << QStringList{};

        QTest::newRow("updateMessage, bare answer") << Call([](MessagesApiClient& client) {
            // The answer is an empty JSON object, so neither msg nor result is present. Decoding
            // must still succeed and fall back to an empty msg and "success".
            const auto answer = await(client.updateMessage(16, "x"));
            QCOMPARE(answer, (UpdateMessageResponseDto{{"", "success"}}));
        }) << FakeResponse::json(QJsonObject{}) << "PATCH"
                                                    << "/api/v1/messages/16" << Pairs{}
                                                    << Pairs{{"content", "x"}} << Headers{}
                                                    << QStringList{};

        QTest::newRow("deleteMessage") << Call([](MessagesApiClient& client) {
            // Only the id in the path identifies the message; query and form are both expected to
            // be empty.
            const auto answer = await(client.deleteMessage(16));
            QCOMPARE(answer, (DeleteMessageResponseDto{{"", "success"}}));
        }) << FakeResponse::success() << "DELETE"
                                       << "/api/v1/messages/16" << Pairs{} << Pairs{} << Headers{}
                                       << QStringList{};

        QTest::newRow("updateMessagesFlags")
            << Call([](MessagesApiClient& client) {
                   // The ids are passed as ready JSON text and the enums must arrive as the words
                   // "remove" and "starred". Although this is a POST, the values belong in the
                   // query and the form stays empty.
                   await(client.updateMessagesFlags("[4,18,15]", UpdateMessageFlagsOp::remove,
                                                    MessageFlag::starred));
               })
            << FakeResponse::json(
                   success({{"messages", QJsonArray{4, 18, 15}},
                            {"ignored_because_not_subscribed_channels", QJsonArray{12, 13, 9}}}))
            << "POST"
            << "/api/v1/messages/flags"
            << Pairs{{"messages", "[4,18,15]"}, {"op", "remove"}, {"flag", "starred"}} << Pairs{}
            << Headers{} << QStringList{};

        QTest::newRow("updateMessagesFlagsNarrow")
            << Call([](MessagesApiClient& client) {
                   // Only anchor and narrow are given. The other five query values are the
                   // client's defaults: nothing before the anchor, up to 1000 after it, the anchor
                   // itself excluded, and the read flag added.
                   const auto answer = await(client.updateMessagesFlagsNarrow(
                       "first_unread", R"([{"operator":"dm","operand":[5,7]}])"));
                   // The DTO names differ from the JSON keys: first_processed_id and
                   // last_processed_id feed these two, found_newest and found_oldest the flags
                   // below. The two flags have opposite values, so swapping them in the decoder
                   // would fail the row.
                   QCOMPARE(answer.firstProcessed, 35);
                   QCOMPARE(answer.lastProcessed, 55);
                   QVERIFY(answer.reachedNewest);
                   QVERIFY(!answer.reachedOldest);
               })
            << FakeResponse::json(
                   success({{"processed_count", 11},
                            {"updated_count", 8},
                            {"first_processed_id", 35},
                            {"last_processed_id", 55},
                            {"found_oldest", false},
                            {"found_newest", true},
                            {"ignored_because_not_subscribed_channels", QJsonArray{12, 13, 9}}}))
            << "POST"
            << "/api/v1/messages/flags/narrow"
            << Pairs{{"anchor", "first_unread"},
                     {"include_anchor", "false"},
                     {"num_before", "0"},
                     {"num_after", "1000"},
                     {"narrow", R"([{"operator":"dm","operand":[5,7]}])"},
                     {"op", "add"},
                     {"flag", "read"}}
            << Pairs{} << Headers{} << QStringList{};

        QTest::newRow("addEmojiReaction") << Call([](MessagesApiClient& client) {
            // The emoji name travels in the query of the POST, not in its body.
            const auto answer = await(client.addEmojiReaction(16, "octopus"));
            QCOMPARE(answer, (EmojiReactionResponseDto{{"", "success"}}));
        }) << FakeResponse::success() << "POST"
                                          << "/api/v1/messages/16/reactions"
                                          << Pairs{{"emoji_name", "octopus"}} << Pairs{}
                                          << Headers{} << QStringList{};

        QTest::newRow("removeEmojiReaction") << Call([](MessagesApiClient& client) {
            // The name contains a plus, which must be percent-encoded in the query or it could be
            // decoded as a space and arrive as " 1".
            const auto answer = await(client.removeEmojiReaction(16, "+1"));
            QCOMPARE(answer, (EmojiReactionResponseDto{{"", "success"}}));
        }) << FakeResponse::success() << "DELETE"
                                             << "/api/v1/messages/16/reactions"
                                             << Pairs{{"emoji_name", "+1"}} << Pairs{} << Headers{}
                                             << QStringList{};

        // The documented answer carries the deprecated uri beside url.
        const FakeResponse uploaded = FakeResponse::json(
            success({{"uri", "/user_uploads/1/4e/m2A3MSqFnWRLUf9SaPzQ0Up_/zulip.txt"},
                     {"url", "/user_uploads/1/4e/m2A3MSqFnWRLUf9SaPzQ0Up_/zulip.txt"},
                     {"filename", "zulip.txt"}}));
        QTest::newRow("uploadFile, from memory") << Call([](MessagesApiClient& client) {
            // Starts at -1 so that a progress callback that never runs is noticed: lastSent and
            // lastTotal would still be equal, but the check against 5 would fail.
            qint64 lastSent = -1;
            qint64 lastTotal = -1;
            // The bytes are passed directly and the file path is left empty, the reverse of the
            // row below. The callback captures locals by reference, which holds because await
            // returns before they go out of scope.
            const auto answer = await(client.uploadFile("zulip.txt", "text/plain", "hello", {},
                                                        std::make_shared<CancelToken>(),
                                                        [&](qint64 sent, qint64 total) {
                                                            lastSent = sent;
                                                            lastTotal = total;
                                                        }));
            QCOMPARE(answer.url,
                     QStringLiteral("/user_uploads/1/4e/m2A3MSqFnWRLUf9SaPzQ0Up_/zulip.txt"));
            QCOMPARE(answer.filename, QStringLiteral("zulip.txt"));
            // The content "hello" is 5 bytes, so a total of exactly 5 would mean that the part
            // headers and boundaries were not counted.
            QVERIFY(lastTotal > 5);  // the whole multipart body
            // The last report must be the finished one; stopping short of the total would leave a
            // progress display incomplete.
            QCOMPARE(lastSent, lastTotal);
        }) << uploaded << "POST"
                                                 << "/api/v1/user_uploads" << Pairs{} << Pairs{}
                                                 << Headers{}
                                                 << QStringList{"file;zulip.txt;text/plain;hello"};

        QTest::newRow("uploadFile, from disk")
            << Call([](MessagesApiClient& client) {
                   // The directory and its file are deleted when the callable returns, so the
                   // upload has to be awaited inside it.
                   QTemporaryDir dir;
                   QFile file(dir.filePath("report.csv"));
                   QVERIFY(file.open(QIODevice::WriteOnly));
                   file.write("a,b\n1,2\n");
                   // Closing flushes the write buffer. Without it the upload could read the file
                   // before all 8 bytes are on disk.
                   file.close();
                   // Empty content with a file path selects reading from disk. The token and the
                   // progress callback are both left empty, so the call must work without them.
                   await(client.uploadFile("report.csv", "text/csv", {}, file.fileName(), {}, {}));
               })
            << uploaded << "POST"
            << "/api/v1/user_uploads" << Pairs{} << Pairs{} << Headers{}
            << QStringList{"file;report.csv;text/csv;a,b\n1,2\n"};

        // Shared by both createUpload rows. The answer is a 201 with plain text and its useful
        // data in headers, which is why the operation hands back the raw response instead of a
        // decoded DTO.
        FakeResponse created;
        created.status = 201;
        created.contentType = "text/plain";
        created.headers = {{"Location", "/api/v1/tus/7f3c"}, {"Tus-Resumable", "1.0.0"}};
        QTest::newRow("createUpload") << Call([](MessagesApiClient& client) {
            // Both arguments must arrive unchanged as header values, and tus-resumable is added by
            // the client without an argument.
            const HttpResponse response =
                await(client.createUpload("16000000", "filename ZmlsZS5iaW4="));
            QCOMPARE(response.status, 201);
            // The server sends "Location" and the lookup uses lower case, so finding it depends on
            // header names being matched without regard to case.
            QCOMPARE(response.header("location"), QByteArray("/api/v1/tus/7f3c"));
        }) << created << "POST"
                                      << "/api/v1/tus" << Pairs{} << Pairs{}
                                      << Headers{{"tus-resumable", "1.0.0"},
                                                 {"upload-length", "16000000"},
                                                 {"upload-metadata", "filename ZmlsZS5iaW4="}}
                                      << QStringList{};

        QTest::newRow("createUpload, absent headers left out")
            << Call([](MessagesApiClient& client) {
                   // The expected null byte arrays below turn into a check that the header is
                   // missing, so sending it with an empty value would fail this row.
                   await(client.createUpload(std::nullopt, std::nullopt));
               })
            << created << "POST"
            << "/api/v1/tus" << Pairs{} << Pairs{}
            << Headers{{"tus-resumable", "1.0.0"},
                       {"upload-length", QByteArray()},
                       {"upload-metadata", QByteArray()}}
            << QStringList{};

        QTest::newRow("getMessageReaders") << Call([](MessagesApiClient& client) {
            const auto answer = await(client.getMessageReaders(16));
            // The ids are compared as a list, so their order in the answer must be kept.
            QCOMPARE(answer.userIds, (QList<qint64>{3, 7, 9}));
        }) << FakeResponse::json(success({{"user_ids", QJsonArray{3, 7, 9}}}))
                                           << "GET"
                                           << "/api/v1/messages/16/read_receipts" << Pairs{}
                                           << Pairs{} << Headers{} << QStringList{};
    }

    // Shared body for all operation rows: it first lets the row check its decoded answer, then
    // compares the recorded request with the expected columns. An empty column is checked too, so
    // unexpected query values, form fields or parts fail the row.
    void operations() {
        QFETCH(Call, call);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Pairs, query);
        QFETCH(Pairs, form);
        QFETCH(Headers, headers);
        QFETCH(QStringList, parts);

        FakeChatServer server;
        // The answer is registered for the expected method and path before the client runs, since
        // the call needs it to complete normally.
        server.on(method, path, answer);
        MessagesApiClient client = clientFor(server);
        call(client);
        // QCOMPARE and QVERIFY return only from the function they stand in, here the row's
        // callable. Without this check a failed row would carry on and bury the first failure
        // under later ones.
        if (QTest::currentTestFailed()) return;

        // Exactly one request is allowed, so a repeated or extra call fails here. The check also
        // has to come before lastRequest(), which needs a recorded request to be meaningful.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest request = server.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        // Lists of pairs are compared, not maps, so order and repeated keys count as well as the
        // values.
        QCOMPARE(request.query, query);
        QCOMPARE(request.form(), form);
        for (const auto& [name, value] : headers) {
            // Null and empty differ for QByteArray: QByteArray() is null and means the header must
            // be missing, while "" would demand a header with an empty value.
            if (value.isNull()) {
                QVERIFY2(!request.hasHeader(name), name.constData());
            } else {
                QCOMPARE(request.header(name), value);
            }
        }
        // Flattens each multipart part into one line so that a mismatch is easy to read, for
        // example "file;zulip.txt;text/plain;hello". A request without parts gives an empty list,
        // matching the rows that expect none.
        QStringList received;
        for (const RecordedPart& part : request.parts) {
            received.append(QStringList{part.name, part.fileName,
                                        QString::fromUtf8(part.contentType),
                                        QString::fromUtf8(part.content)}
                                .join(';'));
        }
        QCOMPARE(received, parts);
    }

    // The query of a page request, value by value, as the server decodes it.
    void pageQueryTexts_data() {
        // The row starts from the domain entity and not from client arguments, so the conversion
        // to the DTO and its JSON texts is covered along with the client.
        QTest::addColumn<MessagesRequestEntity>("request");
        QTest::addColumn<Pairs>("query");

        MessagesRequestEntity full;
        full.anchor = MessageAnchor::customId(1234);
        // The operands have different JSON types, an array and a string, and isFilter must come
        // out as the operator "is".
        full.narrow = QList<MessageNarrowEntity>{{NarrowOperator::dm, QJsonArray{5, 7}},
                                                 {NarrowOperator::isFilter, "unread"}};
        full.numBefore = 25;
        // A zero is still a value and must be sent as "0" instead of being treated as absent.
        full.numAfter = 0;
        full.renderHtml = true;
        full.includeAnchor = true;
        QTest::newRow("every range value")
            << full
            << Pairs{
                   {"anchor", "1234"},
                   {"narrow",
                    R"([{"operator":"dm","operand":[5,7]},{"operator":"is","operand":"unread"}])"},
                   {"num_before", "25"},
                   {"num_after", "0"},
                   {"apply_markdown", "true"},
                   {"client_gravatar", "false"},
                   {"include_anchor", "true"}};
        // The server calls ids together with any part of a range an error.
        full.idList = QList<qint64>{10, 11};
        // Reuses the entity of the row above with the ids added. That row already holds its own
        // copy, so the change does not reach it. Anchor, num_before, num_after and include_anchor
        // must now disappear, while narrow and the two rendering options stay.
        QTest::newRow("an id list leaves the range out")
            << full
            << Pairs{
                   {"narrow",
                    R"([{"operator":"dm","operand":[5,7]},{"operator":"is","operand":"unread"}])"},
                   {"apply_markdown", "true"},
                   {"client_gravatar", "false"},
                   {"message_ids", "[10,11]"}};

        MessagesRequestEntity bare;
        // Set to true, yet the query below still expects client_gravatar=false: getMessages has no
        // argument for it and the test passes none on.
        bare.gravatarOnClient = true;
        QTest::newRow("no anchor, no narrow list, gravatars asked")
            << bare << Pairs{{"narrow", "null"},           {"num_before", "0"},
                             {"num_after", "0"},           {"apply_markdown", "false"},
                             {"client_gravatar", "false"}, {"include_anchor", "false"}};

        // An existing but empty narrow list gives "[]", while the row above, with no list at all,
        // gives the text "null". The two must stay distinct.
        MessagesRequestEntity empty;
        empty.anchor = MessageAnchor::firstUnread();
        empty.narrow = QList<MessageNarrowEntity>();
        empty.numAfter = 50;
        QTest::newRow("empty narrow list")
            << empty << Pairs{{"anchor", "first_unread"},  {"narrow", "[]"},
                              {"num_before", "0"},         {"num_after", "50"},
                              {"apply_markdown", "false"}, {"client_gravatar", "false"},
                              {"include_anchor", "false"}};

        // The operands hold characters with a meaning of their own in a URL, such as &, %, +, =
        // and ?. One of them left unencoded could split or alter the value. The sender operand is
        // a number and must appear without quotes.
        MessagesRequestEntity topic;
        topic.anchor = MessageAnchor::oldest();
        topic.narrow = QList<MessageNarrowEntity>{{NarrowOperator::channel, "R&D / 100%"},
                                                  {NarrowOperator::topic, "a+b=c?"},
                                                  {NarrowOperator::sender, 9}};
        QTest::newRow("texts that need encoding")
            << topic
            << Pairs{{"anchor", "oldest"},
                     {"narrow", R"([{"operator":"channel","operand":"R&D / 100%"},)"
                                R"({"operator":"topic","operand":"a+b=c?"},)"
                                R"({"operator":"sender","operand":9}])"},
                     {"num_before", "0"},
                     {"num_after", "0"},
                     {"apply_markdown", "false"},
                     {"client_gravatar", "false"},
                     {"include_anchor", "false"}};
    }

    // Passes the DTO fields to the client by hand, so a new field of the request must be added to
    // this call before a row can test it. The canned page only lets the call finish; its content
    // is not checked here.
    void pageQueryTexts() {
        QFETCH(MessagesRequestEntity, request);
        QFETCH(Pairs, query);
        FakeChatServer server;
        server.on("GET", "/api/v1/messages", fixtureAnswer("messages_page.json"));
        MessagesApiClient client = clientFor(server);
        const MessagesRequestDto dto = toDto(request);
        await(client.getMessages(dto.anchor, dto.narrowJson(), dto.numBefore, dto.numAfter,
                                 dto.renderHtml, dto.includeAnchor, dto.idListJson()));
        QCOMPARE(server.lastRequest().query, query);
    }

    void cancelledUploadSendsNothing() {
        FakeChatServer server;
        MessagesApiClient client = clientFor(server);
        auto token = std::make_shared<CancelToken>();
        // Cancelled before the upload begins, so the client has to look at the token's present
        // state and not only react to a later cancellation.
        token->cancel();
        try {
            // Reaching the next line means no exception was thrown, so QFAIL turns a silently
            // completed upload into a failure.
            await(client.uploadFile("a.txt", "text/plain", "a", {}, token, {}));
            QFAIL("the upload was not cancelled");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::cancel);
        }
        // The error alone would not prove that nothing went out; the count shows that the request
        // never reached the server.
        QCOMPARE(server.requestCount(), 0);
    }

    // One undecodable message must reject the whole page rather than be skipped or given a default
    // type.
    void badMessageFailsThePage() {
        FakeChatServer server;
        QByteArray page = fixture("messages_page.json");
        // The match depends on the fixture's exact spacing after the colon. If it finds nothing,
        // the page stays valid and the test ends in the QFAIL below. "direct" is a valid type when
        // sending, but is not accepted as the type of a received message.
        page.replace("\"type\": \"stream\"", "\"type\": \"direct\"");
        FakeResponse answer;
        answer.body = page;
        server.on("GET", "/api/v1/messages", answer);
        MessagesApiClient client = clientFor(server);
        try {
            await(client.getMessages("newest", "null", 1, 1, true, false, std::nullopt));
            QFAIL("the page was read");
        } catch (const JsonFormatError& error) {
            // The key gives the full path to the bad value. The index counts from zero, so
            // messages[1] is the second message, the one whose type was changed above.
            QCOMPARE(error.key(), QStringLiteral("messages[1].type"));
        }
    }
};

// Stands after the class because the registration needs the complete type. The moc output is
// included after it, since a Q_OBJECT class defined in a source file has its generated code
// compiled in that same file.
CORVALUND_TEST(MessagesApiClientTest)
#include "messages_api_client_test.moc"
