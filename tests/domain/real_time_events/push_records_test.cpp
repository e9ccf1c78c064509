/*
 * Checks how two push records are read from JSON: the data map of a push and the payload of a
 * tapped notification. A table row pairs a reader with its input and one expected line; describe
 * prints the record read, and a JsonFormatError becomes an "error at" line, so successes and
 * failures meet in the same comparison. The rows set the two apart: the data map fails on missing
 * required keys and on ids it cannot read, while the tap payload falls back to none, -1 or
 * unknown. A second test writes a tap payload to text and reads it back.
 */
#include <QJsonDocument>
#include <QTest>

#include "data/real_time_events/dto/push_data_dto.h"
#include "domain/real_time_events/entities/push_notification_tap_payload_entity.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
QString opt(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}
// A present text gets quotes, so an absent value (none) cannot be mistaken for the text "none"
// (printed as "none" in quotes).
QString opt(const std::optional<QString>& value) {
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("none");
}

// Each record as one line, so a table row states every field it expects.
QString describe(const PushDataDto& d) {
    // Each arg call fills the lowest markers still open, so the calls must follow the numbering.
    // The call with two texts fills %6 and %7 together.
    return QStringLiteral(
               "user=%1 kind=%2 sender=%3/%4 message=%5 realm=%6 content=\"%7\" "
               "stream=%8 topic=%9")
        .arg(d.userId)
        .arg(memberName(d.kind))
        .arg(d.senderId)
        .arg(d.senderFullName)
        .arg(d.messageId)
        .arg(opt(d.realmUrl), d.content)
        .arg(d.streamId)
        .arg(opt(d.topic));
}

QString describe(const PushNotificationTapPayloadEntity& p) {
    // The organization takes %1, the seven texts of the next call take %2 to %8, and the user
    // takes %9. A field added in the middle shifts all markers after it.
    return QStringLiteral(
               "org=%1 kind=%2 message=%3 content=%4 sender=%5/%6 stream=%7 topic=%8 "
               "user=%9")
        .arg(p.organizationId)
        .arg(memberName(p.kind), opt(p.messageId), opt(p.content), opt(p.senderId),
             opt(p.senderFullName), opt(p.streamId), opt(p.topic))
        .arg(p.userId);
}

using Reader = QString (*)(const QByteArray&);

// Both readers share one signature, so a single table column can hold either of them.
QString readData(const QByteArray& json) {
    return describe(readJson<PushDataDto>(json));
}
QString readTap(const QByteArray& json) {
    return describe(readJson<PushNotificationTapPayloadEntity>(json));
}

// A complete data map; rows replace or drop keys of it.
QByteArray dataMap(const QByteArray& changes = {}) {
    // Kept without braces so that more keys can be appended. The time is here because the reader
    // demands it, though describe does not print it.
    QByteArray base =
        R"("sender_full_name": "Ann Lee", "corvalund_message_id": "501", "sender_id": "7",)"
        R"("time": "1700000000")";
    // The comma is added only when there are changes, as a trailing one would not be valid JSON.
    return "{" + base + (changes.isEmpty() ? QByteArray() : ", " + changes) + "}";
}
// What dataMap() reads as with no changes. Rows replace one part of it, so each expectation shows
// only what its own key does.
const QString dataDefaults = QStringLiteral(
    "user=-1 kind=unknown sender=7/Ann Lee message=501 realm=none content=\"\" stream=-1 "
    "topic=none");
}  // namespace

