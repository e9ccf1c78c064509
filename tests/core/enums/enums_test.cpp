/*
 * Checks the generic enum helpers against hand-written tables of names and wire values, and checks
 * that unlisted values are rejected. addRows runs each member through probe while the rows are
 * being made, and wireTables then compares the stored results with the expected columns. The
 * failure tests go through readKey, which reads one enum from a JSON text and lets the error
 * escape. A last test covers messageTypeFromJson, which falls back instead of failing.
 */
#include <QJsonDocument>
#include <QTest>

#include "core/enums/chat_type.h"
#include "core/enums/draft_type.h"
#include "core/enums/folder_system_type.h"
#include "core/enums/message_flag.h"
#include "core/enums/message_type.h"
#include "core/enums/presence_status.h"
#include "core/enums/reaction_op.h"
#include "core/enums/send_message_type.h"
#include "core/enums/subscription_op.h"
#include "core/enums/subscription_property.h"
#include "core/enums/topic_visibility_policy.h"
#include "core/enums/typing_event_op.h"
#include "core/enums/typing_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "core/utils/json_reader.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
// What the generic helpers make of one member, in a form a test table can carry.
struct Probe {
    QString name;
    QString wire;
    QJsonValue wireJson;
    QString text;
    int position = -1;
    qsizetype tableSize = 0;
    QString readFromJson;  // text form of the member read back from its own wire JSON
    bool nameRoundTrips = false;
};

// Collects each conversion of one member. The wire value is written to real JSON text under the
// key "v", parsed again and read with required, so a number that turned into a string on the way
// would be noticed.
template <typename E>
Probe probe(E member) {
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("v"), toWireJson(member)}}).toJson();
    const JsonDocument document = JsonDocument::parse(json);
    const E read = JsonReader(document.root()).required<E>("v");
    // Kept in a local because the string_view passed to fromMemberName only borrows its bytes.
    const QByteArray name = memberName(member).toUtf8();
    // The values fill the fields of Probe by position, so their order must follow the struct.
    return {memberName(member),
            toWire(member),
            toWireJson(member),
            enumText(member),
            static_cast<int>(member),
            static_cast<qsizetype>(EnumTraits<E>::entries.size()),
            enumText(read),
            fromMemberName<E>(std::string_view(name.constData(), name.size())) == member};
}

// One row per member, named by its text form; names and wire values as the protocol has them.
template <typename E>
void addRows(const char* typeName, const QList<E>& members, const QStringList& names,
             const QStringList& wires, bool numeric = false) {
    // On a mismatch QCOMPARE leaves only this helper: the enum gets no rows and the failure is
    // recorded. It also keeps the loop, which uses one index for all three lists, from running
    // past the shorter one.
    QCOMPARE(names.size(), members.size());
    QCOMPARE(wires.size(), members.size());
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QString text = QString::fromLatin1(typeName) + QLatin1Char('.') + names[i];
        // Numeric enums expect a JSON number: the wire text "2" becomes the value 2, which does
        // not equal the JSON string "2". The plain wire column stays text in both cases.
        const QJsonValue wireJson = numeric ? QJsonValue(wires[i].toInt()) : QJsonValue(wires[i]);
        // The values must be streamed in the order of the columns in wireTables_data. The index
        // doubles as the expected enumerator value, so members have to be passed in declaration
        // order, counting from 0 without gaps. The list's length is the expected table size, so an
        // entry added to an enum's table fails its rows until it is listed here too.
        QTest::newRow(qPrintable(text)) << probe(members[i]) << names[i] << wires[i] << wireJson
                                        << text << static_cast<int>(i) << members.size();
    }
}

using Reader = void (*)(const QByteArray& json, const char* key);

// Gives the readers of different enums one common signature, so a table column can hold any of
// them. The value read is dropped, since the callers only look for the error.
template <typename E>
void readKey(const QByteArray& json, const char* key) {
    const JsonDocument document = JsonDocument::parse(json);
    JsonReader(document.root()).required<E>(key);
}
}  // namespace

// Both types come from the anonymous namespace, but the declarations must stand at global scope
// and before the columns that use them.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(Reader)

class EnumsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wireTables_data() {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QJsonValue>("wireJson");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<qsizetype>("tableSize");

        // ChatType never travels; its table only names the members.
        addRows<ChatType>("ChatType", {ChatType::direct, ChatType::groupDirect, ChatType::channel},
                          {"direct", "groupDirect", "channel"},
                          {"direct", "groupDirect", "channel"});
        // private is a keyword, so the enumerator carries an underscore that neither its name nor
        // its wire value has.
        addRows<DraftType>("DraftType", {DraftType::stream, DraftType::private_},
                           {"stream", "private"}, {"stream", "private"});
        addRows<FolderSystemType>("FolderSystemType",
                                  {FolderSystemType::all, FolderSystemType::created},
                                  {"all", "created"}, {"all", "created"});
        addRows<MessageFlag>("MessageFlag", {MessageFlag::read, MessageFlag::starred},
                             {"read", "starred"}, {"read", "starred"});
        // The private member comes first here but second in DraftType, so the positions of the two
        // enums are not interchangeable.
        addRows<MessageType>("MessageType", {MessageType::private_, MessageType::stream},
                             {"private", "stream"}, {"private", "stream"});
        addRows<PresenceStatus>(
            "PresenceStatus",
            {PresenceStatus::idle, PresenceStatus::active, PresenceStatus::offline},
            {"idle", "active", "offline"}, {"idle", "active", "offline"});
        addRows<ReactionOp>("ReactionOp", {ReactionOp::add, ReactionOp::remove}, {"add", "remove"},
                            {"add", "remove"});
        addRows<SendMessageType>(
            "SendMessageType",
            {SendMessageType::direct, SendMessageType::stream, SendMessageType::channel},
            {"direct", "stream", "channel"}, {"direct", "stream", "channel"});
        // Name and wire value differ for the peer members: peerAdd is written as peer_add. Both
        // lists are needed to catch a mix-up.
        addRows<SubscriptionOp>(
            "SubscriptionOp",
            {SubscriptionOp::add, SubscriptionOp::peerAdd, SubscriptionOp::remove,
             SubscriptionOp::peerRemove, SubscriptionOp::update},
            {"add", "peerAdd", "remove", "peerRemove", "update"},
            {"add", "peer_add", "remove", "peer_remove", "update"});
        addRows<SubscriptionProperty>(
            "SubscriptionProperty",
            {SubscriptionProperty::color, SubscriptionProperty::isMuted,
             SubscriptionProperty::inHomeView, SubscriptionProperty::pinToTop,
             SubscriptionProperty::desktopNotifications, SubscriptionProperty::audibleNotifications,
             SubscriptionProperty::pushNotifications, SubscriptionProperty::emailNotifications,
             SubscriptionProperty::wildcardMentionsNotify},
            {"color", "isMuted", "inHomeView", "pinToTop", "desktopNotifications",
             "audibleNotifications", "pushNotifications", "emailNotifications",
             "wildcardMentionsNotify"},
            {"color", "is_muted", "in_home_view", "pin_to_top", "desktop_notifications",
             "audible_notifications", "push_notifications", "email_notifications",
             "wildcard_mentions_notify"});
        // The last argument marks the wire values as numbers, so followed is expected as 3 in JSON
        // and as "3" in text form.
        addRows<TopicVisibilityPolicy>(
            "TopicVisibilityPolicy",
            {TopicVisibilityPolicy::none, TopicVisibilityPolicy::muted,
             TopicVisibilityPolicy::unmuted, TopicVisibilityPolicy::followed},
            {"none", "muted", "unmuted", "followed"}, {"0", "1", "2", "3"}, true);
        addRows<TypingEventOp>("TypingEventOp", {TypingEventOp::start, TypingEventOp::stop},
                               {"start", "stop"}, {"start", "stop"});
        addRows<TypingMessageType>("TypingMessageType",
                                   {TypingMessageType::direct, TypingMessageType::stream},
                                   {"direct", "stream"}, {"direct", "stream"});
        addRows<UpdateMessageFlagsOp>("UpdateMessageFlagsOp",
                                      {UpdateMessageFlagsOp::add, UpdateMessageFlagsOp::remove},
                                      {"add", "remove"}, {"add", "remove"});
    }

    void wireTables() {
        QFETCH(Probe, probe);
        QFETCH(QString, name);
        QFETCH(QString, wire);
        QFETCH(QJsonValue, wireJson);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(qsizetype, tableSize);
        QCOMPARE(probe.name, name);
        QCOMPARE(probe.wire, wire);
        QCOMPARE(probe.wireJson, wireJson);
        QCOMPARE(probe.text, text);
        QCOMPARE(probe.position, position);
        QCOMPARE(probe.tableSize, tableSize);
        // Compares by text form, so a wrong member read back from JSON is named in the failure
        // message.
        QCOMPARE(probe.readFromJson, text);
        QVERIFY(probe.nameRoundTrips);
    }

    void valuesOutsideTheTableFail_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        // The last column is what the error should report as found. For a value of the right JSON
        // type that is not in the table, this is the value itself, here 4.
        QTest::newRow("policy 4")
            << &readKey<TopicVisibilityPolicy> << QByteArray(R"({"visibility_policy": 4})")
            << "visibility_policy"
            << "4";
        // A value of the wrong JSON type is reported by its type name. The text "1" is not
        // converted, although the number 1 would be accepted.
        QTest::newRow("policy as text")
            << &readKey<TopicVisibilityPolicy> << QByteArray(R"({"visibility_policy": "1"})")
            << "visibility_policy"
            << "string";
        QTest::newRow("draft direct")
            << &readKey<DraftType> << QByteArray(R"({"type": "direct"})") << "type"
            << R"("direct")";
        // Matching is case-sensitive, and a rejected string is reported with its quotes.
        QTest::newRow("folder All")
            << &readKey<FolderSystemType> << QByteArray(R"({"system_type": "All"})")
            << "system_type"
            << R"("All")";
        QTest::newRow("message type other case")
            << &readKey<MessageType> << QByteArray(R"({"type": "Private"})") << "type"
            << R"("Private")";
        // Only peer_add is accepted; the spelling used in code must not slip through as a wire
        // value.
        QTest::newRow("member name is not a wire value")
            << &readKey<SubscriptionOp> << QByteArray(R"({"op": "peerAdd"})") << "op"
            << R"("peerAdd")";
        QTest::newRow("property member name")
            << &readKey<SubscriptionProperty> << QByteArray(R"({"property": "isMuted"})")
            << "property"
            << R"("isMuted")";
        // The object holds "state" while "status" is asked for, so this tests an absent key, not a
        // bad value.
        QTest::newRow("missing") << &readKey<PresenceStatus> << QByteArray(R"({"state": "idle"})")
                                 << "status"
                                 << "missing";
        // A key that is present with null is told apart from a missing one.
        QTest::newRow("null") << &readKey<ReactionOp> << QByteArray(R"({"op": null})") << "op"
                              << "null";
    }

    void valuesOutsideTheTableFail() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The pointer from qPrintable belongs to a temporary that lasts until the reader has
        // returned, which is long enough for the lookup.
        verifyJsonError([&] { reader(json, qPrintable(key)); }, key, actual);
    }

    void messageTypeFromJsonFallsBackToStream_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageType>("expected");
        QTest::newRow("private") << "private" << MessageType::private_;
        QTest::newRow("stream") << "stream" << MessageType::stream;
        // The strict reader rejects "Private" in the table above, while this function turns the
        // same text into stream without an error.
        QTest::newRow("other case") << "Private" << MessageType::stream;
        QTest::newRow("padded") << " private" << MessageType::stream;
        // "direct" is a member of SendMessageType and TypingMessageType but not of this enum, so
        // it falls back like any unknown text.
        QTest::newRow("unknown") << "direct" << MessageType::stream;
        QTest::newRow("empty") << "" << MessageType::stream;
    }

    void messageTypeFromJsonFallsBackToStream() {
        QFETCH(QString, text);
        QFETCH(MessageType, expected);
        QCOMPARE(messageTypeFromJson(text), expected);
    }
};

CORVALUND_TEST(EnumsTest)
#include "enums_test.moc"
