/*
 * Checks how the server's message answers are read into DTOs, turned into entities and, for
 * messages and persons, written back as JSON. Most cases start from the fixture files or a minimal
 * successful answer and replace or remove one key through with, so a failure points at that key
 * alone. Strictness differs by answer: a fetched page fails as a whole on one bad message, while
 * the answer to an edit fills in missing values. The batch test covers the rule that decides where
 * the next run of read marks begins.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "data/messages/dto/message_operation_response_dtos.h"
#include "data/messages/dto/message_readers_response.h"
#include "data/messages/dto/messages_response_dto.h"
#include "data/messages/dto/single_message_response_dto.h"
#include "data/messages/dto/upload_file_response_dto.h"
#include "data/real_time_events/dto/recipient_dto.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
using Reader = void (*)(const QByteArray&);

// Gives the readers of the different DTOs one function pointer type for the table. The value is
// dropped because strictReads looks at the error.
template <typename T>
void read(const QByteArray& json) {
    readJson<T>(json);
}

// Looks the file up by its test data path and ends the whole run if it cannot be opened, since the
// cases built on it would be meaningless. Text that is not valid JSON yields an empty object.
QJsonObject fixture(const QString& name) {
    QFile file(QFINDTESTDATA("fixtures/" + name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The object with one key replaced, or removed for an undefined value.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value) {
    // The object comes in by value, so the caller's base stays unchanged and can serve the next
    // row. Null is an ordinary value here and is inserted; undefined alone means removal.
    if (value.isUndefined()) {
        object.remove(key);
    } else {
        object.insert(key, value);
    }
    return object;
}

// The documented channel message of the page answer, with its three reactions.
QJsonObject channelMessage() {
    // Index 1 is the channel message; index 0 of the same page is the direct one, which withPerson
    // uses.
    return fixture("messages_page.json").value("messages").toArray().at(1).toObject();
}

// Changes the first reaction and leaves the others valid, so the expected error path begins with
// reactions[0]. The array is a copy and has to be inserted into the message again.
QJsonObject withReaction(const QString& key, const QJsonValue& value) {
    QJsonObject message = channelMessage();
    QJsonArray reactions = message.value("reactions").toArray();
    reactions.replace(0, with(reactions.at(0).toObject(), key, value));
    message.insert("reactions", reactions);
    return message;
}

// Uses the direct message because its display_recipient is an array of persons; in a channel
// message the same key holds the channel's name as text.
QJsonObject withPerson(const QString& key, const QJsonValue& value) {
    QJsonObject message =
        fixture("messages_page.json").value("messages").toArray().at(0).toObject();
    QJsonArray people = message.value("display_recipient").toArray();
    people.replace(0, with(people.at(0).toObject(), key, value));
    message.insert("display_recipient", people);
    return message;
}

// Changes a key inside the nested message and puts the result back into the answer, so errors are
// expected under the prefix "message.".
QJsonObject withMessage(const QJsonObject& answer, const QString& key, const QJsonValue& value) {
    return with(answer, "message", with(answer.value("message").toObject(), key, value));
}

// Tells with to remove the key. It is not the same as QJsonValue(), which is null and stays in the
// object.
const QJsonValue kMissing = QJsonValue::Undefined;
}  // namespace

class MessageRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documentedPage() {
        const auto page = readJson<MessagesResponseDto>(text(fixture("messages_page.json")));
        QCOMPARE(page.result, QStringLiteral("success"));
        QCOMPARE(page.anchor, std::optional<qint64>(21));
        // This page has no base address, and the missing value reads as an empty text instead of
        // failing.
        QCOMPARE(page.baseUrl, QString());
        QVERIFY(page.reachedNewest);
        QVERIFY(!page.reachedOldest);
        QCOMPARE(page.messages.size(), 2);

        const MessageDto& direct = page.messages[0];
        QCOMPARE(direct.type, MessageType::private_);
        // A direct message has no channel, so the id is absent and not zero.
        QVERIFY(!direct.streamId);
        QCOMPARE(direct.displayRecipient.recipients(),
                 (QList<RecipientEntity>{{4, "hamlet@zulip.com", "King Hamlet"},
                                         {5, "iago@zulip.com", "Iago"},
                                         {8, "prospero@zulip.com", "Prospero from The Tempest"}}));
        // Checks the name by itself, so the result does not depend on which fields the equality of
        // RecipientEntity covers.
        QCOMPARE(direct.displayRecipient.recipients()[2].fullName,
                 QStringLiteral("Prospero from The Tempest"));
        // The prefix is enough to show that the address was read; the rest of it is left open.
        QVERIFY(direct.avatarUrl->startsWith("https://secure.gravatar.com/avatar/"));

        const MessageDto& channel = page.messages[1];
        QCOMPARE(channel.id, 21);
        QCOMPARE(channel.displayRecipient.streamName(), QStringLiteral("Verona"));
        QCOMPARE(channel.streamId, std::optional<qint64>(5));
        QCOMPARE(channel.subject, QStringLiteral("Verona3"));
        QCOMPARE(channel.flags, std::optional<QStringList>({"read", "mentioned"}));
        QVERIFY(!channel.avatarUrl);
        QCOMPARE(channel.recipientKey, 20);
        // The three reactions cover the three reaction types. The code is a text even when it
        // consists of digits, as in "81", and the list keeps the server's order.
        QCOMPARE(channel.reactions,
                 (QList<ReactionDto>{{"octopus", "1f419", ReactionType::unicode, 5},
                                     {"zulip", "zulip", ReactionType::zulip, 8},
                                     {"green_tick", "81", ReactionType::realm, 4}}));

        // A fetch by ids is answered without the range flags.
        QJsonObject byIds = fixture("messages_page.json");
        byIds.remove("found_oldest");
        byIds.remove("found_newest");
        byIds.remove("anchor");
        // Missing range flags read as false and a missing anchor is accepted. A flag that is
        // present with the wrong kind is still an error, as strictReads shows.
        const auto idsPage = readJson<MessagesResponseDto>(text(byIds));
        QCOMPARE(idsPage.messages.size(), 2);
        QVERIFY(!idsPage.reachedOldest && !idsPage.reachedNewest);

        // The organization is not part of the server's answer; the caller supplies it, and the
        // entity carries it along.
        const MessagesResponseEntity entity = page.toEntity(3);
        QCOMPARE(entity.organizationId, std::optional<qint64>(3));
        QVERIFY(entity.reachedNewest && !entity.reachedOldest);
        QCOMPARE(entity.messages.size(), 2);
        QCOMPARE(entity.messages[0].id, 16);
        // The title of a channel message is the channel's name. For a direct message it is the
        // full names of the recipients, joined by ", " in the order received.
        QCOMPARE(entity.messages[1].displayTitle(), QStringLiteral("Verona"));
        QCOMPARE(entity.messages[0].displayTitle(),
                 QStringLiteral("King Hamlet, Iago, Prospero from The Tempest"));
        QCOMPARE(entity.messages[1].reactions[1],
                 (ReactionEntity{"zulip", "zulip", ReactionType::zulip, 8}));
        // Converting a temporary copy must give the same messages as converting the named page
        // above, and leaving out the organization must not change them.
        QCOMPARE(MessagesResponseDto(page).toEntity(std::nullopt).messages, entity.messages);
        QVERIFY(!page.toEntity(std::nullopt).organizationId);
    }

    // The message event's JSON form: written with the server's keys, read back as it was.
    void messageWrittenAndReadBack_data() {
        QTest::addColumn<QJsonObject>("message");
        const QJsonArray messages = fixture("messages_page.json").value("messages").toArray();
        QTest::newRow("direct") << messages.at(0).toObject();
        QTest::newRow("channel with reactions") << messages.at(1).toObject();
        // Flags are optional, so a message without them has to survive the round trip without
        // gaining an empty list.
        QTest::newRow("no flags") << with(messages.at(1).toObject(), "flags", kMissing);
        // This person has user_id in place of id and no full_name, so both fallbacks of the person
        // reader go through writing and reading.
        QTest::newRow("person without name")
            << with(messages.at(0).toObject(), "display_recipient",
                    QJsonArray{QJsonObject{{"user_id", 9}, {"email", "x@y"}}});
        // The emoji lies outside the basic plane and takes two UTF-16 units in a QString. The
        // quotes, line break and backslash need escaping in JSON, and fromUtf8 is needed because
        // the literal is a byte string.
        QTest::newRow("content beyond ASCII, quotes and breaks")
            << with(messages.at(1).toObject(), "content",
                    QString::fromUtf8("<p>caf\u00e9 \u65e5\u672c \U0001F600 \"q\"\n\\</p>"));
    }

    void messageWrittenAndReadBack() {
        QFETCH(QJsonObject, message);
        const auto dto = readJson<MessageDto>(text(message));
        QCOMPARE(dto.content.toString(), message.value("content").toString());
        const QJsonObject written = dto.toJson();
        // The number of keys is the same for each row, including those without flags or a channel
        // id, so an absent value does not remove its key from the written object.
        QCOMPARE(written.size(), 14);
        // Whatever is written for an absent value must be read as absent again, or the two DTOs
        // would differ.
        const auto back = readJson<MessageDto>(text(written));
        QCOMPARE(back, dto);
        QCOMPARE(back.toEntity(), dto.toEntity());
        // Compared separately, so that the sender's name is covered whatever the equality of the
        // entity includes.
        QCOMPARE(back.toEntity().senderFullName, dto.senderFullName);
    }

    void person() {
        // With both keys present id wins: the result is 4, not 9. The missing name stays empty in
        // the DTO and becomes an empty text in the entity.
        const auto byId = readJson<RecipientDto>(R"({"id": 4, "user_id": 9, "email": "a@b"})");
        QCOMPARE(byId, (RecipientDto{"a@b", 4, std::nullopt}));
        QCOMPARE(byId.toEntity().fullName, QString());
        const auto byUserId =
            readJson<RecipientDto>(R"({"user_id": 9, "email": "a@b", "full_name": "A"})");
        QCOMPARE(byUserId, (RecipientDto{"a@b", 9, "A"}));
        // With neither id nor user_id the person is still accepted and gets -1 as its id, while a
        // missing email is an error.
        QCOMPARE(readJson<RecipientDto>(R"({"email": "a@b"})").userId, -1);
        // The id is written as userId, which is neither of the two keys read above, and the name
        // keeps the server's spelling full_name.
        QCOMPARE(byUserId.toJson(),
                 (QJsonObject{{"email", "a@b"}, {"userId", 9}, {"full_name", "A"}}));
    }

    // For an edit, msg and result may be missing or null and then become "" and "success". The
    // leniency ends there: a msg of the wrong kind fails, as a row of strictReads shows.
    void editAnswerIsLenient_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << "success";
        QTest::newRow("nulls") << QByteArray(R"({"msg": null, "result": null})") << ""
                               << "success";
        // The extra list of uploads is ignored. The qint64 cast is needed because the literal does
        // not fit an int, and if its own type is long the choice of QJsonValue constructor would
        // be ambiguous.
        QTest::newRow("documented, detached uploads")
            << text({{"result", "success"},
                     {"msg", ""},
                     {"detached_uploads",
                      QJsonArray{
                          QJsonObject{{"id", 3},
                                      {"name", "1253601-1.jpg"},
                                      {"path_id", "2/5d/BD5NRptFxPDKY3RUKwhhup8r/1253601-1.jpg"},
                                      {"size", 1339060},
                                      {"create_time", qint64(1687984706000)},
                                      {"messages", QJsonArray{}}}}}})
            << ""
            << "success";
        // A result that is present is taken as it stands, with no check against known values.
        QTest::newRow("error kept")
            << QByteArray(R"({"msg": "Nothing to change", "result": "x"})") << "Nothing to change"
            << "x";
    }

    void editAnswerIsLenient() {
        QFETCH(QByteArray, json);
        QFETCH(QString, msg);
        QFETCH(QString, result);
        const auto dto = readJson<UpdateMessageResponseDto>(json);
        QCOMPARE(dto.msg, msg);
        QCOMPARE(dto.result, result);
        // The entity is checked for msg; result is looked at on the DTO.
        QCOMPARE(dto.toEntity().msg, msg);
    }

    void answersToEntities() {
        const auto single =
            readJson<SingleMessageResponseDto>(text(fixture("single_message.json")));
        const SingleMessageResponseEntity entity = single.toEntity();
        QCOMPARE(entity.msg, QString());
        // The content arrives as Markdown source here and is passed on without being rendered.
        QCOMPARE(entity.message.content.toString(), QStringLiteral("**Don't** forget your towel!"));
        QCOMPARE(entity.message.displayTitle(), QStringLiteral("King Hamlet"));

        // The adjacent raw strings form one JSON text. Keys the DTO has no use for, such as the
        // list of ignored channels, do not disturb the read.
        const auto narrow = readJson<UpdateMessagesFlagsNarrowResponseDto>(
            R"({"result": "success", "msg": "m", "processed_count": 11, "updated_count": 8,)"
            R"("first_processed_id": 35, "last_processed_id": 55.7, "found_oldest": false,)"
            R"("found_newest": true, "ignored_because_not_subscribed_channels": [12, 13, 9]})");
        QCOMPARE(narrow.firstProcessed, 35);
        // The entity keeps the msg, the last processed id and whether the newest message was
        // reached. 55.7 becomes 55, as fractions are cut off and not rounded.
        QCOMPARE(narrow.toEntity(), (UpdateMessagesFlagsNarrowResponseEntity{{"m"}, 55, true}));

        const auto upload = readJson<UploadFileResponseDto>(
            R"({"msg": "", "result": "success", "uri": "/user_uploads/1/4e/a/zulip.txt",)"
            R"("url": "/user_uploads/1/4e/a/zulip.txt", "filename": "zulip.txt"})");
        // The answer gives the path under both uri and url, and the entity keeps one path beside
        // the file name.
        QCOMPARE(upload.toEntity(),
                 (UploadFileResponseEntity{{""}, "/user_uploads/1/4e/a/zulip.txt", "zulip.txt"}));
    }

    void strictReads_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        const Reader message = &read<MessageDto>;
        const QJsonObject base = channelMessage();
        // Turns the changed object into bytes and adds the row in column order. The key is the
        // full path expected in the error; actual is the kind found, "missing", or the quoted text
        // of an unknown enum value.
        const auto row = [&](const char* name, Reader reader, const QJsonObject& json,
                             const QString& key, const QString& actual) {
            QTest::newRow(name) << reader << text(json) << key << actual;
        };

        row("message id missing", message, with(base, "id", kMissing), "id", "missing");
        row("message id as text", message, with(base, "id", "21"), "id", "string");
        row("is_me_message null", message, with(base, "is_me_message", QJsonValue()),
            "is_me_message", "null");
        // The avatar may be absent, as it is in the documented channel message, but a value of the
        // wrong kind is not treated as absent.
        row("avatar_url a number", message, with(base, "avatar_url", 5), "avatar_url", "number");
        row("content missing", message, with(base, "content", kMissing), "content", "missing");
        row("sender_id as text", message, with(base, "sender_id", "4"), "sender_id", "string");
        row("sender_full_name missing", message, with(base, "sender_full_name", kMissing),
            "sender_full_name", "missing");
        // The key accepts a text for a channel or an array for persons; a number fits neither.
        row("display_recipient a number", message, with(base, "display_recipient", 5),
            "display_recipient", "number");
        row("display_recipient missing", message, with(base, "display_recipient", kMissing),
            "display_recipient", "missing");
        row("person without email", message, withPerson("email", kMissing),
            "display_recipient[0].email", "missing");
        // An id of the wrong kind is an error at once. The fallback to user_id applies when id is
        // absent and does not hide a bad one.
        row("person id as text", message, withPerson("id", "4"), "display_recipient[0].id",
            "string");
        row("type direct", message, with(base, "type", "direct"), "type", "\"direct\"");
        row("type missing", message, with(base, "type", kMissing), "type", "missing");
        row("flag a number", message, with(base, "flags", QJsonArray{"read", 1}), "flags[1]",
            "number");
        row("stream_id as text", message, with(base, "stream_id", "5"), "stream_id", "string");
        row("subject missing", message, with(base, "subject", kMissing), "subject", "missing");
        row("timestamp as text", message, with(base, "timestamp", "1527939746"), "timestamp",
            "string");
        // Missing reactions are an error and are not read as an empty list, unlike missing flags,
        // which are allowed.
        row("reactions missing", message, with(base, "reactions", kMissing), "reactions",
            "missing");
        row("recipient_id missing", message, with(base, "recipient_id", kMissing), "recipient_id",
            "missing");

        row("reaction emoji_name missing", message, withReaction("emoji_name", kMissing),
            "reactions[0].emoji_name", "missing");
        // A code made of digits must still be sent as a text; the number 1 is refused.
        row("reaction emoji_code a number", message, withReaction("emoji_code", 1),
            "reactions[0].emoji_code", "number");
        row("reaction type unknown", message, withReaction("reaction_type", "custom_emoji"),
            "reactions[0].reaction_type", "\"custom_emoji\"");
        row("reaction type missing", message, withReaction("reaction_type", kMissing),
            "reactions[0].reaction_type", "missing");
        row("reaction user_id missing", message, withReaction("user_id", kMissing),
            "reactions[0].user_id", "missing");
        row("reaction user_id as text", message, withReaction("user_id", "5"),
            "reactions[0].user_id", "string");

        const Reader page = &read<MessagesResponseDto>;
        const QJsonObject pageBase = fixture("messages_page.json");
        QJsonArray messages = pageBase.value("messages").toArray();
        // Replaces the second message of the page, so the error from within the message gets the
        // prefix "messages[1].".
        messages.replace(1, with(base, "type", "direct"));
        row("one bad message fails the page", page, with(pageBase, "messages", messages),
            "messages[1].type", "\"direct\"");
        // Starts from base again and overwrites the same place, so the type change of the row
        // before is gone and the missing reactions are the one fault.
        messages.replace(1, with(base, "reactions", kMissing));
        row("message without reactions fails the page", page, with(pageBase, "messages", messages),
            "messages[1].reactions", "missing");
        // The flag may be missing altogether, but the text "true" is not converted to a boolean.
        row("page found_newest as text", page, with(pageBase, "found_newest", "true"),
            "found_newest", "string");
        row("page anchor as text", page, with(pageBase, "anchor", "21"), "anchor", "string");
        row("page messages missing", page, with(pageBase, "messages", kMissing), "messages",
            "missing");
        row("page result missing", page, with(pageBase, "result", kMissing), "result", "missing");

        const Reader single = &read<SingleMessageResponseDto>;
        const QJsonObject singleBase = fixture("single_message.json");
        row("single without message", single, with(singleBase, "message", kMissing), "message",
            "missing");
        row("single message without reactions", single,
            withMessage(singleBase, "reactions", kMissing), "message.reactions", "missing");
        row("single msg missing", single, with(singleBase, "msg", kMissing), "msg", "missing");

        // The edit answer appears here for wrong kinds alone, since missing keys are allowed for
        // it.
        row("edit msg a number", &read<UpdateMessageResponseDto>, {{"msg", 1}}, "msg", "number");
        // The smallest successful answer. Deleting and reacting require both keys, so dropping one
        // or setting it to null is an error, in contrast to the edit answer.
        const QJsonObject success{{"result", "success"}, {"msg", ""}};
        row("delete msg missing", &read<DeleteMessageResponseDto>, with(success, "msg", kMissing),
            "msg", "missing");
        row("delete result null", &read<DeleteMessageResponseDto>,
            with(success, "result", QJsonValue()), "result", "null");
        row("reaction answer result missing", &read<EmojiReactionResponseDto>,
            with(success, "result", kMissing), "result", "missing");

        const Reader narrow = &read<UpdateMessagesFlagsNarrowResponseDto>;
        // Built from the inside out: the calls add the two ids and the two range flags to the
        // minimal answer one after the other.
        const QJsonObject narrowBase =
            with(with(with(with(success, "first_processed_id", 35), "last_processed_id", 55),
                      "found_oldest", false),
                 "found_newest", true);
        row("narrow first_processed_id as text", narrow,
            with(narrowBase, "first_processed_id", "35"), "first_processed_id", "string");
        // The key has to be present, but its value may be null: the batch test below reads null as
        // an empty range.
        row("narrow last_processed_id missing", narrow,
            with(narrowBase, "last_processed_id", kMissing), "last_processed_id", "missing");
        // Required in the answer although the entity does not carry it on.
        row("narrow found_oldest missing", narrow, with(narrowBase, "found_oldest", kMissing),
            "found_oldest", "missing");
        row("narrow found_newest as number", narrow, with(narrowBase, "found_newest", 1),
            "found_newest", "number");

        const Reader upload = &read<UploadFileResponseDto>;
        const QJsonObject uploadBase = with(
            with(with(success, "uri", "/user_uploads/1/a.txt"), "url", "/user_uploads/1/a.txt"),
            "filename", "a.txt");
        // Servers before url was added sent only uri.
        row("upload with uri only", upload, with(uploadBase, "url", kMissing), "url", "missing");
        // Both uri and url are checked: a valid url does not excuse a uri of the wrong kind.
        row("upload uri a number", upload, with(uploadBase, "uri", 5), "uri", "number");
        row("upload filename missing", upload, with(uploadBase, "filename", kMissing), "filename",
            "missing");

        const Reader readers = &read<MessageReadersResponse>;
        const QJsonObject readersBase = with(success, "user_ids", QJsonArray{3, 7, 9});
        row("readers user_ids missing", readers, with(readersBase, "user_ids", kMissing),
            "user_ids", "missing");
        // The ids are checked one by one; 3 passes and "7" fails at index 1.
        row("readers id as text", readers, with(readersBase, "user_ids", QJsonArray{3, "7"}),
            "user_ids[1]", "string");
        row("readers msg missing", readers, with(readersBase, "msg", kMissing), "msg", "missing");
    }

    // Batches of read marks go on from the last processed id until the newest message is
    // reached; a batch over an empty range (nothing left unread) ends them too.
    void batchReadMarkSaysWhereTheNextBatchStarts_data() {
        // The ids are columns of QJsonValue so that a row can hold null, the server's answer for
        // an empty range, as well as a number.
        QTest::addColumn<QJsonValue>("first");
        QTest::addColumn<QJsonValue>("last");
        QTest::addColumn<bool>("foundNewest");
        QTest::addColumn<std::optional<qint64>>("next");
        // The next batch is anchored at 55, the last processed id itself, not at the id after it.
        QTest::newRow("more after this batch")
            << QJsonValue(35) << QJsonValue(55) << false << std::optional<qint64>(55);
        QTest::newRow("newest reached")
            << QJsonValue(35) << QJsonValue(55) << true << std::optional<qint64>();
        QTest::newRow("empty range, newest reached")
            << QJsonValue() << QJsonValue() << true << std::optional<qint64>();
        // Without a last id there is no place to continue from, so the result is empty even though
        // the newest message was not reported. A loop driven by it therefore ends.
        QTest::newRow("empty range, newest not reported")
            << QJsonValue() << QJsonValue() << false << std::optional<qint64>();
    }

    void batchReadMarkSaysWhereTheNextBatchStarts() {
        QFETCH(QJsonValue, first);
        QFETCH(QJsonValue, last);
        QFETCH(bool, foundNewest);
        QFETCH(std::optional<qint64>, next);
        // The counts stay 0 in each row, also where ids were processed, so the outcome has to come
        // from the ids and found_newest.
        const QJsonObject answer{{"result", "success"},         {"msg", ""},
                                 {"processed_count", 0},        {"updated_count", 0},
                                 {"first_processed_id", first}, {"last_processed_id", last},
                                 {"found_oldest", true},        {"found_newest", foundNewest}};
        const auto entity = readJson<UpdateMessagesFlagsNarrowResponseDto>(text(answer)).toEntity();
        // The last id is kept even when the newest message was reached, where the next anchor is
        // empty. 55 can be fixed here because it is the one id used in the rows.
        QCOMPARE(entity.lastProcessed, last.isNull() ? std::nullopt : std::optional<qint64>(55));
        QCOMPARE(entity.nextAnchorId(), next);
    }

    void strictReads() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The call is deferred by the lambda so that the exception arises inside the check, which
        // compares its key and the kind found with the row.
        verifyJsonError([&] { reader(json); }, key, actual);
    }
};

CORVALUND_TEST(MessageRecordsTest)
#include "message_records_test.moc"
