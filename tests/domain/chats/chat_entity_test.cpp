/*
 * Checks how a row of the chat list is made from one message and refreshed by a later one. Two
 * builders produce direct and channel messages, data tables pair them with the expected title,
 * avatar, members and unread ids, and the test methods compare the resulting ChatEntity with them.
 * Refreshing and copying return new values, so the tests also compare the result with the row it
 * came from. The remaining tests cover colour parsing and the lookup of unread messages by topic.
 */
#include <QTest>

#include "domain/chats/entities/chat_entity.h"
#include "test_registry.h"

namespace {
// This person plays the user. The entity is never given the user's id here, only a flag saying
// whether the message is the user's own, so a data row must keep the sender and that flag in step.
const RecipientEntity kMe{1, "me@example.com", "Me"};
const RecipientEntity kAnn{2, "ann@example.com", "Ann"};
const RecipientEntity kBob{3, "bob@example.com", "Bob"};

// The avatar address is built from the sender's id, so a message from Bob carries "/avatar/3" and
// a test can tell whose face a row took. The recipient key is always 77, which puts messages with
// different recipients into the same chat.
MessageEntity direct(qint64 id, const RecipientEntity& sender, QList<RecipientEntity> recipients,
                     qint64 timestamp, bool read = false) {
    MessageEntity message;
    message.id = id;
    message.senderId = sender.userId;
    message.senderFullName = sender.fullName;
    message.avatarUrl = "/avatar/" + QString::number(sender.userId);
    message.displayRecipient = DirectMessageRecipients{std::move(recipients)};
    message.type = MessageType::private_;
    message.timestamp = timestamp;
    message.content = QString("<p>m%1</p>").arg(id);
    message.flags = read ? QStringList{"read"} : QStringList{};
    message.recipientKey = 77;
    return message;
}

// Builds on a direct message from Ann and overwrites what differs for a channel. Ann's name and
// avatar stay set, so the channel row in the table also proves that neither of them leaks into the
// chat.
MessageEntity channel(qint64 id, qint64 timestamp, bool read) {
    MessageEntity message = direct(id, kAnn, {}, timestamp, read);
    message.type = MessageType::stream;
    message.displayRecipient = StreamDisplayRecipient{"general"};
    message.streamId = 12;
    message.subject = "release";
    message.recipientKey = 40;
    return message;
}
}  // namespace

class ChatEntityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsFromMessages_data() {
        QTest::addColumn<MessageEntity>("message");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<ChatType>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("avatar");
        QTest::addColumn<std::optional<QList<qint64>>>("members");
        QTest::addColumn<QList<qint64>>("unread");

