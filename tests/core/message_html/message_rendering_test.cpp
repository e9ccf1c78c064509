#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

#include "core/config/app_constants.h"
#include "core/views/message/message_rendering.h"
#include "features/chat/conversation_messages_model.h"
#include "test_registry.h"

namespace {
QString bodyOf(int i) {
    return QStringLiteral(
               "<p>Message %1 with <a href=\"https://e.example/%1\">a link</a> and "
               "<code>code</code></p>\n<ul>\n<li>one</li>\n<li>two</li>\n</ul>")
        .arg(i);
}

QList<QPair<qint64, QString>> page(int first, int count) {
    QList<QPair<qint64, QString>> messages;
    for (int i = first; i < first + count; ++i) messages.append({i, bodyOf(i)});
    return messages;
}

QString firstHtml(const QVariantMap& body) {
    return body.value("blocks").toList().value(0).toMap().value("html").toString();
}

// The organization's address for one test, put back afterwards.
class BaseUrl {
public:
    explicit BaseUrl(const QString& url) : m_saved(AppConstants::baseUrl) {
        AppConstants::baseUrl = url;
    }
    ~BaseUrl() { AppConstants::baseUrl = m_saved; }

private:
    QString m_saved;
};
}  // namespace

class MessageRenderingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A body renders once per id and content: a row that asks again gets the same blocks, an
    // edited content is rendered anew, and both stay cached.
    void sameIdAndContentHit() {
        MessageRendering rendering;
        const QVariantMap first = rendering.body(1, bodyOf(1));
        QCOMPARE(rendering.renders(), 1);
        QCOMPARE(rendering.body(1, bodyOf(1)), first);
        QCOMPARE(rendering.renders(), 1);
        QCOMPARE(first.value("plainText").toString(),
                 QStringLiteral("Message 1 with a link and code\none\ntwo"));
        QCOMPARE(first.value("firstLink").toString(), QStringLiteral("https://e.example/1"));

        const QVariantMap edited = rendering.body(1, bodyOf(1) + "<p>edited</p>");
        QCOMPARE(rendering.renders(), 2);
        QVERIFY(edited.value("plainText").toString().endsWith("edited"));
        // Another message with the same content is another entry.
        rendering.body(2, bodyOf(1));
        QCOMPARE(rendering.renders(), 3);
        QVERIFY(rendering.isCached(1, bodyOf(1)));
        QVERIFY(rendering.isCached(1, bodyOf(1) + "<p>edited</p>"));
        QCOMPARE(rendering.cachedCount(), 3);
    }

    // A new palette empties the cache and tells the bodies; the same palette again changes
    // nothing.
    void paletteChangeRendersAgain() {
        MessageRendering rendering;
        QSignalSpy changed(&rendering, &MessageRendering::changed);
        rendering.body(1, bodyOf(1));
        QVariantMap colours = rendering.palette();
        colours["link"] = "#123456";
        rendering.setPalette(colours);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rendering.generation(), 1);
        QCOMPARE(rendering.cachedCount(), 0);
        QVERIFY(firstHtml(rendering.body(1, bodyOf(1))).contains("color:#123456"));
        QCOMPARE(rendering.renders(), 2);

        rendering.setPalette(colours);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rendering.renders(), 2);
        rendering.body(1, bodyOf(1));
        QCOMPARE(rendering.renders(), 2);
    }

    // Another organization's address empties the cache at the next request, which renders
    // against it; the bodies hear of it once that request is answered.
    void baseUrlChangeRendersAgain() {
        const BaseUrl first(QStringLiteral("https://one.example"));
        MessageRendering rendering;
        QSignalSpy changed(&rendering, &MessageRendering::changed);
        const QString html = QStringLiteral("<p><a href=\"/x\">x</a></p>");
        QCOMPARE(rendering.body(1, html).value("firstLink").toString(),
                 QStringLiteral("https://one.example/x"));
        {
            const BaseUrl second(QStringLiteral("https://two.example"));
            QCOMPARE(rendering.body(1, html).value("firstLink").toString(),
                     QStringLiteral("https://two.example/x"));
            QCOMPARE(rendering.renders(), 2);
            QCOMPARE(changed.count(), 0);
            QTRY_COMPARE(changed.count(), 1);
            QCOMPARE(rendering.generation(), 1);
        }
    }

    // A page rendered ahead lands in the cache; the rows then take it without rendering, and
    // the same page asked again is not sent again.
    void prefetchLandsWithoutRenderingAgain() {
        MessageRendering rendering;
        QSignalSpy landed(&rendering, &MessageRendering::prefetched);
        rendering.prefetch(page(1, 50));
        rendering.prefetch(page(1, 50));
        QCOMPARE(rendering.pendingPrefetches(), 1);
        QVERIFY(landed.wait(10000));
        QCOMPARE(rendering.renders(), 50);
        QCOMPARE(rendering.cachedCount(), 50);
        for (const auto& [id, html] : page(1, 50)) {
            const QVariantMap body = rendering.body(id, html);
            QCOMPARE(body.value("firstLink").toString(),
                     QStringLiteral("https://e.example/%1").arg(id));
        }
        QCOMPARE(rendering.renders(), 50);
        rendering.prefetch(page(1, 50));
        QCOMPARE(rendering.pendingPrefetches(), 0);

        // Only the new ones of a page that overlaps go.
        rendering.prefetch(page(41, 20));
        QVERIFY(landed.wait(10000));
        QCOMPARE(rendering.renders(), 60);
    }

    // The QML form: maps named as the conversation's rows name them.
    void prefetchFromTheViews() {
        MessageRendering rendering;
        QSignalSpy landed(&rendering, &MessageRendering::prefetched);
        rendering.prefetch(QVariantList{QVariantMap{{"messageId", 7.0}, {"content", bodyOf(7)}}});
        QVERIFY(landed.wait(10000));
        QVERIFY(rendering.isCached(7, bodyOf(7)));
    }

    // Renderings made with the old palette are not kept once it changed.
    void stalePrefetchIsDropped() {
        MessageRendering rendering;
        QSignalSpy landed(&rendering, &MessageRendering::prefetched);
        rendering.prefetch(page(1, 20));
        QVariantMap colours = rendering.palette();
        colours["link"] = "#654321";
        rendering.setPalette(colours);
        QVERIFY(landed.wait(10000));
        QCOMPARE(rendering.cachedCount(), 0);
        QVERIFY(firstHtml(rendering.body(1, bodyOf(1))).contains("color:#654321"));
    }

    // The cache keeps to its bytes, the least recently used going first.
    void boundedByBytes() {
        MessageRendering rendering(40 * 1024);
        for (int i = 0; i < 200; ++i) rendering.body(i, bodyOf(i));
        QVERIFY(rendering.cachedBytes() <= rendering.cacheBytes());
        QVERIFY(rendering.cachedCount() > 5);
        QVERIFY(rendering.cachedCount() < 200);
        QVERIFY(!rendering.isCached(0, bodyOf(0)));
        QVERIFY(rendering.isCached(199, bodyOf(199)));

        // A body larger than the whole cache is still answered, and rendered once for as long
        // as it is among the last few such bodies looked at.
        const auto hugeOf = [](int first) {
            QString huge;
            for (int i = first; i < first + 200; ++i) huge += bodyOf(i);
            return huge;
        };
        const QString huge = hugeOf(0);
        const int before = rendering.renders();
        const QVariantMap body = rendering.body(1000, huge);
        QVERIFY(body.value("plainText").toString().contains("Message 199"));
        QCOMPARE(rendering.body(1000, huge), body);
        rendering.body(1001, hugeOf(1));
        QCOMPARE(rendering.body(1000, huge), body);
        QVERIFY(rendering.isCached(1000, huge));
        QCOMPARE(rendering.renders(), before + 2);
        QVERIFY(rendering.cachedBytes() <= rendering.cacheBytes());
    }

    // Destroyed while the worker renders a long catch-up, with the results of its first piece
    // sent back and not yet delivered: the worker stops, nothing arrives later, nothing leaks.
    void destroyedWhilePrefetching() {
        auto rendering = std::make_unique<MessageRendering>();
        QSignalSpy landed(rendering.get(), &MessageRendering::prefetched);
        QString long_;
        for (int i = 0; i < 40; ++i) long_ += bodyOf(i);
        QList<QPair<qint64, QString>> messages;
        for (int i = 0; i < 3000; ++i) messages.append({i, long_ + QString::number(i)});
        rendering->prefetch(messages);
        // Without the event loop: the first piece (50) is done and its results wait in an event.
        QElapsedTimer waited;
        waited.start();
        while (rendering->renders() <= 50 && waited.elapsed() < 20000)
            QThread::yieldCurrentThread();
        QVERIFY(rendering->renders() > 50);
        QVERIFY(rendering->renders() < 3000);
        QCOMPARE(landed.count(), 0);
        rendering.reset();
        QTest::qWait(50);
    }

    // A page that arrives in the conversation is rendered ahead for its rows.
    void conversationPagesAreRenderedAhead() {
        QList<MessageEntity> messages;
        ConversationMessagesModel model(messages);
        QList<MessageEntity> arrived;
        for (int i = 1; i <= 3; ++i) {
            MessageEntity message;
            message.id = 9000 + i;
            message.content = QStringLiteral("<p>arrived %1</p>").arg(i);
            arrived.append(message);
        }
        model.merge(arrived, true);
        MessageRendering* shared = MessageRendering::instance();
        for (const MessageEntity& message : arrived)
            QTRY_VERIFY(shared->isCached(message.id, message.content.toString()));
    }
};

CORVALUND_TEST(MessageRenderingTest)
#include "message_rendering_test.moc"
