/*
 * Checks how message queries are turned into the values a request carries: an anchor as text, a
 * narrow as compact JSON, and two request entities as transfer objects through toDto. The anchor
 * and narrow texts are table driven: Qt Test runs the slot ending in _data first, then the slot of
 * the same name once for each row. The other tests build one value and compare its converted
 * fields. Most JSON is compared as text, so key order, spacing and escaping are part of what is
 * expected.
 */
#include <QJsonArray>
#include <QTest>

#include "data/messages/dto/messages_request_dto.h"
#include "data/messages/dto/narrow_to_json_converter.h"
#include "data/messages/dto/update_messages_flags_narrow_request_dto.h"
#include "domain/messages/entities/messages_request_entity.h"
#include "domain/messages/entities/update_messages_flags_narrow_request_entity.h"
#include "test_registry.h"

// Q_OBJECT in a .cpp file needs the generated moc file included at the end, or the class has no
// meta-object code to link. There are no fields, so no test depends on what another left behind.
class MessageQueriesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anchorTexts_data() {
        QTest::addColumn<MessageAnchor>("anchor");
        QTest::addColumn<QString>("text");
        // Optional, so that "no id" and "id 0" are different expectations.
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("newest") << MessageAnchor::newest() << "newest" << std::optional<qint64>();
        QTest::newRow("oldest") << MessageAnchor::oldest() << "oldest" << std::optional<qint64>();
        QTest::newRow("first unread")
            << MessageAnchor::firstUnread() << "first_unread" << std::optional<qint64>();
        QTest::newRow("custom") << MessageAnchor::customId(1234) << "1234"
                                << std::optional<qint64>(1234);
        // Zero is an id like any other: the anchor must give "0" and an optional that holds 0, so
        // code may not test the number itself for presence.
        QTest::newRow("custom zero")
            << MessageAnchor::customId(0) << "0" << std::optional<qint64>(0);
    }

    void anchorTexts() {
        QFETCH(MessageAnchor, anchor);
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, id);
        QCOMPARE(anchor.toJson(), text);
        QCOMPARE(anchor.id(), id);
    }

    void narrowTexts_data() {
        QTest::addColumn<QList<MessageNarrowEntity>>("narrow");
        QTest::addColumn<QString>("json");
        QTest::newRow("empty") << QList<MessageNarrowEntity>() << "[]";
        // The operand keeps its JSON type: a list of user ids stays an array of numbers.
        QTest::newRow("direct conversation")
            << QList<MessageNarrowEntity>{{NarrowOperator::dm, QJsonArray{5, 7}}}
            << R"([{"operator":"dm","operand":[5,7]}])";
        // The enumerator and its wire name differ here: isFilter is written as "is".
        QTest::newRow("unread") << QList<MessageNarrowEntity>{{NarrowOperator::isFilter, "unread"}}
                                << R"([{"operator":"is","operand":"unread"}])";
        // Terms keep the order of the list, and quotes inside an operand are escaped while the
        // ampersand stays as it is.
        QTest::newRow("channel and topic, in order")
            << QList<MessageNarrowEntity>{{NarrowOperator::channel, "design & \"ux\""},
                                          {NarrowOperator::topic, "v2"}}
            << "[{\"operator\":\"channel\",\"operand\":\"design & \\\"ux\\\"\"},"
               "{\"operator\":\"topic\",\"operand\":\"v2\"}]";
        // Numeric operands are written without quotes: 9, not "9".
        QTest::newRow("every operator")
            << QList<MessageNarrowEntity>{{NarrowOperator::has, "link"},
                                          {NarrowOperator::sender, 9},
                                          {NarrowOperator::id, 42}}
            << R"([{"operator":"has","operand":"link"},{"operator":"sender","operand":9},)"
               R"({"operator":"id","operand":42}])";
    }

    void narrowTexts() {
        QFETCH(QList<MessageNarrowEntity>, narrow);
        QFETCH(QString, json);
        QList<MessageNarrowDto> dtos;
        // Two steps, as the converter takes transfer objects: toDto gives each term its wire name,
        // then the whole list is written at once.
        for (const auto& term : narrow) dtos.append(toDto(term));
        QCOMPARE(NarrowToJsonConverter::toJson(dtos), json);
    }

    void narrowDto() {
        const MessageNarrowDto dto =
            toDto(MessageNarrowEntity{NarrowOperator::isFilter, "mentioned"});
        QCOMPARE(dto.operator_, QStringLiteral("is"));
        QCOMPARE(dto.operand, QJsonValue("mentioned"));
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(dto.toJson(), (QJsonObject{{"operator", "is"}, {"operand", "mentioned"}}));
    }

    void pageRequestTransferForm() {
        MessagesRequestEntity request;
        request.anchor = MessageAnchor::customId(1234);
        request.narrow = QList<MessageNarrowEntity>{{NarrowOperator::channel, "general"}};
        request.numBefore = 25;
        request.numAfter = 3;
        request.renderHtml = true;
        request.gravatarOnClient = true;
        request.includeAnchor = true;
        request.idList = QList<qint64>{10, 11};
        const MessagesRequestDto dto = toDto(request);
        QCOMPARE(dto.anchor, std::optional<QString>("1234"));
        // The operator has already become its wire name here, before any JSON is written.
        QCOMPARE(dto.narrow, std::optional(QList<MessageNarrowDto>{{"channel", "general"}}));
        QCOMPARE(dto.numBefore, 25);
        QCOMPARE(dto.numAfter, 3);
        QVERIFY(dto.renderHtml);
        QVERIFY(!dto.gravatarOnClient);  // never sent as asked
        QVERIFY(dto.includeAnchor);
        QCOMPARE(dto.idListJson(), std::optional<QString>("[10,11]"));
        QCOMPARE(dto.narrowJson(),
                 QStringLiteral(R"([{"operator":"channel","operand":"general"}])"));

        // A request with nothing set has no anchor and no narrow. The two JSON helpers differ on
        // absence: narrowJson gives the text "null", idListJson gives no value at all.
        const MessagesRequestDto bare = toDto(MessagesRequestEntity{});
        QVERIFY(!bare.anchor);
        QVERIFY(!bare.narrow);
        QCOMPARE(bare.narrowJson(), QStringLiteral("null"));
        QVERIFY(!bare.idListJson());
        // A narrow that is given but empty is not the same as none: "[]" here against "null"
        // above.
        request.narrow = QList<MessageNarrowEntity>();
        QCOMPARE(toDto(request).narrowJson(), QStringLiteral("[]"));
    }

    // The entity supplies only the anchor and the narrow. The conversion sets the rest: up to 1000
    // messages after the anchor, none before it, the anchor left out, and the read flag added.
    void batchReadMarkIsFixed() {
        const UpdateMessagesFlagsNarrowRequestEntity request{
            MessageAnchor::firstUnread(), {{NarrowOperator::dm, QJsonArray{5, 7}}}};
        const UpdateMessagesFlagsNarrowRequestDto dto = toDto(request);
        QCOMPARE(dto.anchor, QStringLiteral("first_unread"));
        QCOMPARE(dto.narrowJson(), QStringLiteral(R"([{"operator":"dm","operand":[5,7]}])"));
        QCOMPARE(dto.includeAnchor, false);
        QCOMPARE(dto.numBefore, 0);
        QCOMPARE(dto.numAfter, 1000);
        QCOMPARE(dto.op, UpdateMessageFlagsOp::add);
        QCOMPARE(dto.flag, MessageFlag::read);
    }
};

CORVALUND_TEST(MessageQueriesTest)
#include "message_queries_test.moc"
