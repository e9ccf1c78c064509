/*
 * Checks how the server's answers about drafts become entities and how a draft is matched against
 * a channel or a set of users. The reading tests build a well-formed answer, change one thing in
 * it and hand the bytes to readJson; a bad value must fail the whole read with an error naming its
 * place, while tolerated gaps still give a full list. QTest runs a slot once per row of the _data
 * slot of the same name, so columns and fetches must agree in name and type. The matching and
 * copying tests build entities directly.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <optional>

#include "data/drafts/dto/create_drafts_dto.h"
#include "data/drafts/dto/get_drafts_response_dto.h"
#include "domain/drafts/entities/draft_entity.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
using Reader = void (*)(const QByteArray&);
using Edit = std::function<void(QJsonObject&)>;

// Drops the parsed value, since the malformed rows care just about the error. The fixed signature
// lets readers of different DTO types share one table column as a plain function pointer.
template <typename T>
void read(const QByteArray& json) {
    readJson<T>(json);
}

// Stays valid in the lists built below, so an error at drafts[1] can come from the changed second
// draft alone.
QJsonObject firstDraft() {
    return {{"id", 1},     {"type", "private"}, {"to", QJsonArray{4}},
            {"topic", ""}, {"content", "hi"},   {"timestamp", 1595479019}};
}

QJsonObject secondDraft() {
    return {{"id", 2},           {"type", "stream"},  {"to", QJsonArray{3}},
            {"topic", "design"}, {"content", "ship"}, {"timestamp", 1595479019}};
}

// A list answer whose second draft has been changed; errors must name that draft.
QByteArray listWithSecond(const Edit& edit) {
    // The edit works on a fresh copy before the draft goes into the array; a QJsonArray holds
    // copies, so a later change to second would not reach the answer.
    QJsonObject second = secondDraft();
    edit(second);
    const QJsonObject answer{{"result", "success"},
                             {"msg", ""},
                             {"count", 2},
                             {"drafts", QJsonArray{firstDraft(), second}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Here the edit gets the outer object, after the drafts are in place. That way set("drafts", ...)
// replaces the finished array and drop("count") removes a top-level key.
QByteArray listAnswer(const Edit& edit) {
    QJsonObject answer{{"result", "success"},
                       {"msg", ""},
                       {"count", 2},
                       {"drafts", QJsonArray{firstDraft(), secondDraft()}}};
    edit(answer);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray createAnswer(const Edit& edit) {
    QJsonObject answer{{"result", "success"}, {"msg", ""}, {"ids", QJsonArray{1, 2}}};
    edit(answer);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Key and value are captured by copy, so the Edit does not depend on the lifetime of the
// arguments. Inserting an existing key replaces its value, which is how a row changes the kind of
// a field.
Edit set(const QString& key, const QJsonValue& value) {
    return [key, value](QJsonObject& o) { o.insert(key, value); };
}

// Removing a key and setting it to null are different cases: the first is reported as "missing",
// the second as "null".
Edit drop(const QString& key) {
    return [key](QJsonObject& o) { o.remove(key); };
}

// Leaves the id empty and fixes the content to "text", so the matching rows differ in type,
// recipients and topic alone. Without a topic argument the topic is the empty text.
DraftEntity draft(DraftType type, QList<qint64> to, QString topic = {}) {
    return {std::nullopt, type, std::move(to), std::move(topic), "text"};
}
}  // namespace

// Table columns carry their values by Qt metatype. The macro specializes a Qt template and
// therefore has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(DraftEntity)
Q_DECLARE_METATYPE(std::optional<QString>)

class DraftRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void malformedAnswersFailWhole_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        const Reader list = &read<GetDraftsResponseDto>;
        const Reader created = &read<CreateDraftsResponseDto>;

        // A text that is not a known type is quoted in the error, while a value of the wrong kind
        // is reported by the name of its kind, as in the next row: "direct" gives "\"direct\"", 1
        // gives "number".
        QTest::newRow("type direct")
            << list << listWithSecond(set("type", "direct")) << "drafts[1].type"
            << "\"direct\"";
        QTest::newRow("type a number") << list << listWithSecond(set("type", 1)) << "drafts[1].type"
                                       << "number";
        QTest::newRow("type missing") << list << listWithSecond(drop("type")) << "drafts[1].type"
                                      << "missing";
        QTest::newRow("to missing") << list << listWithSecond(drop("to")) << "drafts[1].to"
                                    << "missing";
        QTest::newRow("to as a number") << list << listWithSecond(set("to", 3)) << "drafts[1].to"
                                        << "number";
        // The path goes down to the element: 3 at index 0 is fine, "4" at index 1 is not, so the
        // key ends in to[1]. A numeric text is not converted.
        QTest::newRow("to holding a text")
            << list << listWithSecond(set("to", QJsonArray{3, "4"})) << "drafts[1].to[1]"
            << "string";
        QTest::newRow("topic null")
            << list << listWithSecond(set("topic", QJsonValue::Null)) << "drafts[1].topic"
            << "null";
        QTest::newRow("content missing")
            << list << listWithSecond(drop("content")) << "drafts[1].content"
            << "missing";
        // The id may be null, as optionalKeysReadFine shows, but that tolerance does not extend to
        // another kind of value.
        QTest::newRow("id as a text") << list << listWithSecond(set("id", "2")) << "drafts[1].id"
                                      << "string";
        QTest::newRow("timestamp as a text")
            << list << listWithSecond(set("timestamp", "now")) << "drafts[1].timestamp"
            << "string";
        // The count is required although the array carries its own length.
        QTest::newRow("count missing") << list << listAnswer(drop("count")) << "count"
                                       << "missing";
        // An empty object is not taken for an empty list.
        QTest::newRow("drafts as an object")
            << list << listAnswer(set("drafts", QJsonObject{})) << "drafts"
            << "object";
        QTest::newRow("msg missing") << list << listAnswer(drop("msg")) << "msg"
                                     << "missing";
        QTest::newRow("result null")
            << list << listAnswer(set("result", QJsonValue::Null)) << "result"
            << "null";

        QTest::newRow("created ids missing") << created << createAnswer(drop("ids")) << "ids"
                                             << "missing";
        // A null element is an error at its index; it is not skipped, which would shift the ids
        // against the drafts they were created for.
        QTest::newRow("created id null")
            << created << createAnswer(set("ids", QJsonArray{QJsonValue::Null})) << "ids[0]"
            << "null";
        QTest::newRow("created msg as a number") << created << createAnswer(set("msg", 0)) << "msg"
                                                 << "number";
    }

    void malformedAnswersFailWhole() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The read is wrapped in a lambda so that it happens inside verifyJsonError and not before
        // the call, where its exception would end the test.
        verifyJsonError([&] { reader(json); }, key, actual);
    }

    // A draft saved before its recipient was chosen has type "", no recipients and no topic.
    // It stays out of the list; the others are read as usual, and errors still name a draft by
    // its place in the server's list.
    void draftWithoutRecipientIsLeftOut() {
        // Built from the second draft, so it has id 2 as well. The size check below is what tells
        // the left-out draft from the real one.
        QJsonObject unaddressed = secondDraft();
        unaddressed.insert("type", "");
        unaddressed.insert("to", QJsonArray{});
        unaddressed.insert("topic", "");
        // The draft to be left out comes first, so the places of the kept ones move: firstDraft is
        // at 1 in the answer but at 0 in the entity.
        QJsonObject answer{{"result", "success"},
                           {"msg", ""},
                           {"count", 3},
                           {"drafts", QJsonArray{unaddressed, firstDraft(), secondDraft()}}};
        const GetDraftsResponseEntity entity =
            readJson<GetDraftsResponseDto>(QJsonDocument(answer).toJson()).toEntity();
        QCOMPARE(entity.drafts.size(), 2);
        QCOMPARE(entity.drafts[0].id, 1);
        QCOMPARE(entity.drafts[1].id, 2);

        // The broken draft would be at 0 if left-out drafts were not counted. Expecting drafts[1]
        // pins the index to the server's list.
        QJsonObject broken = secondDraft();
        broken.insert("type", "direct");
        answer.insert("drafts", QJsonArray{unaddressed, broken});
        verifyJsonError([&] { readJson<GetDraftsResponseDto>(QJsonDocument(answer).toJson()); },
                        "drafts[1].type", "\"direct\"");
    }

    void optionalKeysReadFine_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DraftEntity>("expected");
        // The timestamp has no place in the entity, so the rows that change or drop it expect this
        // same value.
        const DraftEntity second{2, DraftType::stream, {3}, "design", "ship"};

        QTest::newRow("id null") << listWithSecond(set("id", QJsonValue::Null))
                                 << DraftEntity{
                                        std::nullopt, DraftType::stream, {3}, "design", "ship"};
        QTest::newRow("no timestamp") << listWithSecond(drop("timestamp")) << second;
        QTest::newRow("timestamp null")
            << listWithSecond(set("timestamp", QJsonValue::Null)) << second;
        // 2.9 must become 2 and 3.7 must become 3; rounding would give 3 and 4 and fail the
        // comparison with second.
        QTest::newRow("fractional numbers truncate toward zero")
            << listWithSecond([](QJsonObject& o) {
                   o.insert("id", 2.9);
                   o.insert("to", QJsonArray{3.7});
                   o.insert("timestamp", 1595479019.5);
               })
            << second;
    }

    void optionalKeysReadFine() {
        QFETCH(QByteArray, json);
        QFETCH(DraftEntity, expected);
        const GetDraftsResponseEntity entity = readJson<GetDraftsResponseDto>(json).toEntity();
        QCOMPARE(entity.drafts.size(), 2);
        QVERIFY(entity.drafts[1] == expected);
    }

    void copyWithKeepsIdentity() {
        const DraftEntity original{8, DraftType::stream, {3}, "design", "old"};
        // The arguments replace content and recipients; id 8, the type and the topic must be
        // carried over. Without arguments the copy equals the original.
        const DraftEntity changed = original.copyWith(QStringLiteral("new"), QList<qint64>{4});
        QVERIFY(changed == (DraftEntity{8, DraftType::stream, {4}, "design", "new"}));
        QVERIFY(original.copyWith() == original);
    }

    void matchesChannel_data() {
        QTest::addColumn<DraftEntity>("draft");
        QTest::addColumn<std::optional<QString>>("topic");
        QTest::addColumn<bool>("matches");
        // An empty optional asks for any topic. It differs from an optional holding "", which asks
        // for the empty topic.
        const std::optional<QString> anyTopic;
        const auto stream = DraftType::stream;

        QTest::newRow("any topic, named") << draft(stream, {5}, "design") << anyTopic << true;
        QTest::newRow("any topic, none") << draft(stream, {5}) << anyTopic << true;
        // A channel draft matches when its recipient list is exactly the one channel asked for.
        // Containing it is not enough, so {5, 6} fails, and so does {5, 5}.
        QTest::newRow("two channels") << draft(stream, {5, 6}) << anyTopic << false;
        QTest::newRow("channel repeated") << draft(stream, {5, 5}) << anyTopic << false;
        QTest::newRow("other channel") << draft(stream, {6}) << anyTopic << false;
        QTest::newRow("no recipients") << draft(stream, {}) << anyTopic << false;
        QTest::newRow("same topic")
            << draft(stream, {5}, "design") << std::optional<QString>("design") << true;
        // Topics are compared character by character, with neither case folding nor trimming.
        QTest::newRow("topic case differs")
            << draft(stream, {5}, "Design") << std::optional<QString>("design") << false;
        QTest::newRow("topic with a trailing space")
            << draft(stream, {5}, "design ") << std::optional<QString>("design") << false;
        QTest::newRow("empty topic asked")
            << draft(stream, {5}) << std::optional<QString>("") << true;
        // User 5 and channel 5 can both exist: a direct draft must not fill a channel.
        QTest::newRow("direct draft to user 5")
            << draft(DraftType::private_, {5}) << std::optional<QString>("") << false;
    }

    void matchesChannel() {
        QFETCH(DraftEntity, draft);
        QFETCH(std::optional<QString>, topic);
        QFETCH(bool, matches);
        // The channel asked for is 5 in each row; the rows vary the draft and the topic around it.
        QCOMPARE(draft.matchesChannel(5, topic), matches);
    }

    void matchesUsers_data() {
        QTest::addColumn<DraftEntity>("draft");
        QTest::addColumn<QList<qint64>>("users");
        QTest::addColumn<bool>("matches");
        const auto direct = DraftType::private_;
        const QList<qint64> users{3, 2};

        // Users are compared as sets: {2, 3} and {2, 3, 3} both match {3, 2}, unlike channels,
        // where a repeated id fails. A subset or a superset does not match.
        QTest::newRow("other order") << draft(direct, {2, 3}) << users << true;
        QTest::newRow("repeated id") << draft(direct, {2, 3, 3}) << users << true;
        QTest::newRow("fewer users") << draft(direct, {2}) << users << false;
        QTest::newRow("more users") << draft(direct, {2, 3, 4}) << users << false;
        // The numbers are equal, but a channel id is not a user id, so the draft's type decides
        // before the ids do.
        QTest::newRow("channel draft to channel 5")
            << draft(DraftType::stream, {5}) << QList<qint64>{5} << false;
    }

    void matchesUsers() {
        QFETCH(DraftEntity, draft);
        QFETCH(QList<qint64>, users);
        QFETCH(bool, matches);
        QCOMPARE(draft.matchesUsers(users), matches);
    }
};

CORVALUND_TEST(DraftRecordsTest)
#include "draft_records_test.moc"
