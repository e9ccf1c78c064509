/*
 * Checks two free functions with tables of cases: nextUnreadTopic, which picks the topic to open
 * from a list, and nextUnreadTopicAllowed, which decides whether the key may act. Each _data slot
 * fills the rows, and the slot of the same name without the suffix runs once per row. Topic lists
 * are written as names with a star for unread and turned into entities by the topics helper, so
 * the cases need neither server nor window.
 */
#include <QTest>

#include "features/chat_list/open_chat_mixin.h"
#include "test_registry.h"

namespace {
// Topics in list order; a name ending in "*" has unread messages.
QList<TopicEntity> topics(const QStringList& names) {
    QList<TopicEntity> list;
    qint64 id = 1;
    for (QString name : names) {
        TopicEntity topic = TopicEntity::newTopic(name.remove('*'));
        // The copy has already lost its star, so the original name is read again; list.size() is
        // its index because the append comes after. For {"a*", "b", "c*"}, a gets id 1, b gets
        // none and c gets id 2.
        if (names.at(list.size()).endsWith('*')) topic.unreadMessages = OrderedIdSet({id++});
        list.append(topic);
    }
    return list;
}
}  // namespace

class NextUnreadTopicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picksTheNextUnreadTopic_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("open");  // "-": no topic open
        QTest::addColumn<QString>("next");  // "-": nothing to open
        const QStringList list{"a*", "b", "c*", "d*"};
        QTest::newRow("after the open unread topic") << list << "a"
                                                     << "c";
        QTest::newRow("after the last comes the first") << list << "d"
                                                        << "a";
        // A read topic gives no starting place: with b open the answer is a, not c, the next
        // unread one after it.
        QTest::newRow("open topic read: the first unread") << list << "b"
                                                           << "a";
        QTest::newRow("no topic open: the first unread") << list << "-"
                                                         << "a";
        QTest::newRow("open topic unknown") << list << "zzz"
                                            << "a";
        QTest::newRow("the only unread topic is the open one") << QStringList{"a*", "b"} << "a"
                                                               << "a";
        QTest::newRow("nothing unread") << QStringList{"a", "b"} << "a"
                                        << "-";
        QTest::newRow("no topics") << QStringList{} << "-"
                                   << "-";
        // The open topic is the second one, so the search wraps round to the first. Matching
        // without regard to case could take "Plans" for the open topic and answer "plans".
        QTest::newRow("names are exact") << QStringList{"Plans*", "plans*"} << "plans"
                                         << "Plans";
    }

    void picksTheNextUnreadTopic() {
        QFETCH(QStringList, names);
        QFETCH(QString, open);
        QFETCH(QString, next);
        const std::optional<QString> openTopic =
            open == "-" ? std::nullopt : std::optional<QString>(open);
        const std::optional<QString> expected =
            next == "-" ? std::nullopt : std::optional<QString>(next);
        QCOMPARE(nextUnreadTopic(topics(names), openTopic), expected);
    }

    void keyActsOnlyWithoutTextFocusOrOtherModifiers_data() {
        QTest::addColumn<bool>("textFocused");
        // Held as an int in the table and turned back into Qt::KeyboardModifiers for the call.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("acts");
        QTest::newRow("Shift alone") << false << int(Qt::ShiftModifier) << true;
        QTest::newRow("typing in a text field") << true << int(Qt::ShiftModifier) << false;
        QTest::newRow("with Alt") << false << int(Qt::ShiftModifier | Qt::AltModifier) << false;
        QTest::newRow("with Control")
            << false << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
        QTest::newRow("with Meta") << false << int(Qt::ShiftModifier | Qt::MetaModifier) << false;
    }

    void keyActsOnlyWithoutTextFocusOrOtherModifiers() {
        QFETCH(bool, textFocused);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        QCOMPARE(nextUnreadTopicAllowed(textFocused, Qt::KeyboardModifiers(modifiers)), acts);
    }
};

CORVALUND_TEST(NextUnreadTopicTest)
#include "next_unread_topic_test.moc"
