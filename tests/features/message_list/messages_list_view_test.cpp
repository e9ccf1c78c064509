#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

#include "features/chat/conversation_messages_model.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
constexpr qint64 kMe = 7;
constexpr int kWait = 10000;
const QString kView = QStringLiteral("qrc:/Corvalund/MessageList/views/MessagesList.qml");
const qint64 kNoon = QDateTime(QDate::currentDate(), QTime(12, 0)).toSecsSinceEpoch();

// `count` messages, ids from 1000, a minute apart; senders take turns in runs of two, every
// third run is the user's own. The first `read` (oldest first) are read.
QList<MessageEntity> conversation(int count, int read) {
    QList<MessageEntity> list;
    for (int i = 0; i < count; ++i) {
        MessageEntity m;
        m.id = 1000 + i;
        const int run = i / 2;
        m.senderId = run % 3 == 2 ? kMe : 100 + run % 3;
        m.senderFullName = QStringLiteral("Sender %1").arg(m.senderId);
        m.content =
            Utf8Text(QStringLiteral("<p>Message number %1 of the conversation.</p>").arg(i));
        m.subject = QStringLiteral("general");
        m.streamId = 5;
        m.timestamp = kNoon - (count - i) * 60;
        if (i < read) m.flags = QStringList{QStringLiteral("read")};
        list.append(m);
    }
    return list;
}

// The list over a conversation model, offscreen in an active window.
struct ListWindow {
    explicit ListWindow(QList<MessageEntity> initial, QVariantMap properties = {},
                        QSize size = QSize(600, 400))
        : model(messages) {
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.merge(std::move(initial), false);
        properties.insert(QStringLiteral("messages"), QVariant::fromValue(&model));
        properties.insert(QStringLiteral("myUserId"), double(kMe));
        if (!properties.contains(QStringLiteral("isFoundOldestMessage")))
            properties.insert(QStringLiteral("isFoundOldestMessage"), true);
        view = harness.loadView(kView, properties, size);
        if (!view) return;
        list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("messagesListView")));
        harness.window()->requestActivate();
        (void)QTest::qWaitForWindowActive(harness.window());
    }

    QQuickItem* rowItem(qint64 id) const {
        const int row = model.rowOf(double(id));
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, row));
        return item;
    }
    // The message part of a row (below its gap), in the list's coordinates.
    QRectF messageRect(qint64 id) const {
        QQuickItem* item = rowItem(id);
        if (!item) return {};
        const qreal gap = item->property("gapHeight").toReal();
        const QPointF at = item->mapToItem(list, QPointF(0, gap));
        return QRectF(at, QSizeF(item->width(), item->height() - gap));
    }
    void jumpTo(int row, bool centred) {
        QMetaObject::invokeMethod(view, "jumpTo", Q_ARG(QVariant, row), Q_ARG(QVariant, centred));
        settle();
    }
    // Waits until the jumps have settled: the same geometry over three frames.
    void settle() {
        QRectF last;
        int same = 0;
        (void)QTest::qWaitFor(
            [&] {
                const QRectF now(0, list->property("contentY").toReal(), 0,
                                 list->property("contentHeight").toReal());
                same = now == last && !view->property("jumping").toBool() ? same + 1 : 0;
                last = now;
                return same >= 3;
            },
            kWait);
    }

    ViewHarness harness;
    QList<MessageEntity> messages;
    ConversationMessagesModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QQuickItem* view = nullptr;
    QQuickItem* list = nullptr;
};
// Stands for a list's owner: counts the pages asked for and serves them.
class PageOwner : public QObject {
    Q_OBJECT
public:
    std::function<void()> previous;
    std::function<void()> next;
    int previousCalls = 0;
    int nextCalls = 0;

public Q_SLOTS:
    void onPrevious() {
        ++previousCalls;
        previous();
    }
    void onNext() {
        ++nextCalls;
        next();
    }
};
}  // namespace

class MessagesListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { ViewHarness::failOnWarnings(); }

    // Where the list opens: on the message asked for, centred; else where unread reading
    // starts, at the bottom edge; else on the newest. A focused message that is not loaded
    // falls back to the unread boundary.
    void initialPosition_data() {
        QTest::addColumn<int>("read");
        QTest::addColumn<qint64>("focused");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("centred");
        QTest::newRow("focused") << 60 << qint64(1020) << qint64(1020) << true;
        QTest::newRow("focused not loaded: unread boundary")
            << 30 << qint64(5000) << qint64(1030) << false;
        QTest::newRow("unread boundary") << 30 << qint64(-1) << qint64(1030) << false;
        QTest::newRow("all read: newest") << 60 << qint64(-1) << qint64(1059) << false;
    }
    void initialPosition() {
        QFETCH(int, read);
        QFETCH(qint64, focused);
        QFETCH(qint64, shown);
        QFETCH(bool, centred);
        ListWindow w(conversation(60, read),
                     {{QStringLiteral("focusedMessageId"), double(focused)}});
        QVERIFY(w.list);
        w.settle();
        QTRY_VERIFY_WITH_TIMEOUT(w.rowItem(shown), kWait);
        const QRectF rect = w.messageRect(shown);
        const qreal height = w.list->height();
        if (centred) {
            // The row's bottom edge rests on the middle of the view.
            QVERIFY2(qAbs(rect.bottom() - height / 2) <= 1,
                     qPrintable(QStringLiteral("%1 of %2").arg(rect.bottom()).arg(height)));
        } else {
            // On the view's bottom edge, or as far as the margin under the newest allows.
            const qreal margin = w.list->property("bottomMargin").toReal();
            QVERIFY2(rect.bottom() >= height - margin - 1 && rect.bottom() <= height + 1,
                     qPrintable(QStringLiteral("%1 of %2").arg(rect.bottom()).arg(height)));
        }
        // The newest message out of view offers the way down.
        QCOMPARE(w.view->property("showScrollToBottom").toBool(), shown != 1059);
    }

    // A live message is one row insert at the bottom: the message being read stays in place.
    void liveMessageKeepsReading() {
        ListWindow w(conversation(60, 60));
        QVERIFY(w.list);
        w.settle();
        const qint64 reading = 1029;
        w.jumpTo(30, true);
        QVERIFY(w.rowItem(reading));
        const qreal before = w.messageRect(reading).top();

        QSignalSpy inserted(w.view->property("rows").value<QAbstractItemModel*>(),
                            &QAbstractItemModel::rowsInserted);
        MessageEntity live = conversation(61, 61).last();
        live.timestamp = kNoon;
        QVERIFY(w.model.insert(live));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        w.settle();
        QVERIFY2(
            qAbs(w.messageRect(reading).top() - before) <= 1,
            qPrintable(QStringLiteral("%1, was %2").arg(w.messageRect(reading).top()).arg(before)));
        QVERIFY(w.view->property("showScrollToBottom").toBool());

        // At the newest, a new message comes into view under it.
        w.jumpTo(0, false);
        live.id = 2000;
        QVERIFY(w.model.insert(live));
        w.settle();
        const QRectF newest = w.messageRect(2000);
        QVERIFY(!newest.isEmpty());
        QVERIFY2(newest.bottom() <= w.list->height() + 1,
                 qPrintable(QString::number(newest.bottom())));
    }

    // Only rows more than half in view are reported, and only unread ones.
    void readReports() {
        ListWindow w(conversation(60, 0));
        QVERIFY(w.list);
        w.settle();
        QSignalSpy reads(w.view, SIGNAL(messageRead(double)));
        const auto reported = [&] {
            std::set<qint64> ids;
            for (const auto& args : reads) ids.insert(qint64(args.first().toDouble()));
            return ids;
        };
        // Nothing read: the list opens on the oldest, at the bottom, and reports it at every
        // look at the rows.
        QMetaObject::invokeMethod(w.view, "scheduleCheck");
        QTRY_VERIFY_WITH_TIMEOUT(reported().count(1000) == 1, kWait);

        // A row at the top edge, shown at 40 % and then at 60 % of its height.
        const auto showTopRow = [&](qint64 id, qreal fraction) {
            QQuickItem* item = w.rowItem(id);
            const qreal gap = item->property("gapHeight").toReal();
            const qreal messageHeight = item->height() - gap;
            const qreal contentY = item->y() + item->height() - fraction * messageHeight;
            reads.clear();
            w.list->setProperty("contentY", contentY);
            QTest::qWait(50);
        };
        w.jumpTo(20, true);
        QQuickItem* topItem = nullptr;
        QMetaObject::invokeMethod(w.list, "itemAt", Q_RETURN_ARG(QQuickItem*, topItem),
                                  Q_ARG(qreal, 10),
                                  Q_ARG(qreal, w.list->property("contentY").toReal() + 1));
        QVERIFY(topItem);
        const auto top = qint64(topItem->property("messageId").toDouble());
        showTopRow(top, 0.4);
        QVERIFY(!reported().count(top));
        QVERIFY(!reported().empty());
        showTopRow(top, 0.6);
        QVERIFY(reported().count(top));
        // Read messages are not reported.
        for (qint64 id : reported()) QVERIFY(w.model.find(id)->isUnread());
    }

    // Scrolling up to the oldest loaded message asks once for an older page, which comes in
    // above; scrolling down to the newest loaded asks for a newer one, after which the message
    // that was newest rests one page up, at the bottom edge.
    void paging() {
        const QList<MessageEntity> all = conversation(110, 110);
        ListWindow w(all.mid(30, 50), {{QStringLiteral("isFoundOldestMessage"), false},
                                       {QStringLiteral("isFoundNewestMessage"), false}});
        QVERIFY(w.list);
        w.settle();
        PageOwner owner;
        // A page arrives a moment after it is asked for.
        const auto serve = [&](QList<MessageEntity> page, const char* found) {
            w.view->setProperty("isLoadingMore", true);
            QTimer::singleShot(50, w.view, [&w, page, found] {
                w.model.merge(page, false);
                if (found) w.view->setProperty(found, true);
                w.view->setProperty("isLoadingMore", false);
            });
        };
        owner.previous = [&] { serve(all.mid(0, 30), "isFoundOldestMessage"); };
        // A full page short of the newest.
        owner.next = [&] { serve(all.mid(80, 25), nullptr); };
        QVERIFY(connect(w.view, SIGNAL(loadPrevious()), &owner, SLOT(onPrevious())));
        QVERIFY(connect(w.view, SIGNAL(loadNext()), &owner, SLOT(onNext())));
        const auto flickUntil = [&](qreal velocity, const std::function<bool()>& done) {
            for (int i = 0; i < 60 && !done(); ++i) {
                QMetaObject::invokeMethod(w.list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, velocity));
                QTest::qWait(100);
            }
            return done();
        };

        // Opened on the newest loaded (all read); up to the oldest.
        QVERIFY(flickUntil(4000, [&] { return owner.previousCalls > 0; }));
        QTRY_COMPARE_WITH_TIMEOUT(w.list->property("count").toInt(), 80, kWait);
        QCOMPARE(owner.previousCalls, 1);
        QCOMPARE(owner.nextCalls, 0);

        // Down to the newest loaded: a newer page, and message 1079 one page up.
        QVERIFY(flickUntil(-4000, [&] { return owner.nextCalls > 0; }));
        QTRY_COMPARE_WITH_TIMEOUT(w.list->property("count").toInt(), 105, kWait);
        w.settle();
        QCOMPARE(owner.nextCalls, 1);
        const QRectF wasNewest = w.messageRect(1079);
        QVERIFY(!wasNewest.isEmpty());
        const qreal margin = w.list->property("bottomMargin").toReal();
        QVERIFY2(wasNewest.bottom() >= w.list->height() - margin - 1 &&
                     wasNewest.bottom() <= w.list->height() + 1,
                 qPrintable(QString::number(wasNewest.bottom())));
    }

    // The day chip shows while the list scrolls and for two seconds after it stops.
    void dayChip() {
        ListWindow w(conversation(60, 60));
        QVERIFY(w.list);
        w.settle();
        auto* chip = qobject_cast<QQuickItem*>(w.harness.find(QStringLiteral("dayChip")));
        QVERIFY(chip);
        QCOMPARE(chip->opacity(), 0.0);
        QMetaObject::invokeMethod(w.list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, 800));
        QTRY_COMPARE_WITH_TIMEOUT(chip->opacity(), 1.0, kWait);
        QCOMPARE(w.view->property("currentDayLabel").toString(), QStringLiteral("Today"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.list->property("moving").toBool(), kWait);
        QElapsedTimer stopped;
        stopped.start();
        QTRY_COMPARE_WITH_TIMEOUT(chip->opacity(), 0.0, 5000);
        QVERIFY2(stopped.elapsed() >= 1800, qPrintable(QString::number(stopped.elapsed())));
    }
};

CORVALUND_TEST(MessagesListViewTest)
#include "messages_list_view_test.moc"
