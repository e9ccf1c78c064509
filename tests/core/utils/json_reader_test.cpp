#include <QTest>

#include <atomic>
#include <thread>

#include "core/utils/json_reader.h"
#include "test_registry.h"

namespace {
enum class Color { red, darkBlue };
enum class Level { low, high };
}  // namespace

template <>
struct EnumTraits<Color> {
    static constexpr std::string_view typeName = "Color";
    static constexpr bool numericWire = false;
    static constexpr std::array entries{EnumEntry<Color>{Color::red, "red", "red"},
                                        EnumEntry<Color>{Color::darkBlue, "darkBlue", "dark_blue"}};
};
template <>
struct EnumTraits<Level> {
    static constexpr std::string_view typeName = "Level";
    static constexpr bool numericWire = true;
    static constexpr std::array entries{EnumEntry<Level>{Level::low, "low", "0"},
                                        EnumEntry<Level>{Level::high, "high", "1"}};
};

namespace {
struct Reaction {
    QString emoji;
    qint64 userId = 0;
    static Reaction fromJson(const JsonValue& value) {
        const JsonReader r(value);
        return {r.required<QString>("emoji_name"), r.required<qint64>("user_id")};
    }
};

struct Message {
    qint64 id = 0;
    std::optional<QString> avatar;
    Color color = Color::red;
    std::optional<Level> level;
    QList<Reaction> reactions;
    static Message fromJson(const JsonValue& value) {
        const JsonReader r(value);
        return {r.required<qint64>("id"), r.optional<QString>("avatar_url"),
                r.required<Color>("color"), r.optional<Level>("level"),
                r.required<QList<Reaction>>("reactions")};
    }
};

struct Page {
    QList<Message> messages;
    static Page fromJson(const JsonValue& value) {
        return {JsonReader(value).required<QList<Message>>("messages")};
    }
};
}  // namespace

class JsonReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsNestedRecords() {
        const auto page = readJson<Page>(R"({"messages":[
            {"id": 7, "avatar_url": null, "color": "dark_blue", "reactions": []},
            {"id": 8.9, "avatar_url": "a.png", "color": "red", "level": 1,
             "reactions": [{"emoji_name": "smile", "user_id": -3.7}]}]})");
        QCOMPARE(page.messages.size(), 2);
        QCOMPARE(page.messages[0].id, 7);
        QVERIFY(!page.messages[0].avatar);
        QCOMPARE(page.messages[0].color, Color::darkBlue);
        QVERIFY(!page.messages[0].level);
        QCOMPARE(page.messages[1].id, 8);  // truncated toward zero
        QCOMPARE(*page.messages[1].avatar, QStringLiteral("a.png"));
        QCOMPARE(*page.messages[1].level, Level::high);
        QCOMPARE(page.messages[1].reactions[0].userId, -3);
    }

    void errorsNameTheKey_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("actual");
        const QByteArray ok = R"("color": "red", "reactions": [])";
        QTest::newRow("missing required")
            << QByteArray(R"({"messages":[{)" + ok + "}]}") << "messages[0].id"
            << "a value"
            << "missing";
        QTest::newRow("required null")
            << QByteArray(R"({"messages":[{"id":null,)" + ok + "}]}") << "messages[0].id"
            << "number"
            << "null";
        QTest::newRow("integer as text")
            << QByteArray(R"({"messages":[{"id":"7",)" + ok + "}]}") << "messages[0].id"
            << "number"
            << "string";
        QTest::newRow("optional of wrong type")
            << QByteArray(R"({"messages":[{"id":1,"avatar_url":5,)" + ok + "}]}")
            << "messages[0].avatar_url"
            << "string"
            << "number";
        QTest::newRow("unknown enum value")
            << QByteArray(R"({"messages":[{"id":1,"color":"Red","reactions":[]}]})")
            << "messages[0].color"
            << R"(one of "red", "dark_blue")"
            << R"("Red")";
        QTest::newRow("enum of wrong type")
            << QByteArray(R"({"messages":[{"id":1,"color":1,"reactions":[]}]})")
            << "messages[0].color"
            << R"(one of "red", "dark_blue")"
            << "number";
        QTest::newRow("numeric enum out of table")
            << QByteArray(R"({"messages":[{"id":1,"level":4,)" + ok + "}]}") << "messages[0].level"
            << "one of 0, 1"
            << "4";
        QTest::newRow("deep key")
            << QByteArray(R"({"messages":[{"id":1,"color":"red","reactions":[)"
                          R"({"emoji_name":"a","user_id":1},{"emoji_name":true,"user_id":1}]}]})")
            << "messages[0].reactions[1].emoji_name"
            << "string"
            << "boolean";
        QTest::newRow("list is object") << QByteArray(R"({"messages":{}})") << "messages"
                                        << "array"
                                        << "object";
        QTest::newRow("root not object") << QByteArray("[1]") << ""
                                         << "object"
                                         << "array";
        QTest::newRow("integer too large")
            << QByteArray(R"({"messages":[{"id":1e30,)" + ok + "}]}") << "messages[0].id"
            << "integer in range"
            << "1e+30";
        QTest::newRow("not JSON") << QByteArray(R"({"messages": [)") << ""
                                  << "a JSON document"
                                  << "invalid JSON";
    }

    void errorsNameTheKey() {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(QString, actual);
        try {
            readJson<Page>(json);
            QFAIL("no error raised");
        } catch (const JsonFormatError& error) {
            QCOMPARE(error.key(), key);
            QCOMPARE(error.expected(), expected);
            QVERIFY2(error.actual().startsWith(actual), qPrintable(error.actual()));
            QVERIFY(QString::fromUtf8(error.what()).contains(expected));
        }
    }

    void integerRangeOfNarrowTypes() {
        const auto document = JsonDocument::parse("[2147483648, 5.99, -0.5]");
        const JsonValue root = document.root();
        const auto values = root.as<QList<JsonValue>>();
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, values[0].as<int>());
        QCOMPARE(values[0].as<qint64>(), 2147483648LL);
        QCOMPARE(values[1].as<int>(), 5);
        QCOMPARE(values[2].as<int>(), 0);
        QCOMPARE(values[1].as<double>(), 5.99);
    }

    void rawValuesConvertToQtJson() {
        const auto document = JsonDocument::parse(R"({"a":[1,"x",null,true,{"b":2.5}]})");
        const QJsonObject object = document.root().as<QJsonObject>();
        const QJsonArray array = object.value("a").toArray();
        QCOMPARE(array.size(), 5);
        QCOMPARE(array[0].toInteger(), 1);
        QCOMPARE(array[1].toString(), QStringLiteral("x"));
        QVERIFY(array[2].isNull());
        QCOMPARE(array[3].toBool(), true);
        QCOMPARE(array[4].toObject().value("b").toDouble(), 2.5);
    }

    // Parsers are pooled across threads and the pool is emptied while documents are in use: no
    // document may read through a parser that another document or the release took over.
    void documentsStayIntactWhileParsersArePooledAndReleased() {
        const auto pageOf = [](int size) {
            QByteArray json = "{\"messages\":[";
            for (int i = 0; i < size; ++i) {
                if (i) json += ',';
                json += "{\"id\":" + QByteArray::number(i) +
                        ",\"color\":\"red\",\"reactions\":[{\"emoji_name\":\"e" +
                        QByteArray::number(i) + "\",\"user_id\":" + QByteArray::number(i) + "}]}";
            }
            return json + "]}";
        };
        std::atomic<int> wrong = 0;
        std::atomic<bool> done = false;
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t) {
            readers.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round) {
                    const int size = 1 + (round * 7 + t * 13) % 60;
                    const auto outer = JsonDocument::parse(pageOf(size));
                    const auto inner = JsonDocument::parse(pageOf(size + 1));
                    const Page a = outer.root().as<Page>();
                    const Page b = inner.root().as<Page>();
                    if (a.messages.size() != size || b.messages.size() != size + 1 ||
                        a.messages.last().reactions.first().emoji !=
                            QStringLiteral("e%1").arg(size - 1))
                        ++wrong;
                }
            });
        }
        std::thread releaser([&] {
            while (!done) JsonDocument::releasePooledParsers();
        });
        for (auto& reader : readers) reader.join();
        done = true;
        releaser.join();
        QCOMPARE(wrong.load(), 0);
    }
};

CORVALUND_TEST(JsonReaderTest)
#include "json_reader_test.moc"
