/*
 * Runs one-to-one chats end to end: each test builds a ConversationWorld, takes a cubit from it,
 * opens a conversation with getInitialData and then uploads, sends, edits or asks for mentions.
 * What went out is read from the fake server's recorded requests, and what the composer shows is
 * read from the cubit's state. Uploads need serveUploads first, since the world itself has no
 * upload route. An edit begins with setUploadedFiles, which is given the edited message's
 * Markdown, and ends with updateMessage, cancelEdit or the opening of another conversation.
 */
#include <QSignalSpy>
#include <QTest>

#include "conversation_world.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "picked_files.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Uploads answer with the file's place; a name holding "refused" is refused with the server's
// error body.
void serveUploads(ConversationWorld& world) {
    // The place in the answer keeps the name exactly as uploaded, brackets and blanks included, so
    // a test can tell escaping done by the composer from anything the server did.
    world.server.on("POST", "/api/v1/user_uploads", [](const RecordedRequest& request) {
        // A request without parts counts as an empty name, which is accepted, so parts[0] is read
        // only when it exists.
        const QString name = request.parts.isEmpty() ? QString() : request.parts[0].fileName;
        if (name.contains(QStringLiteral("refused")))
            return FakeResponse::error(413, QStringLiteral("File too large"));
        return FakeResponse::success(
            {{"url", QStringLiteral("/user_uploads/1/ab/") + name}, {"filename", name}});
    });
}
}  // namespace