        QTest::newRow("channel") << channel(5, 100, false) << false << ChatType::channel
                                 << "general" << std::optional<QString>()
                                 << std::optional<QList<qint64>>() << QList<qint64>{5};
        // The only recipient is also the sender, so there is nobody else to name: the title and
        // avatar are the user's own and the member list holds a single id.
        QTest::newRow("with oneself")
            << direct(6, kMe, {kMe}, 100, true) << true << ChatType::direct << "Me"
            << std::optional<QString>("/avatar/1") << std::optional<QList<qint64>>(QList<qint64>{1})
            << QList<qint64>{};
        QTest::newRow("one-to-one from the other")
            << direct(7, kAnn, {kMe, kAnn}, 100) << false << ChatType::direct << "Ann"
            << std::optional<QString>("/avatar/2")
            << std::optional<QList<qint64>>(QList<qint64>{1, 2}) << QList<qint64>{7};
        // The user's own message must not make the row carry the user's name and face.
        QTest::newRow("one-to-one from me")
            << direct(8, kMe, {kMe, kAnn}, 100, true) << true << ChatType::direct << "Ann"
            << std::optional<QString>() << std::optional<QList<qint64>>(QList<qint64>{1, 2})
            << QList<qint64>{};
        // A group title joins the names in recipient order, the user's own included, and the
        // sender's avatar is not used although the message has one.
        QTest::newRow("group") << direct(9, kAnn, {kMe, kAnn, kBob}, 100) << false
                               << ChatType::groupDirect << "Me, Ann, Bob"
                               << std::optional<QString>()
                               << std::optional<QList<qint64>>(QList<qint64>{1, 2, 3})
                               << QList<qint64>{9};
    }

    void rowsFromMessages() {
        QFETCH(MessageEntity, message);
        QFETCH(bool, mine);
        QFETCH(ChatType, type);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, avatar);
        QFETCH(std::optional<QList<qint64>>, members);
        QFETCH(QList<qint64>, unread);
        const ChatEntity chat = ChatEntity::createChatFromMessage(message, mine);
        QCOMPARE(chat.type, type);
        // The chat id is the message's recipient key: 77 for the direct rows and 40 for the
        // channel row.
        QCOMPARE(chat.chatId, message.recipientKey);
        QCOMPARE(chat.displayTitle, title);
        QCOMPARE(chat.avatarUrl, avatar);
        QCOMPARE(chat.memberIds, members);
        QCOMPARE(chat.unreadMessages.values(), unread);
        QCOMPARE(chat.channelId, message.streamId);
        QCOMPARE(chat.lastMessageId, message.id);
        QCOMPARE(chat.lastMessageDate, message.messageDate());
        // These properties are not part of a message, so a row made from one must start with them
        // off or empty.
        QVERIFY(!chat.isPinned && !chat.isMuted && !chat.topics && !chat.colorString);
    }

    // Title, avatar and unread ids follow an incoming message even when it is older, but the last
    // message moves only to a later timestamp or when forced. With the row at t=100, message 4 at
    // t=50 is added to the unread ids and the last id stays 10. Message 11, also at t=100, becomes
    // the last one only in the forced row.
    void refreshing_data() {
        QTest::addColumn<MessageEntity>("message");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QList<qint64>>("unread");
        QTest::addColumn<qint64>("lastId");

        // The row: Ann's message 10 at t=100, read.
        QTest::newRow("older unread from Bob")
            << direct(4, kBob, {kMe, kBob}, 50) << false << false << "Bob"
            << "/avatar/3" << QList<qint64>{4} << qint64(10);
        QTest::newRow("same second")
            << direct(11, kAnn, {kMe, kAnn}, 100) << false << false << "Ann"
            << "/avatar/2" << QList<qint64>{11} << qint64(10);
        QTest::newRow("same second, forced")
            << direct(11, kAnn, {kMe, kAnn}, 100) << false << true << "Ann"
            << "/avatar/2" << QList<qint64>{11} << qint64(11);
        QTest::newRow("newer unread from Bob")
            << direct(12, kBob, {kMe, kBob}, 200) << false << false << "Bob"
            << "/avatar/3" << QList<qint64>{12} << qint64(12);
        // This message has no "read" flag, yet the unread ids stay empty because it is the user's
        // own. Ann's avatar is kept from the earlier row, as the user's message does not supply
        // one for her.
        QTest::newRow("my own newer") << direct(13, kMe, {kMe, kAnn}, 300) << true << false << "Ann"
                                      << "/avatar/2" << QList<qint64>{} << qint64(13);
    }

    void refreshing() {
        QFETCH(MessageEntity, message);
        QFETCH(bool, mine);
        QFETCH(bool, force);
        QFETCH(QString, title);
        QFETCH(QString, avatar);
        QFETCH(QList<qint64>, unread);
        QFETCH(qint64, lastId);
        const ChatEntity row =
            ChatEntity::createChatFromMessage(direct(10, kAnn, {kMe, kAnn}, 100, true));
        const ChatEntity refreshed = row.updateLastMessage(message, mine, force);
        QCOMPARE(refreshed.displayTitle, title);
        QCOMPARE(refreshed.avatarUrl, std::optional<QString>(avatar));
        QCOMPARE(refreshed.unreadMessages.values(), unread);
        QCOMPARE(refreshed.lastMessageId, lastId);
        // The preview must move together with the last message id. When the id stays 10 the old
        // preview has to stay too, or the row would show the text of one message under the id of
        // another.
        QCOMPARE(refreshed.lastMessagePreview,
                 lastId == 10 ? row.lastMessagePreview : message.content.toString());
        QCOMPARE(row.lastMessageId, qint64(10));  // the original stays as it was
    }

    // The leading "#" is optional and the result is an ARGB value with full alpha, so "53B175"
    // gives 0xff53b175. Text that is not hexadecimal gives an empty optional, just like an absent
    // colour, and no error.
    void colours_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<quint32>>("colour");
        QTest::newRow("with #") << std::optional<QString>("#53B175")
                                << std::optional<quint32>(0xff53b175);
        QTest::newRow("without #")
            << std::optional<QString>("53B175") << std::optional<quint32>(0xff53b175);
        QTest::newRow("not hex") << std::optional<QString>("green") << std::optional<quint32>();
        QTest::newRow("absent") << std::optional<QString>() << std::optional<quint32>();
    }

    void colours() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<quint32>, colour);
        ChatEntity chat;
        chat.colorString = text;
        QCOMPARE(chat.backgroundColor(), colour);
    }

    void topicsAndCopies() {
        ChatEntity chat = ChatEntity::createChatFromMessage(channel(5, 100, false));
        // A chat without a topic list answers with an empty optional, so callers need not check
        // for the list first.
        QCOMPARE(chat.topicFirstUnreadMessageId("release"), std::nullopt);
        TopicEntity release = TopicEntity::newTopic("release");
        // The order of the ids matters: the set keeps them as inserted and the lookup takes the
        // first, so the expected answer is 30 and not the smallest id, 10.
        release.unreadMessages = OrderedIdSet{30, 10, 20};
        chat = chat.copyWith(
            {.isMuted = true, .topics = QList<TopicEntity>{TopicEntity::newTopic("x"), release}});
        QVERIFY(chat.isMuted);
        QCOMPARE(chat.topicFirstUnreadMessageId("release"), 30);
        // Topic names are matched with their case, and a known topic without unread messages
        // answers the same as an unknown one.
        QCOMPARE(chat.topicFirstUnreadMessageId("Release"), std::nullopt);
        QCOMPARE(chat.topicFirstUnreadMessageId("x"), std::nullopt);
        // A copy with no fields given must equal its source, including the topics and the muted
        // state set above.
        QCOMPARE(chat.copyWith({}), chat);
    }
};

CORVALUND_TEST(ChatEntityTest)
#include "chat_entity_test.moc"
