/*
 * Checks how channel JSON becomes DTOs and entities, and how those entities behave afterwards.
 * Sample answers are held as constants, and most malformed variants are made by a text replacement
 * in them, so a row shows just what differs. Reading goes through readJson, then toEntity where
 * the entity matters; a malformed answer must raise an error that names the path of the bad value.
 * The later tests need no answer text: they cover topic copies and equality, muting a channel, and
 * the values and form text of subscription property changes.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <stdexcept>

#include "data/channels/dto/channel_members_response_dto.h"
#include "data/channels/dto/create_channel_dto.h"
#include "data/channels/dto/stream_dto.h"
#include "data/channels/dto/subscription_dto.h"
#include "data/channels/dto/subscription_property_update_dto.h"
#include "data/channels/dto/topic_dto.h"
#include "data/channels/dto/update_subscription_settings_response_dto.h"
#include "data/channels/dto/user_topic_dto.h"
#include "domain/channels/entities/channel_entity.h"
#include "domain/channels/entities/topic_entity.h"
#include "domain/channels/entities/update_subscription_request_entity.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
using Reader = void (*)(const QByteArray&);

// Gives the DTO types one common signature, so a pointer to any instantiation fits the Reader
// column. The parsed value is dropped because the rows using it are about the error raised on the
// way.
template <typename T>
void read(const QByteArray& json) {
    readJson<T>(json);
}

// The two entries differ on purpose: the first has a subscribers list and an empty description,
// the second has no subscribers key at all. The replacements below match this text exactly,
// including the single space after commas where two literals join.
const QByteArray kSubscriptions =
    R"({"result": "success", "msg": "", "subscriptions": [)"
    R"({"name": "design", "stream_id": 12, "description": "", "color": "#53B175",)"
    R"( "is_muted": false, "subscribers": [4, 7]},)"
    R"({"name": "ops", "stream_id": 13, "description": "On call", "color": "#CCCCCC",)"
    R"( "is_muted": true}]})";

const QByteArray kStream =
    R"({"result": "success", "msg": "", "stream": {"stream_id": 7, "name": "Denmark",)"
    R"( "subscriber_count": 12}})";

// The API description's example answer, which has no subscriber count.
const QByteArray kDocumentedStream =
    R"({"msg": "", "result": "success", "stream": {"description": "A Scandinavian country",)"
    R"( "first_message_id": 1, "is_recently_active": true,)"
    R"( "history_public_to_subscribers": true, "date_created": 1691057093, "creator_id": null,)"
    R"( "invite_only": false, "is_announcement_only": false, "is_archived": false,)"
    R"( "is_web_public": false, "message_retention_days": null, "name": "Denmark",)"
    R"( "rendered_description": "<p>A Scandinavian country</p>", "stream_id": 7,)"
    R"( "stream_post_policy": 1, "can_add_subscribers_group": 2,)"
    R"( "can_remove_subscribers_group": 2, "can_subscribe_group": 2,)"
    R"( "stream_weekly_traffic": null}})";

// Works on its own copy, so the shared constants stay as they are. QByteArray::replace changes
// each occurrence and leaves the text alone when there is none, so the searched text must occur
// exactly once in the sample: "12}" does in kStream, and "stream_id": 12 does in kSubscriptions,
// where the other id is 13.
QByteArray replaced(QByteArray json, const QByteArray& before, const QByteArray& after) {
    return json.replace(before, after);
}

// Ends where the rejected value begins; the tests append that value as compact JSON, as in "got:
// 5".
const QString kUnsupported =
    QStringLiteral("Unsupported value type for SubscriptionValue. Expected bool or String, got: ");
}  // namespace

// Lets QTest carry these types as data columns. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(UpdateSubscriptionSettingsRequestDto)

class ChannelRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The key column is the path to the bad value with indexes counted from 0. The actual column
    // is the JSON type found there, "missing" when the key is absent, or the value itself when the
    // type is right but the value is not accepted.
    void malformedAnswersFailWhole_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        const Reader subscriptions = &read<SubscriptionsResponseDto>;
        const Reader topics = &read<TopicsResponseDto>;
        const Reader stream = &read<ChannelByIdResponseDto>;
        const Reader members = &read<ChannelMembersResponseDto>;
        const Reader properties = &read<UpdateSubscriptionSettingsResponseDto>;
        const Reader userTopics = &read<QList<UserTopicDto>>;
        const Reader created = &read<CreateChannelResponseDto>;

        // The comma goes with the removed field so that the text stays well-formed JSON; otherwise
        // the row would test a syntax error, not a missing key. The fault sits in the second
        // entry, so a good first entry must not rescue the answer.
        QTest::newRow("subscription without description")
            << subscriptions << replaced(kSubscriptions, R"("description": "On call", )", "")
            << "subscriptions[1].description"
            << "missing";
        QTest::newRow("subscription stream_id as text")
            << subscriptions
            << replaced(kSubscriptions, R"("stream_id": 12)", R"("stream_id": "12")")
            << "subscriptions[0].stream_id"
            << "string";
        // Matches the second entry alone, since the first has is_muted false; here the comma
        // before the field is the one removed.
        QTest::newRow("subscription without is_muted")
            << subscriptions << replaced(kSubscriptions, R"(, "is_muted": true)", "")
            << "subscriptions[1].is_muted"
            << "missing";
        QTest::newRow("subscriber id as text")
            << subscriptions << replaced(kSubscriptions, "[4, 7]", R"([4, "7"])")
            << "subscriptions[0].subscribers[1]"
            << "string";
        QTest::newRow("subscriptions missing")
            << subscriptions << QByteArray(R"({"result": "success", "msg": ""})") << "subscriptions"
            << "missing";

        QTest::newRow("topic without max_id")
            << topics
            << QByteArray(R"({"result": "success", "msg": "", "topics": [{"name": "release"}]})")
            << "topics[0].max_id"
            << "missing";
        QTest::newRow("topic name as number")
            << topics
            << QByteArray(
                   R"({"result": "success", "msg": "", "topics": [{"max_id": 3, "name": 4}]})")
            << "topics[0].name"
            << "number";
        // An empty topics list is fine in itself, as answersConvert shows, so the missing msg is
        // the one fault here.
        QTest::newRow("topics without msg")
            << topics << QByteArray(R"({"result": "success", "topics": []})") << "msg"
            << "missing";

        QTest::newRow("subscriber_count as text")
            << stream << replaced(kStream, "12}", R"("12"})") << "stream.subscriber_count"
            << "string";
        QTest::newRow("stream name null")
            << stream << replaced(kStream, R"("Denmark")", "null") << "stream.name"
            << "null";
        QTest::newRow("stream missing")
            << stream << QByteArray(R"({"result": "success", "msg": ""})") << "stream"
            << "missing";

        QTest::newRow("member id as text")
            << members << QByteArray(R"({"result": "success", "msg": "", "subscribers": ["11"]})")
            << "subscribers[0]"
            << "string";
        QTest::newRow("members missing")
            << members << QByteArray(R"({"result": "success", "msg": ""})") << "subscribers"
            << "missing";

        QTest::newRow("property change without result")
            << properties << QByteArray(R"({"msg": ""})") << "result"
            << "missing";

        // 4 is a number but lies outside the policies 0 to 3 that userTopicPolicies reads, so the
        // error reports the value, not its type. The answer is a bare list, so the path starts
        // with the index: [1] is the second object.
        QTest::newRow("user topic policy 4")
            << userTopics
            << QByteArray(R"([{"stream_id": 1, "topic_name": "a", "visibility_policy": 1},)"
                          R"( {"stream_id": 1, "topic_name": "b", "visibility_policy": 4}])")
            << "[1].visibility_policy"
            << "4";
        QTest::newRow("user topic policy as text")
            << userTopics
            << QByteArray(R"([{"stream_id": 1, "topic_name": "a", "visibility_policy": "1"}])")
            << "[0].visibility_policy"
            << "string";
        QTest::newRow("user topic without topic_name")
            << userTopics << QByteArray(R"([{"stream_id": 1, "visibility_policy": 1}])")
            << "[0].topic_name"
            << "missing";

        QTest::newRow("created channel without id")
            << created << QByteArray(R"({"result": "success", "msg": ""})") << "id"
            << "missing";
    }

    void malformedAnswersFailWhole() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        verifyJsonError([&] { reader(json); }, key, actual);
    }

    // Follows well-formed answers through to the entities, mainly for what happens to fields that
    // are absent or empty.
    void answersConvert() {
        const auto subscriptions = readJson<SubscriptionsResponseDto>(kSubscriptions).subscriptions;
        QCOMPARE(subscriptions.size(), 2);
        const SubscriptionEntity ops = subscriptions[1].toEntity();
        QCOMPARE(ops.streamId, 13);
        QCOMPARE(ops.description, QStringLiteral("On call"));
        QVERIFY(ops.isMuted);
        // A missing subscribers key becomes an absent list, not an empty one, so callers can tell
        // "not given" from "nobody".
        QVERIFY(!ops.subscribers);
        QCOMPARE(subscriptions[0].toEntity().subscribers, (QList<qint64>{4, 7}));

        const QByteArray noTopics = R"({"result": "success", "msg": "", "topics": []})";
        QVERIFY(readJson<TopicsResponseDto>(noTopics).topics.isEmpty());

        // The DTO brings just an id and a name; what else a topic holds starts out neutral: policy
        // none, no unread ids, empty preview and sender.
        const TopicEntity topic = TopicDto{26, QStringLiteral("release")}.toEntity();
        QCOMPARE(topic.maxId, 26);
        QCOMPARE(topic.visibilityPolicy, TopicVisibilityPolicy::none);
        QVERIFY(topic.unreadMessages.isEmpty());
        QVERIFY(topic.lastMessagePreview.isEmpty() && topic.lastMessageSenderName.isEmpty());

        const auto channel = readJson<ChannelByIdResponseDto>(kStream).toEntity();
        QCOMPARE(channel.stream.subscriberCount.value_or(-1), 12);
    }

    // A channel reads with its subscriber count or without one (servers that predate it leave
    // it out); written and read back, it stays as read.
    void streamSubscriberCount_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("count");  // -1: none
        // The counts are written as qint64 because QTest requires a row's value to have exactly
        // the declared column type; a plain 12 would be an int.
        QTest::newRow("given") << kStream << qint64(12);
        // Zero subscribers is a real count and has to stay apart from a count that was not given.
        QTest::newRow("zero") << replaced(kStream, "12}", "0}") << qint64(0);
        QTest::newRow("left out") << replaced(kStream, R"(, "subscriber_count": 12)", "")
                                  << qint64(-1);
        QTest::newRow("null") << replaced(kStream, "12}", "null}") << qint64(-1);
        QTest::newRow("the API description's example") << kDocumentedStream << qint64(-1);
    }

    void streamSubscriberCount() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, count);
        const auto dto = readJson<ChannelByIdResponseDto>(json);
        const StreamEntity stream = dto.toEntity().stream;
        // Both sample streams have id 7 and the name Denmark, so these two checks hold for each
        // data row.
        QCOMPARE(stream.streamId, 7);
        QCOMPARE(stream.name, QStringLiteral("Denmark"));
        QCOMPARE(stream.subscriberCount.value_or(-1), count);
        // Goes through text so that the second read starts from real bytes. When the count is
        // absent the key is left out on writing, even if it was read as null: the "null" row has
        // count -1, so subscriber_count must not occur in the written text.
        const QByteArray written = QJsonDocument(dto.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(readJson<ChannelByIdResponseDto>(written), dto);
        QCOMPARE(written.contains("subscriber_count"), count >= 0);
    }

    // The four objects run through the policies 0 to 3 in order, which gives none, muted, unmuted
    // and followed. The last stream_id is written 4.0 and must still read as the whole number 4.
    void userTopicPolicies() {
        // The registration answer's objects also carry last_updated, which is not read.
        const auto topics = readJson<QList<UserTopicDto>>(
            R"([{"stream_id": 1, "topic_name": "a", "last_updated": 1594825442,)"
            R"( "visibility_policy": 0},)"
            R"( {"stream_id": 2, "topic_name": "b", "visibility_policy": 1},)"
            R"( {"stream_id": 3, "topic_name": "c", "visibility_policy": 2},)"
            R"( {"stream_id": 4.0, "topic_name": "d", "visibility_policy": 3}])");
        QList<TopicVisibilityPolicy> policies;
        for (const auto& topic : topics) policies.append(topic.toEntity().visibilityPolicy);
        QCOMPARE(policies, (QList<TopicVisibilityPolicy>{
                               TopicVisibilityPolicy::none, TopicVisibilityPolicy::muted,
                               TopicVisibilityPolicy::unmuted, TopicVisibilityPolicy::followed}));
        QCOMPARE(topics[3].toEntity().streamId, 4);
    }

    // The copy is taken while the unread ids are 5 and 6. The original then gains 7 and loses 5,
    // leaving 6 and 7, and the copy must still hold 5 and 6.
    void topicCopiesOwnTheirUnreadIds() {
        TopicEntity topic = TopicEntity::newTopic(QStringLiteral("release"));
        topic.unreadMessages = {5, 6};
        // Fields not named in the braces keep their current value, so the topic name carries over
        // while maxId changes.
        const TopicEntity copy = topic.copyWith({.maxId = 6});
        topic.unreadMessages.insert(7);
        topic.unreadMessages.remove(5);
        QCOMPARE(copy.unreadMessages.values(), (QList<qint64>{5, 6}));
        QCOMPARE(copy.topicName, QStringLiteral("release"));
        QCOMPARE(copy.maxId, 6);

        // An empty set that is passed counts as a new value and clears the ids; it is not taken
        // for a field left out. The topic copied from keeps its two ids.
        const TopicEntity read = copy.copyWith({.unreadMessages = OrderedIdSet{}});
        QVERIFY(read.unreadMessages.isEmpty());
        QCOMPARE(copy.unreadMessages.size(), 2);
    }

    // The first unread id is the one inserted earliest, not the smallest: after 30, 10 and 20 it
    // is 30, and once 30 is removed it is 10, the next in insertion order. With no unread ids
    // there is no value.
    void firstUnreadIsTheFirstAdded() {
        TopicEntity topic = TopicEntity::newTopic(QStringLiteral("release"));
        QCOMPARE(topic.firstUnreadMessageId(), std::optional<qint64>());
        for (qint64 id : {30, 10, 20}) topic.unreadMessages.insert(id);
        QCOMPARE(topic.firstUnreadMessageId(), std::optional<qint64>(30));
        topic.unreadMessages.remove(30);
        QCOMPARE(topic.firstUnreadMessageId(), std::optional<qint64>(10));
    }

    // Equality and hash depend on the name alone, so two states of one topic are equal although
    // maxId, preview, policy and unread ids differ, and a QSet holds just one of them. Comparing
    // topics therefore cannot show whether their content changed. Names are case-sensitive:
    // "Release" is another topic.
    void topicsAreTheirNames() {
        TopicEntity older = TopicEntity::newTopic(QStringLiteral("release"));
        older.maxId = 10;
        // Designated initializers must follow the order in which the fields are declared, so a
        // field added here has to go in its declared place.
        TopicEntity newer = older.copyWith({.lastMessagePreview = QStringLiteral("shipped"),
                                            .maxId = 99,
                                            .visibilityPolicy = TopicVisibilityPolicy::muted});
        newer.unreadMessages = {99};
        QVERIFY(older == newer);
        QCOMPARE(qHash(older), qHash(newer));
        QCOMPARE((QSet<TopicEntity>{older, newer}).size(), 1);
        QVERIFY(!(older == TopicEntity::newTopic(QStringLiteral("Release"))));
    }

    // A subscription knows nothing of topics or unread messages, so the channel made from it
    // starts with neither. They are filled in afterwards to show that copyWith(true) sets the
    // muted flag and carries the rest over.
    void channelFromSubscription() {
        const SubscriptionEntity subscription{12,   "design",  QList<qint64>{4},
                                              "UI", "#53B175", false};
        ChannelEntity channel = subscription.toChannelEntity();
        QCOMPARE(channel.name, QStringLiteral("design"));
        QCOMPARE(channel.subscribers, (QList<qint64>{4}));
        QVERIFY(channel.topics.isEmpty() && channel.unreadMessages.isEmpty());

        channel.topics = {TopicEntity::newTopic(QStringLiteral("release"))};
        channel.unreadMessages = {3};
        const ChannelEntity muted = channel.copyWith(true);
        QVERIFY(muted.isMuted);
        QCOMPARE(muted.topics.size(), 1);
        QCOMPARE(muted.unreadMessages, (QSet<qint64>{3}));
        QCOMPARE(muted.color, QStringLiteral("#53B175"));
    }

    // The prefixes "bool" and "text" in the result column record which kind was chosen, so the
    // boolean true cannot pass for the text "true". Rows starting with kUnsupported expect an
    // exception with that message.
    void subscriptionValues_data() {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("result");
        QTest::newRow("true") << QJsonValue(true) << "bool true";
        QTest::newRow("false") << QJsonValue(false) << "bool false";
        QTest::newRow("text") << QJsonValue("#f00f00") << "text #f00f00";
        QTest::newRow("number") << QJsonValue(5) << kUnsupported + "5";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << kUnsupported + "null";
        // An undefined value has no JSON form of its own, so the message prints it like an
        // explicit null.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << kUnsupported + "null";
        QTest::newRow("list") << QJsonValue(QJsonArray{1, "a"}) << kUnsupported + "[1,\"a\"]";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", true}})
                                << kUnsupported + "{\"a\":true}";
    }

    void subscriptionValues() {
        QFETCH(QJsonValue, json);
        QFETCH(QString, result);
        QString actual;
        // Value and error end up in one string, so a single comparison covers both outcomes. Just
        // std::invalid_argument is caught; another exception type would leave the test function.
        try {
            const SubscriptionValue value = SubscriptionValue::fromJson(json);
            if (const auto* flag = std::get_if<BoolSubscriptionValue>(&value.kind))
                actual = flag->value ? "bool true" : "bool false";
            else
                actual = "text " + std::get<StringSubscriptionValue>(value.kind).value;
        } catch (const std::invalid_argument& error) {
            actual = QString::fromStdString(error.what());
        }
        QCOMPARE(actual, result);
    }

    // Reads the values as members of an object through JsonReader. The rejected 5 must raise the
    // same message as a direct fromJson call, with no key path added to it.
    void subscriptionValueFromAnEventObject() {
        const JsonDocument document = JsonDocument::parse(R"({"value": 5, "flag": true})");
        const JsonReader r(document.root());
        QVERIFY(std::get<BoolSubscriptionValue>(r.required<SubscriptionValue>("flag").kind).value);
        try {
            r.required<SubscriptionValue>("value");
            QFAIL("no error raised");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString::fromStdString(error.what()), kUnsupported + "5");
        }
    }

    // The form is compared as exact text, so key order and spacing count too. A QJsonObject sorts
    // its keys and would write property ahead of stream_id, which would not match these rows.
    void propertyChangeForm_data() {
        QTest::addColumn<UpdateSubscriptionSettingsRequestDto>("request");
        QTest::addColumn<QString>("form");
        QTest::newRow("mute one channel")
            << toDto(UpdateSubscriptionRequestEntity{{{12, true}}})
            << R"([{"stream_id":12,"property":"is_muted","value":true}])";
        // 12 stays ahead of 5, so the updates are not sorted by id.
        QTest::newRow("updates in list order")
            << toDto(UpdateSubscriptionRequestEntity{{{12, true}, {5, false}}})
            << R"([{"stream_id":12,"property":"is_muted","value":true},)"
               R"({"stream_id":5,"property":"is_muted","value":false}])";
        QTest::newRow("nothing") << toDto(UpdateSubscriptionRequestEntity{}) << "[]";
        // Built directly as a DTO, since the entities in the rows above pair an id with a flag
        // that becomes is_muted. The text holds a quote followed by "},{", which would end the
        // object early if written raw; with the quote escaped it stays one string value.
        UpdateSubscriptionSettingsRequestDto colour;
        colour.subscriptionData = {
            {3, SubscriptionProperty::color, {StringSubscriptionValue{"#f00\"},{"}}}};
        QTest::newRow("text values are JSON-escaped")
            << colour << "[{\"stream_id\":3,\"property\":\"color\",\"value\":\"#f00\\\"},{\"}]";
    }

    void propertyChangeForm() {
        QFETCH(UpdateSubscriptionSettingsRequestDto, request);
        QFETCH(QString, form);
        QCOMPARE(request.toForm(), form);
    }
};

CORVALUND_TEST(ChannelRecordsTest)
#include "channel_records_test.moc"