// Lets Reader be a column type. The macro has to stand at global scope, so it follows the end of
// the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class PushRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readers_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        // The record read, or for a failure "error at <key>: <what was found>".
        QTest::addColumn<QString>("expected");
        const Reader data = &readData;
        const Reader tap = &readTap;

        QTest::newRow("data: required keys only") << data << dataMap() << dataDefaults;
        // Ids arrive as texts and are read as integers: "12" gives stream=12.
        QTest::newRow("data: every key")
            << data
            << dataMap(R"("user_id": "3", "kind": "stream_chat_message", "realm_url": )"
                       R"("https://a.example.com", "content": "Hi", "stream_id": "12",)"
                       R"("topic": "lunch", "stream": "general")")
            << QStringLiteral(
                   "user=3 kind=streamChatMessage sender=7/Ann Lee message=501 "
                   "realm=\"https://a.example.com\" content=\"Hi\" stream=12 "
                   "topic=\"lunch\"");
        // The misspelling is part of the input format: the reader accepts this key too.
        QTest::newRow("data: misspelt stream key")
            << data << dataMap(R"("steram_id": "12")")
            << QString(dataDefaults).replace("stream=-1", "stream=12");
        // Null counts as absent, so the value comes from the other key.
        QTest::newRow("data: null stream id falls back to the misspelt key")
            << data << dataMap(R"("stream_id": null, "steram_id": "13")")
            << QString(dataDefaults).replace("stream=-1", "stream=13");
        // With both keys present, 14 is taken and 13 is ignored.
        QTest::newRow("data: right spelling wins")
            << data << dataMap(R"("stream_id": "14", "steram_id": "13")")
            << QString(dataDefaults).replace("stream=-1", "stream=14");
        // A number is accepted for content and turned into the text "42", unlike for stream below,
        // where a number is an error.
        QTest::newRow("data: content in its text form")
            << data << dataMap(R"("content": 42)")
            << QString(dataDefaults).replace("content=\"\"", "content=\"42\"");
        // Spaces around the name and its case do not matter: " DM_Message " is read as dm_message.
        QTest::newRow("data: kind in capitals")
            << data << dataMap(R"("kind": " DM_Message ")")
            << QString(dataDefaults).replace("kind=unknown", "kind=privateMessage");
        QTest::newRow("data: without time")
            << data
            << QByteArray(R"({"sender_full_name": "A", "corvalund_message_id": "1",)"
                          R"( "sender_id": "7"})")
            << QStringLiteral("error at time: missing");
        // The replacement stays inside the quotes, so the value is still a text, and the error
        // quotes it.
        QTest::newRow("data: time not a number")
            << data << QByteArray(dataMap()).replace("1700000000", "soon")
            << QStringLiteral("error at time: \"soon\"");
        // Dropping the quotes turns "501" into a number. The error then names only the type found,
        // not the value.
        QTest::newRow("data: message id as a JSON number")
            << data << QByteArray(dataMap()).replace("\"501\"", "501")
            << QStringLiteral("error at corvalund_message_id: number");
        // The comma goes with the key, so the remaining text is still valid JSON and the failure
        // is about the missing key.
        QTest::newRow("data: without sender name")
            << data << QByteArray(dataMap()).replace("\"sender_full_name\": \"Ann Lee\",", "")
            << QStringLiteral("error at sender_full_name: missing");
        // A fraction is refused here, while the tap payload below cuts 42.9 to 42.
        QTest::newRow("data: sender id not an integer")
            << data << QByteArray(dataMap()).replace("\"7\"", "\"7.5\"")
            << QStringLiteral("error at sender_id: \"7.5\"");
        // This key is type-checked although describe does not print it.
        QTest::newRow("data: stream not text")
            << data << dataMap(R"("stream": 5)") << QStringLiteral("error at stream: number");
        QTest::newRow("data: user id not an integer")
            << data << dataMap(R"("user_id": "me")") << QStringLiteral("error at user_id: \"me\"");
        // The fault is the whole value and not one key, so the key is empty and nothing stands
        // between "at" and the colon.
        QTest::newRow("data: not an object")
            << data << QByteArray("[]") << QStringLiteral("error at : array");

        // No key is required: absent organization and user ids become -1, the optional fields
        // none.
        QTest::newRow("tap: empty object")
            << tap << QByteArray("{}")
            << QStringLiteral(
                   "org=-1 kind=unknown message=none content=none sender=none/none "
                   "stream=none topic=none user=-1");
        QTest::newRow("tap: every key")
            << tap
            << QByteArray(R"({"organizationId": 2, "kind": "stream_chat_message", )"
                          R"("messageId": 501, "content": "Hi", "senderId": 7, )"
                          R"("senderFullName": "Ann Lee", "streamId": 12, "topic": "lunch", )"
                          R"("userId": 3})")
            << QStringLiteral(
                   "org=2 kind=streamChatMessage message=501 content=\"Hi\" "
                   "sender=7/\"Ann Lee\" stream=12 topic=\"lunch\" user=3");
        // Each value is usable or dropped on its own: the text "2" gives 2, 42.9 is cut to 42,
        // blank texts become none, "4x2" and true are no ids, the number 17 becomes a text, and a
        // null user id gives -1.
        QTest::newRow("tap: lenient values")
            << tap
            << QByteArray(R"({"organizationId": "2", "kind": "  DM_MESSAGE ", )"
                          R"("messageId": 42.9, "content": "   ", "senderId": "4x2", )"
                          R"("senderFullName": 17, "streamId": true, "topic": "   ", )"
                          R"("userId": null})")
            << QStringLiteral(
                   "org=2 kind=privateMessage message=42 content=none "
                   "sender=none/\"17\" stream=none topic=none user=-1");
        // "channel" is not a wire name of a kind, so it reads as unknown. Cutting goes toward
        // zero: -9.7 gives -9, not -10.
        QTest::newRow("tap: ids as texts, unknown kind")
            << tap
            << QByteArray(
                   R"({"organizationId": "x", "kind": "channel", "messageId": "42", "userId": -9.7})")
            << QStringLiteral(
                   "org=-1 kind=unknown message=42 content=none sender=none/none "
                   "stream=none topic=none user=-9");
        // The first number is 2^64 - 1, above the signed limit 9223372036854775807. Such ids are
        // dropped, not wrapped or clamped.
        QTest::newRow("tap: ids beyond 64 bits read as none")
            << tap << QByteArray(R"({"messageId": 18446744073709551615, "senderId": 1e300})")
            << QStringLiteral(
                   "org=-1 kind=unknown message=none content=none sender=none/none "
                   "stream=none topic=none user=-1");
        // Leniency covers the values inside the object only; anything but an object is still an
        // error.
        QTest::newRow("tap: not an object")
            << tap << QByteArray("\"text\"") << QStringLiteral("error at : string");
    }

    void readers() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString actual;
        // Only JsonFormatError is turned into text, so an exception of another type cannot match
        // an expected error line.
        try {
            actual = reader(json);
        } catch (const JsonFormatError& error) {
            actual = QStringLiteral("error at %1: %2").arg(error.key(), error.actual());
        }
        QCOMPARE(actual, expected);
    }

    // What is written reads back the same, with every kind's wire name.
    void tapPayloadRoundTrip_data() {
        // The kind travels as an int, a type Qt already knows, and the test casts it back.
        QTest::addColumn<int>("kind");
        QTest::newRow("direct") << int(PushMessageKind::privateMessage);
        QTest::newRow("channel") << int(PushMessageKind::streamChatMessage);
        QTest::newRow("unknown") << int(PushMessageKind::unknown);
    }

    void tapPayloadRoundTrip() {
        QFETCH(int, kind);
        PushNotificationTapPayloadEntity payload;
        payload.organizationId = 4;
        payload.kind = PushMessageKind(kind);
        // This is 2^53 + 1; a detour through a double would give 9007199254740992 and fail the
        // comparison.
        payload.messageId = 9007199254740993;  // beyond a double's exact range
        payload.topic = QStringLiteral("lunch");
        // Going through real text tests the digits as written, not just the object in memory.
        const QByteArray text = QJsonDocument(payload.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(readJson<PushNotificationTapPayloadEntity>(text), payload);
        // Unset fields are written as null, not left out, and read back as absent.
        QVERIFY(text.contains("\"content\":null"));
    }
};

CORVALUND_TEST(PushRecordsTest)
#include "push_records_test.moc"