// The composer's part of the conversation holders: uploads, message content, edits and mention
// suggestions, over the fake server.
class ComposerStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Finished uploads go before the trimmed text, each once, names' brackets escaped;
    // uploads still running stay out, and stay after the send.
    void newMessageContent() {
        // The world is declared before the cubit in each test, so it is destroyed after it and the
        // server outlives the cubit that talks to it.
        ConversationWorld world;
        serveUploads(world);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        await(chat->uploadFilesCommon(
            {fileOf("notes [v2].txt", "abc"), fileOf("photo.PNG", "img"), fileOf("b.pdf", "pdf")}));
        // Three files were given and two are counted: notes [v2].txt and b.pdf. The upper-case
        // suffix of photo.PNG still makes it an image.
        QCOMPARE(chat->state().uploadedFiles.size(), 2);  // the image goes through the image road
        await(chat->sendMessage(QStringLiteral("  hello [link](https://example.com)  ")));
        const auto sent = world.requestsTo("POST", "/api/v1/messages");
        QCOMPARE(sent.size(), 1);
        // Only the label is escaped: "notes [v2].txt" becomes "notes \[v2\].txt" between the
        // brackets, while the address after it stays as the server gave it. The links keep the
        // order in which the files were picked, and the link typed by the user is left alone.
        QCOMPARE(sent[0].formValue("content"),
                 QStringLiteral("[notes \\[v2\\].txt](/user_uploads/1/ab/notes [v2].txt)\n"
                                "[b.pdf](/user_uploads/1/ab/b.pdf)\n"
                                "hello [link](https://example.com)"));
        QCOMPARE(sent[0].formValue("type"), QStringLiteral("direct"));
        // Links that were sent must leave the state, or the next message would carry them again.
        QVERIFY(chat->state().uploadedFiles.isEmpty());
        QVERIFY(!chat->isMessagePending());
    }

    // The links of an edit that was left never reach a new message, in this chat or the next.
    void editLinksNeverReachTheNextMessage() {
        ConversationWorld world;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // This opens an edit: the upload link is taken out of the Markdown and becomes the one
        // editing attachment.
        chat->setUploadedFiles(QStringLiteral("[a.png](/user_uploads/1/a.png)\n\nold text"));
        QCOMPARE(chat->state().editingAttachments.size(), 1);
        // Opening the chat with user 8 has to end the edit begun in the chat with user 7,
        // attachments included.
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 8}));
        QVERIFY(chat->state().editingAttachments.isEmpty());
        await(chat->sendMessage(QStringLiteral("to eight")));
        // The second case stays in one chat: an edit is open while sendMessage is called, and
        // b.png must still not turn up in the content.
        chat->setUploadedFiles(QStringLiteral("[b.png](/user_uploads/1/b.png)\nx"));
        await(chat->sendMessage(QStringLiteral("while editing")));
        const auto sent = world.requestsTo("POST", "/api/v1/messages");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].formValue("content"), QStringLiteral("to eight"));
        QCOMPARE(sent[0].formValue("to"), QStringLiteral("[1,8]"));
        QCOMPARE(sent[1].formValue("content"), QStringLiteral("while editing"));
    }

    // A call's link goes alone: the uploads waiting in the composer stay for the next message.
    void aCallLinkIsSentAlone() {
        ConversationWorld world;
        serveUploads(world);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        await(chat->uploadFilesCommon({fileOf("waiting.txt", "w")}));
        const QString link = QStringLiteral("https://meet.example.org/alpha-team-1234");
        chat->sendCallLink(link);
        // sendCallLink is not awaited, so the test polls. Waiting for the request first makes sure
        // that the pending check after it is not met merely because nothing has been sent yet.
        QTRY_COMPARE(world.requestsTo("POST", "/api/v1/messages").size(), 1);
        // The server records a request before the client has its answer; the uploads are looked at
        // only once the send is over, when a wrong clearing would have happened.
        QTRY_VERIFY(!chat->isMessagePending());
        QCOMPARE(world.requestsTo("POST", "/api/v1/messages").at(0).formValue("content"), link);
        QCOMPARE(chat->state().uploadedFiles.size(), 1);
    }

    // An edit works on the message's Markdown: the upload links on lines of their own are its
    // attachments, the rest is the text as written. Saving it unchanged sends it byte for byte.
    void editsKeepTheMarkdown_data() {
        // Each row gives the stored Markdown, the text the editor should show, the number of
        // attachments split off, whether the first of them is removed, the text at the moment of
        // saving, and the Markdown the server should receive.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("editable");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<bool>("removeFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        const QString a = QStringLiteral("[a.png](/user_uploads/1/a.png)");
        const QString b = QStringLiteral("[b.txt](/user_uploads/1/b.txt)");
        // The run of blank lines and the ordinary link are there to show that neither is folded or
        // taken for an attachment.
        const QString body = QStringLiteral("line one\n\n\nline [link](https://x.org)");
        QTest::newRow("unchanged, links first") << a + "\n" + b + "\n" + body << body << 2 << false
                                                << body << a + "\n" + b + "\n" + body;
        // The link stood below the text and must return there. A new message puts links first, so
        // an edit that rebuilt its content in that way would turn "hello" and the link around.
        QTest::newRow("unchanged, link last") << "hello\n" + b << QStringLiteral("hello") << 1
                                              << false << QStringLiteral("hello") << "hello\n" + b;
        QTest::newRow("an inline upload link is text")
            << "see " + b + " here"
            << "see " + b + " here" << 0 << false << "see " + b + " here"
            << "see " + b + " here";
        QTest::newRow("other links are text")
            << QStringLiteral("[x](https://x.org)") << QStringLiteral("[x](https://x.org)") << 0
            << false << QStringLiteral("[x](https://x.org)")
            << QStringLiteral("[x](https://x.org)");
        // The removed link takes its line break with it: of a, b and text, just b and text remain,
        // with no empty line on top.
        QTest::newRow("attachment removed") << a + "\n" + b + "\ntext" << QStringLiteral("text")
                                            << 2 << true << QStringLiteral("text") << b + "\ntext";
        QTest::newRow("text changed, typed links and blank lines kept")
            << b + "\nold" << QStringLiteral("old") << 1 << false
            << QStringLiteral("new [typed](https://x.org)\n\n\nend")
            << b + "\nnew [typed](https://x.org)\n\n\nend";
    }

    // Splits the source, optionally drops an attachment, saves, and compares the one PATCH with
    // the expected Markdown.
    void editsKeepTheMarkdown() {
        QFETCH(QString, source);
        QFETCH(QString, editable);
        QFETCH(int, attachments);
        QFETCH(bool, removeFirst);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        ConversationWorld world;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // The text and the attachments come from two separate calls on the same source, so both
        // halves of the split are checked before anything is saved.
        QCOMPARE(ChatCubitMixin::editableText(source), editable);
        chat->setUploadedFiles(source);
        QCOMPARE(chat->state().editingAttachments.size(), attachments);
        if (removeFirst) chat->removeEditingAttachment(chat->state().editingAttachments.at(0));
        // The id 42 ends up in the request's path. No such message has to exist, as the world's
        // PATCH route accepts any number.
        await(chat->updateMessage(typed, 42));
        const auto edits = world.requestsTo("PATCH", "/api/v1/messages/42");
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].formValue("content"), saved);
        QVERIFY(chat->state().editingAttachments.isEmpty());
        QVERIFY(!chat->isEdited());
    }

    // The uploads of the message being written wait while another message is edited and come
    // back when the edit is cancelled or saved; an upload made for the edit goes with it.
    void uploadsWaitForAnEdit() {
        ConversationWorld world;
        serveUploads(world);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        await(chat->uploadFilesCommon({fileOf("mine.txt", "m")}));
        QCOMPARE(chat->state().uploadedFiles.size(), 1);

        // Starting the edit puts mine.txt aside, so the list is empty and for-edit.txt becomes its
        // only entry.
        chat->setUploadedFiles(QStringLiteral("[a.txt](/user_uploads/1/a.txt)\nold"));
        QVERIFY(chat->state().uploadedFiles.isEmpty());
        await(chat->uploadFilesCommon({fileOf("for-edit.txt", "e")}));
        chat->cancelEdit();
        // One entry alone would not tell which file survived the cancel, hence the check of its
        // name as well.
        QCOMPARE(chat->state().uploadedFiles.size(), 1);
        QCOMPARE(uploadFileOf(chat->state().uploadedFiles.at(0)).filename,
                 QStringLiteral("mine.txt"));

        // The second round ends in a save instead of a cancel. Its source has no links, so the
        // upload link in the PATCH can only come from the file added during the edit.
        chat->setUploadedFiles(QStringLiteral("old"));
        await(chat->uploadFilesCommon({fileOf("for-edit.txt", "e")}));
        await(chat->updateMessage(QStringLiteral("new"), 42));
        const auto edits = world.requestsTo("PATCH", "/api/v1/messages/42");
        QCOMPARE(edits.size(), 1);
        QVERIFY(edits[0].formValue("content").contains(QStringLiteral("for-edit.txt")));
        QVERIFY(!edits[0].formValue("content").contains(QStringLiteral("mine.txt")));
        QCOMPARE(chat->state().uploadedFiles.size(), 1);
        QCOMPARE(uploadFileOf(chat->state().uploadedFiles.at(0)).filename,
                 QStringLiteral("mine.txt"));
    }

    // A refused upload shows the server's msg and the file's name; a cancelled one leaves
    // nothing; opening another conversation cancels what runs.
    void uploadFailures() {
        ConversationWorld world;
        serveUploads(world);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // Without this flag an upload that wrongly succeeded would leave the try block unnoticed.
        bool refused = false;
        try {
            await(chat->uploadFilesCommon({fileOf("refused.zip", "zip")}));
        } catch (const HttpError& error) {
            refused = error.status() == 413;
        }
        QVERIFY(refused);
        QCOMPARE(chat->uploadFileError(), QStringLiteral("File too large"));
        QCOMPARE(chat->uploadFileErrorName(), QStringLiteral("refused.zip"));
        QVERIFY(chat->state().uploadedFiles.isEmpty());
        chat->clearUploadFileError();
        QCOMPARE(chat->uploadFileError(), QString());

        // The delay keeps the next uploads running long enough to be cancelled halfway.
        FakeResponse slow = FakeResponse::success({{"url", "/user_uploads/s"}, {"filename", "s"}});
        slow.delayMs = 500;
        world.server.on("POST", "/api/v1/user_uploads", slow);
        fireAndForget(chat->uploadFilesCommon({fileOf("slow.txt", "s")}), "test");
        // No event loop runs between the start and this check, so the running entry must be in the
        // state before the upload first waits.
        QCOMPARE(chat->state().uploadedFiles.size(), 1);
        QVERIFY(std::holds_alternative<UploadingFileEntity>(chat->state().uploadedFiles.at(0)));
        // A running upload has no place on the server yet, so it is cancelled by its local id.
        chat->cancelUploadCommon(uploadFileOf(chat->state().uploadedFiles.at(0)).localId);
        QVERIFY(chat->state().uploadedFiles.isEmpty());
        fireAndForget(chat->uploadFilesCommon({fileOf("slow2.txt", "s")}), "test");
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 8}));
        // The wait outlasts the 500 ms delay, so a late answer that still reached the state would
        // show up here, as a file or as an error.
        QTest::qWait(700);
        QVERIFY(chat->state().uploadedFiles.isEmpty());
        QCOMPARE(chat->uploadFileError(), QString());
    }

    // Members of the conversation first; users fetched once per organization; only the latest
    // query's answer is shown.
    void mentionSuggestions() {
        ConversationWorld world;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 9}));
        await(chat->getMentionSuggestions(QStringLiteral("user")));
        // While the popup is closed a query leaves the list empty, even though "user" matches the
        // names of the world's users.
        QVERIFY(chat->state().filteredSuggestedMentions.isEmpty());  // popup closed
        chat->setShowMentionPopup(true);
        chat->requestMentionSuggestions(QStringLiteral("user 7"));
        chat->requestMentionSuggestions(QStringLiteral("U8@EXAMPLE"));
        QTRY_VERIFY(!chat->isSuggestionsPending());
        // The extra wait gives the answer of the overtaken query time to arrive and do harm if it
        // were not dropped.
        QTest::qWait(100);
        QCOMPARE(chat->state().filteredSuggestedMentions.size(), 1);
        QCOMPARE(chat->state().filteredSuggestedMentions.at(0).userId, qint64(8));
        // What the popup reads: the same users as plain maps, and how many are loaded.
        const UserEntity& found = chat->state().filteredSuggestedMentions.at(0);
        // The list is read by property name, as a binding would read it; a missing property would
        // give an empty list and fail the size check.
        const QVariantList shown = chat->property("filteredSuggestedMentions").toList();
        QCOMPARE(shown.size(), 1);
        const QVariantMap user = shown.at(0).toMap();
        QCOMPARE(user.value("userId").toDouble(), 8.0);
        QCOMPARE(user.value("fullName").toString(), found.fullName);
        QCOMPARE(user.value("email").toString(), found.email);
        QCOMPARE(user.value("avatarUrl").toString(), found.avatarUrl.value_or(QString()));
        QCOMPARE(chat->property("suggestedMentionsCount").toInt(),
                 int(chat->state().suggestedMentions.size()));
        // The loaded list stays whole while the shown one is narrowed to a single user, so the two
        // counts must differ.
        QVERIFY(chat->property("suggestedMentionsCount").toInt() > 1);

        // An empty query matches everyone: the world's users are 1, 7, 8, 9 and 11. User 9 belongs
        // to this chat and so moves up beside kMe, ahead of 7 and 8.
        await(chat->getMentionSuggestions(QString()));
        QList<qint64> ids;
        for (const UserEntity& user : chat->state().filteredSuggestedMentions)
            ids.append(user.userId);
        QCOMPARE(ids.mid(0, 2), (QList<qint64>{kMe, 9}));
        QCOMPARE(ids.size(), 5);
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        QVERIFY(!chat->showMentionPopup());
        QVERIFY(chat->state().filteredSuggestedMentions.isEmpty());
        // Opening the other conversation closed the popup, so it has to be opened again before
        // suggestions are shown.
        chat->setShowMentionPopup(true);
        await(chat->getMentionSuggestions(QString()));
        QCOMPARE(chat->state().filteredSuggestedMentions.constFirst().userId, kMe);
        // The path is compared whole, so lookups of a single user, such as /api/v1/users/9, are
        // not counted.
        QCOMPARE(world.requestsTo("GET", "/api/v1/users").size(), 2);
    }
};

// A class with Q_OBJECT declared in a .cpp needs its moc output included in the same file, after
// the class.
CORVALUND_TEST(ComposerStateTest)
#include "composer_state_test.moc"
