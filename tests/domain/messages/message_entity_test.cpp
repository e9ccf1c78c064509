/*
 * Checks the rules that a message entity applies to its own data: read state, title, grouped
 * reactions, quoting, placeholder values, copying and equality. Most tests start from one channel
 * message or its direct variant and change a single field, so a failure points at that field.
 * Where many inputs share a rule, a data method supplies rows and the method of the same name does
 * the comparing. The last tests turn to attachments found in markdown and to the entries that
 * follow a file through its upload.
 */
#include <QTest>

#include "domain/messages/entities/editing_attachment.h"
#include "domain/messages/entities/message_entity.h"
#include "domain/messages/entities/upload_file_response_entity.h"
#include "test_registry.h"

namespace {
RecipientEntity person(qint64 id, const QString& name) {
    return {id, name.toLower() + QStringLiteral("@example.com"), name};
}

// The shared starting point of these tests. It has no avatar, while its stream id, flags and one
// reaction are set, so tests can clear or replace those.
MessageEntity channelMessage() {
    MessageEntity message;
    message.id = 21;
    message.content = QStringLiteral("<p>Hello</p>");
    message.senderId = 4;
    message.senderFullName = QStringLiteral("King Hamlet");
    message.displayRecipient = StreamDisplayRecipient{QStringLiteral("Verona")};
    message.flags = QStringList{QStringLiteral("read")};
    message.type = MessageType::stream;
    message.streamId = 5;
    message.subject = QStringLiteral("Verona3");
    message.timestamp = 1527939746;
    message.reactions = {{"octopus", "1f419", ReactionType::unicode, 5}};
    message.recipientKey = 20;
    return message;
}

// Turns the channel message into a direct one with the first names of the list, numbered from 1.
// The count must not exceed four, because the list is indexed without a check. The sender stays
// "King Hamlet" while the first recipient is plain "Hamlet", which shows where a title was taken
// from.
MessageEntity directMessage(qsizetype people) {
    MessageEntity message = channelMessage();
    message.type = MessageType::private_;
    message.streamId.reset();
    QList<RecipientEntity> recipients;
    const QStringList names{"Hamlet", "Iago", "Prospero", "Othello"};
    for (qsizetype i = 0; i < people; ++i) recipients.append(person(i + 1, names[i]));
    message.displayRecipient = DirectMessageRecipients{recipients};
    return message;
}

ReactionEntity reaction(const QString& name, const QString& code, qint64 userId) {
    return {name, code, ReactionType::unicode, userId};
}
}  // namespace

class MessageEntityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An absent list and an empty one both mean unread. Flags are compared with their case, so
    // "Read" leaves the message unread and "MENTIONED" does not count as a mention.
    void flags_data() {
        QTest::addColumn<std::optional<QStringList>>("flags");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<bool>("mentioned");
        QTest::newRow("absent") << std::optional<QStringList>() << true << false;
        QTest::newRow("empty") << std::optional<QStringList>(QStringList()) << true << false;
        QTest::newRow("read") << std::optional<QStringList>(QStringList{"read"}) << false << false;
        QTest::newRow("mentioned, unread")
            << std::optional<QStringList>(QStringList{"starred", "mentioned"}) << true << true;
        QTest::newRow("case counts")
            << std::optional<QStringList>(QStringList{"Read", "MENTIONED"}) << true << false;
    }

    void flags() {
        QFETCH(std::optional<QStringList>, flags);
        QFETCH(bool, unread);
        QFETCH(bool, mentioned);
        MessageEntity message = channelMessage();
        message.flags = flags;
        QCOMPARE(message.isUnread(), unread);
        QCOMPARE(message.isMentioned(), mentioned);
    }

    // For up to two recipients the title is the sender's name, and from three on it is all the
    // names in recipient order. A filled error column marks rows where asking for the title must
    // throw instead.
    void displayTitle_data() {
        QTest::addColumn<MessageEntity>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        QTest::newRow("channel") << channelMessage() << "Verona"
                                 << "";
        // The sender's name even when the sender is the user: the view knows no better here.
        QTest::newRow("one person") << directMessage(1) << "King Hamlet"
                                    << "";
        QTest::newRow("two people") << directMessage(2) << "King Hamlet"
                                    << "";
        QTest::newRow("three people") << directMessage(3) << "Hamlet, Iago, Prospero"
                                      << "";
        QTest::newRow("four people") << directMessage(4) << "Hamlet, Iago, Prospero, Othello"
                                     << "";
        // The type and the kind of recipient contradict each other here. The type decides which
        // kind is expected, so the title must raise an error and not fall back to the names at
        // hand.
        MessageEntity streamWithPeople = directMessage(3);
        streamWithPeople.type = MessageType::stream;
        QTest::newRow("channel type, people") << streamWithPeople << ""
                                              << "DisplayRecipient is not a stream";
        MessageEntity directWithChannel = channelMessage();
        directWithChannel.type = MessageType::private_;
        QTest::newRow("direct type, channel") << directWithChannel << ""
                                              << "DisplayRecipient is not direct message";
    }

    void displayTitle() {
        QFETCH(MessageEntity, message);
        QFETCH(QString, title);
        QFETCH(QString, error);
        try {
            QCOMPARE(message.displayTitle(), title);
            // Reached only when no error was thrown. The error rows expect an empty title, so
            // without this check a method that returned an empty string instead of throwing would
            // pass.
            QVERIFY(error.isEmpty());
        } catch (const DisplayRecipientStateError& raised) {
            // A row that expects a title also fails here if an error is thrown, since its empty
            // error column does not match the message.
            QCOMPARE(QString::fromUtf8(raised.what()), error);
        }
    }

    void recipientAccessors() {
        const DisplayRecipient channel = StreamDisplayRecipient{"General"};
        const DisplayRecipient people = DirectMessageRecipients{{person(1, "A")}};
        QCOMPARE(channel.streamName(), QStringLiteral("General"));
        QCOMPARE(people.recipients().size(), 1);
        // Asking for the wrong kind of recipient throws and does not give an empty list or name,
        // so a caller must know the kind beforehand.
        QVERIFY_THROWS_EXCEPTION(DisplayRecipientStateError, channel.recipients());
        QVERIFY_THROWS_EXCEPTION(DisplayRecipientStateError, people.streamName());
        // The same call again, now caught as std::logic_error, because callers may rely on that
        // base class.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, people.streamName());
    }

    // Reactions are grouped by name alone, and the groups keep the order in which their names
    // first appear. With a, b, a from users 1, 2 and 3, "a" comes first with a count of 2 and
    // users 1 and 3.
    void aggregatedReactions_data() {
        QTest::addColumn<QList<ReactionEntity>>("reactions");
        QTest::addColumn<QStringList>("expected");  // "name code count users", in order
        QTest::newRow("none") << QList<ReactionEntity>() << QStringList();
        QTest::newRow("grouped in first-seen order")
            << QList<ReactionEntity>{reaction("a", "1f44d", 1), reaction("b", "2764", 2),
                                     reaction("a", "1f44d", 3)}
            << QStringList{"a 1f44d 2 1,3", "b 2764 1 2"};
        // Three different codes under the name "z" still make one group, which keeps the first
        // code. User 9 appears in it twice and is counted twice, so neither the count nor the user
        // list drops duplicates.
        QTest::newRow("the first code stays")
            << QList<ReactionEntity>{reaction("z", "first", 9), reaction("y", "y", 8),
                                     reaction("z", "second", 7), reaction("z", "third", 9)}
            << QStringList{"z first 3 9,7,9", "y y 1 8"};
    }

    void aggregatedReactions() {
        QFETCH(QList<ReactionEntity>, reactions);
        QFETCH(QStringList, expected);
        MessageEntity message = channelMessage();
        message.reactions = reactions;
        const AggregatedReactions aggregated = message.aggregatedReactions();
        QStringList actual;
        for (const ReactionDetails& details : aggregated) {
            QStringList users;
            for (const qint64 user : details.userIds) users.append(QString::number(user));
            actual.append(QStringLiteral("%1 %2 %3 %4")
                              .arg(details.name, details.code, QString::number(details.count),
                                   users.join(',')));
        }
        QCOMPARE(actual, expected);
        QCOMPARE(aggregated.size(), expected.size());
        for (const ReactionDetails& details : aggregated) {
            QVERIFY(aggregated.contains(details.name));
            // Comparing addresses shows that the lookup returns a pointer to the element held in
            // the collection and not to a copy. The pointer is therefore usable only as long as
            // the collection lives.
            QCOMPARE(aggregated.find(details.name), &details);
        }
        // An unknown name gives a null pointer, which callers have to check.
        QVERIFY(!aggregated.find("absent"));
    }

    // The sender goes into a silent mention and the content into a quote block, both unaltered.
    // Line breaks stay as they are, and an empty name leaves just the four asterisks.
    void forwardedContent_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("forwarded");
        QTest::newRow("plain") << "King Hamlet"
                               << "To be"
                               << "@_**King Hamlet**\n```quote\nTo be\n```";
        QTest::newRow("multi-line, empty name") << ""
                                                << "a\nb"
                                                << "@_****\n```quote\na\nb\n```";
    }

    void forwardedContent() {
        QFETCH(QString, sender);
        QFETCH(QString, content);
        QFETCH(QString, forwarded);
        MessageEntity message = channelMessage();
        message.senderFullName = sender;
        message.content = content;
        QCOMPARE(message.makeForwardedContent(), forwarded);
    }

    void placeholder() {
        // The clock is read before the placeholder is made, which gives the lower bound for its
        // timestamp. The check further down allows five seconds more, so a slow run does not fail.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const MessageEntity other = MessageEntity::fake();
        QCOMPARE(other.id, -1);
        QCOMPARE(other.isMeAction, false);
        QCOMPARE(other.content.toString(), QStringLiteral("Loading..."));
        QCOMPARE(other.senderId, 123);
        QCOMPARE(other.senderFullName, QStringLiteral("Sender"));
        QCOMPARE(other.displayRecipient.streamName(), QStringLiteral("General"));
        QCOMPARE(other.flags, std::optional<QStringList>(QStringList()));
        QCOMPARE(other.type, MessageType::stream);
        // Optional fields stay empty in a placeholder, so code that shows one must cope with a
        // channel message that has no stream id.
        QVERIFY(!other.streamId && !other.avatarUrl && other.reactions.isEmpty());
        QCOMPARE(other.subject, QStringLiteral("Loading..."));
        QVERIFY(other.timestamp >= before && other.timestamp <= before + 5);
        QCOMPARE(other.recipientKey, -1);

        // The flag does two things: it marks the message as a me-action and switches the sender
        // from 123, "Sender", to 999, "You".
        const MessageEntity mine = MessageEntity::fake(QStringLiteral("Hi"), true);
        QCOMPARE(mine.isMeAction, true);
        QCOMPARE(mine.content.toString(), QStringLiteral("Hi"));
        QCOMPARE(mine.senderId, 999);
        QCOMPARE(mine.senderFullName, QStringLiteral("You"));
    }

    void copyWithReplacesOnlyWhatIsGiven() {
        const MessageEntity original = channelMessage();
        const MessageEntity same = original.copyWith({});
        QCOMPARE(same, original);
        // Compared on its own because equality ignores the sender's name, so the line above would
        // not notice if a copy lost it.
        QCOMPARE(same.senderFullName, original.senderFullName);

        const QList<ReactionEntity> reactions{reaction("b", "2764", 2)};
        const MessageEntity changed = original.copyWith(
            {.content = "edited", .flags = QStringList{"read", "starred"}, .reactions = reactions});
        QCOMPARE(changed.content.toString(), QStringLiteral("edited"));
        QCOMPARE(changed.flags, std::optional<QStringList>(QStringList{"read", "starred"}));
        QCOMPARE(changed.reactions, reactions);
        // Fields that were not given keep their old value. The avatar is empty in both messages at
        // this point, so the last check of this method sets one to cover the other case.
        QCOMPARE(changed.avatarUrl, original.avatarUrl);
        QCOMPARE(changed.subject, original.subject);
        QCOMPARE(original.copyWith({.avatarUrl = "a.png"}).avatarUrl,
                 std::optional<QString>("a.png"));
    }

    // Equality looks at some fields and skips others. A different sender name does not matter,
    // while the user of a reaction, the set of recipients and the presence of flags do.
    void equality() {
        const MessageEntity message = channelMessage();
        MessageEntity renamed = message;
        renamed.senderFullName = QStringLiteral("Someone else");
        QCOMPARE(renamed, message);

        MessageEntity otherReaction = message;
        otherReaction.reactions[0].userId = 6;
        QVERIFY(otherReaction != message);
        MessageEntity otherRecipients = directMessage(2);
        QVERIFY(otherRecipients != directMessage(3));
        // People are the same person by user id, whatever name a read carried.
        MessageEntity renamedPerson = directMessage(2);
        renamedPerson.displayRecipient =
            DirectMessageRecipients{{person(1, "Renamed"), person(2, "Iago")}};
        QCOMPARE(renamedPerson, directMessage(2));
        // Both messages count as unread, yet they are not equal: an absent flag list is kept apart
        // from an empty one.
        MessageEntity noFlags = message;
        noFlags.flags.reset();
        MessageEntity emptyFlags = message;
        emptyFlags.flags = QStringList();
        QVERIFY(noFlags != emptyFlags);
    }

    void messageDateIsLocalTime() {
        const MessageEntity message = channelMessage();
        QCOMPARE(message.messageDate(), QDateTime::fromSecsSinceEpoch(1527939746));
        // QDateTime compares instants whatever their time zone, so the check above would also
        // accept a UTC value. The local time spec needs its own check.
        QCOMPARE(message.messageDate().timeSpec(), Qt::LocalTime);
    }

    // Each expected entry holds the link text, its extension, the target, the file type and the
    // whole link as written. The last of these lets a caller find the link again in the markdown.
    void editingAttachments_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<EditingAttachment>>("expected");
        QTest::newRow("image and file")
            << "See [photo.png](/user_uploads/1/ab/photo.png) and [notes.txt](/u/notes.txt)."
            << QList<EditingAttachment>{
                   {"photo.png", "png", "/user_uploads/1/ab/photo.png", UploadFileType::image,
                    "[photo.png](/user_uploads/1/ab/photo.png)"},
                   {"notes.txt", "txt", "/u/notes.txt", UploadFileType::file,
                    "[notes.txt](/u/notes.txt)"}};
        // The type is chosen by an exact match on the extension, so "JPG" in capitals gives a
        // plain file although "png" gives an image.
        QTest::newRow("extension is case-sensitive")
            << "[photo.JPG](/u/p.JPG)"
            << QList<EditingAttachment>{
                   {"photo.JPG", "JPG", "/u/p.JPG", UploadFileType::file, "[photo.JPG](/u/p.JPG)"}};
        // The extension is taken from the link text and not from the target, which has none here.
        // Only the part after the last dot counts, so "a.tar.svg" is an image.
        QTest::newRow("last dot counts")
            << "[a.tar.svg](/u/x)"
            << QList<EditingAttachment>{
                   {"a.tar.svg", "svg", "/u/x", UploadFileType::image, "[a.tar.svg](/u/x)"}};
        // Without a dot the extension is the whole name and not an empty string, so code that
        // displays it may get a long word.
        QTest::newRow("no dot: the whole name")
            << "[README](/u/r)"
            << QList<EditingAttachment>{
                   {"README", "README", "/u/r", UploadFileType::file, "[README](/u/r)"}};
        QTest::newRow("empty text or target is no link")
            << "[](/u/x) [x]() plain" << QList<EditingAttachment>();
    }

    void editingAttachments() {
        QFETCH(QString, markdown);
        QFETCH(QList<EditingAttachment>, expected);
        // The comparison covers order as well: the entries must come in the order of the links in
        // the text.
        QCOMPARE(EditingAttachment::findAll(markdown), expected);
    }

    void uploadEntries() {
        UploadingFileEntity uploading;
        uploading.localId = QStringLiteral("upload_1_a.png");
        uploading.filename = QStringLiteral("a.png");
        uploading.size = 10;
        uploading.type = UploadFileType::image;
        uploading.bytes = "0123456789";
        QCOMPARE(uploading.sentBytes, 0);
        QVERIFY(!uploading.totalBytes);
        // Only the two progress numbers change. The local id must survive each copy, as it is what
        // ties progress to the right entry while no server address exists yet.
        const UploadingFileEntity progressed = uploading.copyWith(4, 10);
        QCOMPARE(progressed.sentBytes, 4);
        QCOMPARE(progressed.totalBytes, std::optional<qint64>(10));
        QCOMPARE(progressed.localId, uploading.localId);
        QCOMPARE(progressed.bytes, uploading.bytes);
        QCOMPARE(progressed.type, UploadFileType::image);

        const UploadFileResponseEntity answer{{""}, "/user_uploads/1/4e/a_1.png", "a_1.png"};
        // Joins what the client knows with what the server answered. Bytes, local id, path, size
        // and type are passed in, while the address and file name come from the answer. The type
        // is taken as given: it stays a plain file here although the name ends in ".png".
        const UploadedFileEntity uploaded = answer.toUploadedFileEntity(
            "bytes", "upload_1_a.png", QStringLiteral("/tmp/a.png"), 5, UploadFileType::file);
        QCOMPARE(uploaded.bytes, QByteArray("bytes"));
        // The local id still contains the old name "a.png" while the file name is now "a_1.png",
        // so neither can be derived from the other.
        QCOMPARE(uploaded.localId, QStringLiteral("upload_1_a.png"));
        QCOMPARE(uploaded.path, std::optional<QString>("/tmp/a.png"));
        QCOMPARE(uploaded.size, 5);
        QCOMPARE(uploaded.type, UploadFileType::file);
        QCOMPARE(uploaded.url, QStringLiteral("/user_uploads/1/4e/a_1.png"));
        QCOMPARE(uploaded.filename, QStringLiteral("a_1.png"));  // the server's name
    }
};

CORVALUND_TEST(MessageEntityTest)
#include "message_entity_test.moc"
