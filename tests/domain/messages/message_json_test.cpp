/*
 * Checks how a message is written to JSON and read back, and how strict the reader is about each
 * key. Two builders give a channel message with every key filled and a direct one with the
 * optional values absent. The round trip sends such messages through both directions, and the
 * written shape is then checked by itself, since a matching mistake in writer and reader would
 * cancel out. For the reader alone, one key of a valid message is replaced at a time, and the
 * result is either a short text to compare or an error naming the key.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "domain/messages/entities/message_entity.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
// Sets all the fields, with one reaction of each type. The content holds quotes, tags and
// characters outside ASCII, so escaping and encoding are part of the round trip.
MessageEntity channelMessage() {
    MessageEntity message;
    message.id = 21;
    message.isMeAction = true;
    message.avatarUrl = QStringLiteral("/avatar/4.png");
    message.content =
        QStringLiteral("<p>Wait, is this \"from\" the <b>frontend</b>? \u00e9\u4e2d</p>");
    message.senderId = 4;
    message.senderFullName = QStringLiteral("King Hamlet");
    message.displayRecipient = StreamDisplayRecipient{QStringLiteral("Verona")};
    message.flags = QStringList{QStringLiteral("read"), QStringLiteral("mentioned")};
    message.type = MessageType::stream;
    message.streamId = 5;
    message.subject = QStringLiteral("Verona3");
    message.timestamp = 1527939746;
    message.reactions = {{"octopus", "1f419", ReactionType::unicode, 5},
                         {"green_tick", "81", ReactionType::realm, 4},
                         {"zulip", "zulip", ReactionType::zulip, 8}};
    message.recipientKey = 20;
    return message;
}

// Leaves avatar, stream id, flags and reactions unset, which covers the absent side of each
// optional value.
MessageEntity directMessage() {
    MessageEntity message;
    message.id = 16;
    message.content = QStringLiteral("hi");
    message.senderId = 4;
    message.senderFullName = QStringLiteral("King Hamlet");
    message.displayRecipient = DirectMessageRecipients{
        {{4, "hamlet@zulip.com", "King Hamlet"}, {5, "iago@zulip.com", "Iago"}}};
    message.type = MessageType::private_;
    message.subject = QString();
    message.timestamp = 1527921326;
    message.recipientKey = 27;
    return message;
}

using Summary = QString (*)(const MessageEntity&);

// Missing texts still leave their separators, so a recipient with only the id 8 gives "8" followed
// by two spaces. The message must have at least one direct recipient, because the first one is
// taken without a check.
QString firstRecipient(const MessageEntity& message) {
    const RecipientEntity& person = message.displayRecipient.recipients().at(0);
    return QStringLiteral("%1 %2 %3").arg(person.userId).arg(person.email, person.fullName);
}

// Leaves out the reaction code, which the tables do not vary. A message without reactions gives an
// empty text.
QString reactionsText(const MessageEntity& message) {
    QStringList parts;
    for (const auto& reaction : message.reactions) {
        parts << QStringLiteral("%1 %2 %3")
                     .arg(reaction.name, memberName(reaction.reactionType))
                     .arg(reaction.userId);
    }
    return parts.join(';');
}

QString typeText(const MessageEntity& message) {
    return memberName(message.type);
}

// The word "none" keeps an absent list apart from an empty one, which would give an empty text.
QString flagsText(const MessageEntity& message) {
    return message.flags ? message.flags->join(' ') : QStringLiteral("none");
}

QByteArray text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The written form of a message with one key replaced (or removed, for an undefined value).
QByteArray withKey(const QString& key, const QJsonValue& value) {
    // Everything but the given key comes from a valid message, so a changed result or an error can
    // be traced to that key.
    QJsonObject json = channelMessage().toJson();
    if (value.isUndefined()) {
        json.remove(key);
    } else {
        json.insert(key, value);
    }
    return text(json);
}
}  // namespace

class MessageJsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<MessageEntity>("message");
        QTest::newRow("channel, flags, three reaction types") << channelMessage();
        QTest::newRow("direct, no flags, no reactions") << directMessage();
        MessageEntity emptyFlags = directMessage();
        emptyFlags.flags = QStringList();
        QTest::newRow("empty flags") << emptyFlags;
        MessageEntity nothingOptional = channelMessage();
        nothingOptional.avatarUrl.reset();
        nothingOptional.streamId.reset();
        QTest::newRow("no avatar, no stream id") << nothingOptional;
        // As a double this id would be rounded to 9007199254740992, so the row fails if writing or
        // reading passes the id through floating point.
        MessageEntity huge = channelMessage();
        huge.id = 9007199254740993;  // beyond a double's exact integers
        QTest::newRow("large id") << huge;
    }

    void roundTrip() {
        QFETCH(MessageEntity, message);
        const MessageEntity back = readJson<MessageEntity>(text(message.toJson()));
        QCOMPARE(back, message);
        // Needs its own check, because two messages that differ only in the sender's name compare
        // as equal.
        QCOMPARE(back.senderFullName, message.senderFullName);
        QCOMPARE(back.reactions, message.reactions);
        QCOMPARE(back.flags.has_value(), message.flags.has_value());
    }

    void writtenShape() {
        const QJsonObject channel = channelMessage().toJson();
        // One key for each of the fourteen fields set by the builder. A new field in the JSON
        // means a new number here.
        QCOMPARE(channel.keys().size(), 14);
        QCOMPARE(channel.value("display_recipient"), QJsonValue("Verona"));
        QCOMPARE(channel.value("type"), QJsonValue("stream"));
        // The written names of reaction types differ from the names of the enum members: the third
        // type becomes "zulip_extra_emoji".
        QCOMPARE(channel.value("reactions").toArray().at(2).toObject().value("reaction_type"),
                 QJsonValue("zulip_extra_emoji"));
        const QJsonObject direct = directMessage().toJson();
        // Absent values are written as null and not left out. QJsonObject gives undefined for a
        // missing key, and isNull is false for that, so these checks also prove that the keys
        // exist.
        QVERIFY(direct.value("flags").isNull());
        QVERIFY(direct.value("stream_id").isNull());
        QVERIFY(direct.value("avatar_url").isNull());
        QCOMPARE(direct.value("type"), QJsonValue("private"));
        const QJsonObject iago = direct.value("display_recipient").toArray().at(1).toObject();
        // The whole object is compared, so an extra key would fail too. The id is written as
        // "userId", although the reader also takes it from "id" or "user_id". The outer
        // parentheses keep the commas of the initialiser from splitting the macro's arguments.
        QCOMPARE(iago,
                 (QJsonObject{{"email", "iago@zulip.com"}, {"userId", 5}, {"full_name", "Iago"}}));
    }

    // The recipient objects, reactions, type and flags of this JSON are read leniently.
    void lenientReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Summary>("summary");
        QTest::addColumn<QString>("expected");
        const auto people = [](const QJsonObject& recipient) {
            return withKey("display_recipient", QJsonArray{recipient});
        };
        QTest::newRow("recipient by user_id")
            << people({{"user_id", 7}, {"email", "a@b"}, {"full_name", "A"}}) << &firstRecipient
            << "7 a@b A";
        // The fraction is cut off and not rounded, so 8.9 gives 8. The missing address and name
        // become empty texts.
        QTest::newRow("recipient by userId")
            << people({{"userId", 8.9}}) << &firstRecipient << "8  ";
        // Three spellings of the id are accepted. When they disagree, "id" is the one that counts,
        // so the result is 1.
        QTest::newRow("id wins over user_id")
            << people({{"id", 1}, {"user_id", 2}, {"userId", 3}}) << &firstRecipient << "1  ";
        // A recipient without any id is kept and gets -1, so code that uses recipient ids must
        // expect that value.
        QTest::newRow("recipient without id")
            << people({{"email", "x@y"}}) << &firstRecipient << "-1 x@y ";
        QTest::newRow("null name")
            << people({{"id", 3}, {"full_name", QJsonValue()}}) << &firstRecipient << "3  ";

        // Adds the name and code, so that the rows need to list only the keys that are read
        // leniently. A reaction without a code would be an error.
        const auto oneReaction = [](QJsonObject reaction) {
            reaction.insert("emoji_name", "smile");
            reaction.insert("emoji_code", "1f642");
            return withKey("reactions", QJsonArray{reaction});
        };
        // An unknown type name, or a value that is not even text, falls back to the unicode type,
        // and the reaction itself is kept.
        QTest::newRow("unknown reaction type")
            << oneReaction({{"reaction_type", "custom_emoji"}, {"user_id", 3}}) << &reactionsText
            << "smile unicode 3";
        QTest::newRow("reaction type of another JSON type, userId")
            << oneReaction({{"reaction_type", 1}, {"userId", 4}}) << &reactionsText
            << "smile unicode 4";
        QTest::newRow("reaction without user") << oneReaction({{"reaction_type", "realm_emoji"}})
                                               << &reactionsText << "smile realm -1";
        // A missing key and an explicit null both give an empty list of reactions.
        QTest::newRow("reactions absent")
            << withKey("reactions", QJsonValue::Undefined) << &reactionsText << "";
        QTest::newRow("reactions null")
            << withKey("reactions", QJsonValue()) << &reactionsText << "";

        QTest::newRow("type private") << withKey("type", "private") << &typeText << "private";
        // Only the exact text "private" makes a direct message. Anything else, "direct" and
        // "Private" included, is read as a channel message without an error.
        QTest::newRow("type direct") << withKey("type", "direct") << &typeText << "stream";
        QTest::newRow("type Private") << withKey("type", "Private") << &typeText << "stream";

        // Each element is turned into text, whatever its JSON type, so null becomes the flag
        // "null" and no element is dropped.
        QTest::newRow("flags of any type")
            << withKey("flags", QJsonArray{"read", 5, true, QJsonValue(), 1.5}) << &flagsText
            << "read 5 true null 1.5";
        QTest::newRow("flags absent")
            << withKey("flags", QJsonValue::Undefined) << &flagsText << "none";
        QTest::newRow("flags null") << withKey("flags", QJsonValue()) << &flagsText << "none";
    }

    void lenientReads() {
        QFETCH(QByteArray, json);
        QFETCH(Summary, summary);
        QFETCH(QString, expected);
        // Each row brings the function that picks out the part of the message it cares about, so
        // one method serves recipients, reactions, types and flags alike.
        QCOMPARE(summary(readJson<MessageEntity>(json)), expected);
    }

    // The second column is the place of the fault as the error reports it, with array indexes and
    // nested keys, as in "reactions[0].emoji_code". The third is the JSON type found there, or
    // "missing" when there is no value.
    void strictReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        QTest::newRow("id missing") << withKey("id", QJsonValue::Undefined) << "id"
                                    << "missing";
        QTest::newRow("id as text") << withKey("id", "21") << "id"
                                    << "string";
        // Numbers are not converted to booleans, so 0 is an error and does not pass for false.
        QTest::newRow("is_me_message as number") << withKey("is_me_message", 0) << "is_me_message"
                                                 << "number";
        QTest::newRow("content null") << withKey("content", QJsonValue()) << "content"
                                      << "null";
        QTest::newRow("sender_full_name missing")
            << withKey("sender_full_name", QJsonValue::Undefined) << "sender_full_name"
            << "missing";
        // The recipients must be a text, for a channel, or an array, for people. Other types are
        // refused, and an array is checked element by element.
        QTest::newRow("display_recipient number")
            << withKey("display_recipient", 5) << "display_recipient"
            << "number";
        QTest::newRow("display_recipient object")
            << withKey("display_recipient", QJsonObject{}) << "display_recipient"
            << "object";
        QTest::newRow("recipient not an object")
            << withKey("display_recipient", QJsonArray{5}) << "display_recipient[0]"
            << "number";
        // An unknown type is tolerated but a missing one is not, so the fallback to a channel
        // message applies only when the key is present.
        QTest::newRow("type missing") << withKey("type", QJsonValue::Undefined) << "type"
                                      << "missing";
        // The leniency about flags covers the elements only. The value itself must be an array,
        // null or absent.
        QTest::newRow("flags an object") << withKey("flags", QJsonObject{}) << "flags"
                                         << "object";
        // The stream id may be null, but a value of the wrong type is still an error and is not
        // treated as absent.
        QTest::newRow("stream_id as text") << withKey("stream_id", "5") << "stream_id"
                                           << "string";
        QTest::newRow("timestamp missing")
            << withKey("timestamp", QJsonValue::Undefined) << "timestamp"
            << "missing";
        // The type and user are missing here as well, but those have defaults, so the error names
        // the code.
        QTest::newRow("reaction without emoji_code")
            << withKey("reactions", QJsonArray{QJsonObject{{"emoji_name", "a"}}})
            << "reactions[0].emoji_code"
            << "missing";
        QTest::newRow("recipient_id missing")
            << withKey("recipient_id", QJsonValue::Undefined) << "recipient_id"
            << "missing";
    }

    void strictReads() {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The read is passed as a callable because it is expected to throw, so it must run inside
        // the helper and not before the call.
        verifyJsonError([&] { readJson<MessageEntity>(json); }, key, actual);
    }
};

CORVALUND_TEST(MessageJsonTest)
#include "message_json_test.moc"
