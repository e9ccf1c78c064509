#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "core/views/message/html_budget.h"
#include "core/views/message/message_html_renderer.h"
#include "features/chat/conversation_messages_model.h"
#include "features/message_list/message_list_model.h"
#include "i18n/locale_settings.h"
#include "test_registry.h"

using Order = MessageUIOrder::Value;

namespace {
constexpr qint64 kMe = 7;
// Noon today, local time: a day's messages stay on that day in any time zone.
const qint64 kToday = QDateTime(QDate::currentDate(), QTime(12, 0)).toSecsSinceEpoch();
constexpr qint64 kDay = 86400;

// One message per letter, oldest first: the letter is the sender ('m' is the signed-in user);
// an upper-case letter is unread. Ids count from 100, a minute apart, today.
QList<MessageEntity> messagesOf(const QString& senders) {
    QList<MessageEntity> list;
    for (int i = 0; i < senders.size(); ++i) {
        MessageEntity m;
        m.id = 100 + i;
        const QChar letter = senders.at(i);
        m.senderId = letter.toLower() == QLatin1Char('m') ? kMe : letter.toLower().unicode();
        m.subject = QStringLiteral("general");
        m.timestamp = kToday + i * 60;
        m.flags = letter.isUpper() ? QStringList() : QStringList{QStringLiteral("read")};
        list.append(m);
    }
    return list;
}

struct Fixture {
    explicit Fixture(const QString& senders) : messages(messagesOf(senders)) {
        source = std::make_unique<ConversationMessagesModel>(messages);
        rows.setMessages(source.get());
        rows.setMyUserId(double(kMe));
    }
    QVariant at(int row, int role) const { return rows.data(rows.index(row, 0), role); }
    QList<int> orders() const {
        QList<int> list;
        for (int row = 0; row < rows.rowCount(); ++row)
            list.append(at(row, MessageListModel::OrderRole).toInt());
        return list;
    }

    QList<MessageEntity> messages;
    std::unique_ptr<ConversationMessagesModel> source;
    MessageListModel rows;
};
}  // namespace

class MessageListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs of one sender, newest first: only sender ids count.
    void runs_data() {
        QTest::addColumn<QString>("senders");
        QTest::addColumn<QList<int>>("orders");
        QTest::newRow("one message") << "a" << QList<int>{Order::LastSingle};
        QTest::newRow("newest continues a run") << "aa" << QList<int>{Order::Last, Order::First};
        QTest::newRow("newest alone") << "ab" << QList<int>{Order::LastSingle, Order::Single};
        QTest::newRow("run of three under another")
            << "baaa" << QList<int>{Order::Last, Order::Middle, Order::First, Order::Single};
        QTest::newRow("own messages run too")
            << "mmab" << QList<int>{Order::LastSingle, Order::Single, Order::Last, Order::First};
        QTest::newRow("a run in the middle")
            << "abba" << QList<int>{Order::LastSingle, Order::Last, Order::First, Order::Single};
    }
    void runs() {
        QFETCH(QString, senders);
        QFETCH(QList<int>, orders);
        Fixture f(senders);
        QCOMPARE(f.orders(), orders);
    }

    // A new day and a new topic between two messages are told in the newer one's gap; the
    // oldest loaded message has none. A run goes on across a day change, but the last message
    // before it ends its day.
    void gapsAndDays() {
        Fixture f(QStringLiteral("aaaa"));
        f.source->clear();
        QList<MessageEntity> list = messagesOf(QStringLiteral("aaaa"));
        list[0].timestamp = kToday - 2 * kDay;
        list[1].timestamp = kToday - kDay;
        list[3].subject = QStringLiteral("plans");
        f.source->merge(list, false);
        // Rows, newest first: 103 (today, plans), 102 (today), 101 (yesterday), 100 (two days).
        const auto flags = [&](int role) {
            QList<bool> out;
            for (int row = 0; row < 4; ++row) out.append(f.at(row, role).toBool());
            return out;
        };
        QCOMPARE(flags(MessageListModel::ShowTopicSeparatorRole),
                 (QList<bool>{true, false, false, false}));
        QCOMPARE(flags(MessageListModel::ShowDayLabelRole),
                 (QList<bool>{false, true, true, false}));
        QCOMPARE(flags(MessageListModel::IsLastOfDayRole), (QList<bool>{false, false, true, true}));
        QCOMPARE(f.orders(), (QList<int>{Order::Last, Order::Middle, Order::Middle, Order::First}));
        QCOMPARE(f.at(1, MessageListModel::DayTextRole).toString(), QStringLiteral("Today"));
        QCOMPARE(f.at(2, MessageListModel::DayTextRole).toString(), QStringLiteral("Yesterday"));
        QCOMPARE(
            f.at(0, MessageListModel::TimeTextRole).toString(),
            QDateTime::fromSecsSinceEpoch(list[3].timestamp).toString(QStringLiteral("HH:mm")));
    }

    void dayLabels_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("label");
        const QDate today = QDate::currentDate();
        const QDate old = today.addDays(-40);
        QTest::newRow("today en") << "en" << 0 << "Today";
        QTest::newRow("yesterday en") << "en" << 1 << "Yesterday";
        QTest::newRow("older en") << "en" << 40
                                  << QLocale(QLocale::English, QLocale::UnitedStates)
                                         .toString(old, QStringLiteral("MMMM d, yyyy"));
        QTest::newRow("today ru") << "ru" << 0 << "Сегодня";
        QTest::newRow("yesterday ru") << "ru" << 1 << "Вчера";
        QTest::newRow("older ru") << "ru" << 40
                                  << QLocale(QLocale::Russian, QLocale::Russia)
                                         .toString(old, QStringLiteral("d MMMM yyyy"));
    }
    void dayLabels() {
        QFETCH(QString, language);
        QFETCH(int, daysAgo);
        QFETCH(QString, label);
        LocaleSettings& locale = LocaleSettings::instance();
        const AppLocale before = locale.currentLocale();
        QCoro::waitFor(
            locale.setLocale(language == QLatin1String("ru") ? AppLocale::ru : AppLocale::en));
        const QDate today = QDate::currentDate();
        const QString shown = MessageListModel::dayLabel(today.addDays(-daysAgo), today);
        QCoro::waitFor(locale.setLocale(before));
        QCOMPARE(shown, label);
    }

    // Where reading starts: walking up from the oldest, the first unread message of another
    // sender whose older neighbour is absent, own or read.
    void firstUnreadBoundary_data() {
        QTest::addColumn<QString>("senders");
        QTest::addColumn<int>("row");
        QTest::newRow("all read") << "abab" << -1;
        QTest::newRow("unread after read") << "abAB" << 1;
        QTest::newRow("all unread: the oldest") << "ABAB" << 3;
        QTest::newRow("own unread never") << "abMM" << -1;
        QTest::newRow("after an own message") << "aMB" << 0;
        QTest::newRow("unread after own unread") << "aMBA" << 1;
    }
    void firstUnreadBoundary() {
        QFETCH(QString, senders);
        QFETCH(int, row);
        Fixture f(senders);
        QCOMPARE(f.rows.firstUnreadBoundaryRow(), row);
    }

    // A live message is one row insert; the message above it learns it is no longer the newest
    // through dataChanged of the neighbour roles, and the unread count follows.
    void liveMessage() {
        Fixture f(QStringLiteral("ba"));
        QAbstractItemModelTester tester(&f.rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&f.rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&f.rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&f.rows, &QAbstractItemModel::modelReset);
        QSignalSpy unread(&f.rows, &MessageListModel::unreadCountChanged);
        MessageEntity live = messagesOf(QStringLiteral("bA")).last();
        live.id = 200;
        QVERIFY(f.source->insert(live));

        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 0);
        QCOMPARE(reset.size(), 0);
        bool neighbourTold = false;
        for (const auto& args : changed)
            if (args.at(0).toModelIndex().row() <= 1 && args.at(1).toModelIndex().row() >= 1 &&
                args.at(2).value<QList<int>>().contains(MessageListModel::OrderRole))
                neighbourTold = true;
        QVERIFY(neighbourTold);
        QCOMPARE(f.orders(), (QList<int>{Order::Last, Order::First, Order::Single}));
        QCOMPARE(f.rows.unreadCount(), 1);
        QCOMPARE(unread.size(), 1);

        // Deleting it makes the other sender's message the newest, alone again.
        QVERIFY(f.source->remove(200));
        QCOMPARE(f.orders(), (QList<int>{Order::LastSingle, Order::Single}));
        QCOMPARE(f.rows.unreadCount(), 0);
    }

    // The marker stands above its message only while an older message is loaded; the count is
    // of every unread loaded message, whoever sent it.
    void unreadMarker() {
        Fixture f(QStringLiteral("aBM"));
        QAbstractItemModelTester tester(&f.rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&f.rows, &QAbstractItemModel::dataChanged);
        f.rows.setUnreadMarkerId(101);
        QCOMPARE(f.at(1, MessageListModel::ShowUnreadMarkerRole).toBool(), true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.rows.unreadCount(), 2);

        f.rows.setUnreadMarkerId(100);  // the oldest loaded: no gap above it
        QCOMPARE(f.at(2, MessageListModel::ShowUnreadMarkerRole).toBool(), false);
        QCOMPARE(f.at(1, MessageListModel::ShowUnreadMarkerRole).toBool(), false);

        // Read here: the holder's flags change reaches the count.
        f.source->change(
            101,
            [](MessageEntity& m) {
                m.flags = QStringList{QStringLiteral("read")};
                return true;
            },
            {ConversationMessagesModel::FlagsRole, ConversationMessagesModel::IsUnreadRole});
        QCOMPARE(f.rows.unreadCount(), 1);
    }

    // Own messages follow the signed-in user; a later sign-in tells every row.
    void ownMessages() {
        Fixture f(QStringLiteral("ma"));
        QCOMPARE(f.at(1, MessageListModel::IsMyMessageRole).toBool(), true);
        QCOMPARE(f.at(0, MessageListModel::IsMyMessageRole).toBool(), false);
        QSignalSpy changed(&f.rows, &QAbstractItemModel::dataChanged);
        f.rows.setMyUserId(-1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.at(1, MessageListModel::IsMyMessageRole).toBool(), false);
    }

    // A body larger than can be shown reaches the rows as its first part alone, which shows as
    // the whole body does: its text, bounded, and the notice. Smaller bodies come whole.
    void oversizedContentReachesTheRowsBounded() {
        const QString large = "<p>" + QString(HtmlBudget::kMaxBytes, QChar(0x00e9)) + "</p>";
        const QString small = QStringLiteral("<p>small \u00e9</p>");
        QList<MessageEntity> messages = messagesOf(QStringLiteral("ab"));
        messages[0].content = Utf8Text(large);
        messages[1].content = Utf8Text(small);
        ConversationMessagesModel model(messages);
        const auto content = [&](int row) {
            return model.data(model.index(row), ConversationMessagesModel::ContentRole).toString();
        };
        // Newest first.
        QCOMPARE(content(0), small);
        const QString shown = content(1);
        QVERIFY(shown.toUtf8().size() > HtmlBudget::kMaxBytes);
        QVERIFY(shown.toUtf8().size() <= HtmlBudget::kMaxBytes + 4);
        const MessageHtmlPalette palette;
        QCOMPARE(renderMessageHtml(shown, palette, QString()).toVariantMap(),
                 renderMessageHtml(large, palette, QString()).toVariantMap());
    }
};

CORVALUND_TEST(MessageListModelTest)
#include "message_list_model_test.moc"
