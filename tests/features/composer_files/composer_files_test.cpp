/*
 * Drives a conversation's composer against the fake chat server and checks which files go up, what
 * their rows show and what is left on disk. A test sets the server's answers, opens a conversation
 * with getInitialData, feeds in files by drop, chooser or clipboard, then compares uploadRows with
 * the bytes the server received. Uploads finish through the event loop, so their end is awaited
 * with the QTRY macros, while a plain QCOMPARE right after a call checks what that call did at
 * once. Answers marked held freeze an upload or a send midway until releaseHeld.
 */
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "composer_files_world.h"
#include "core/utils/async_guard.h"
#include "core/utils/preview_bytes.h"
#include "core/views/view_helpers.h"
#include "features/chat/chat_widget_mixin.h"
#include "features/chat/message_not_sent.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "picked_files.h"
#include "test_registry.h"

using test_support::await;

namespace {
// 22 bytes in all: the 8-byte PNG signature and 14 bytes of text. Only the signature is real, so
// this serves for checks of bytes and kind, not for decoding a picture.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("pasted picture");
// 9 bytes of header and 71680 of filler, 71689 in all. The paste tests expect contents of this
// type to be written to a temporary folder, unlike the pasted picture, which stays in memory.
const QByteArray kPdf = QByteArray("%PDF-1.7\n") + QByteArray(70 * 1024, 'p');
const QString kSuggested = QStringLiteral("application/x-kde-suggestedfilename");

// Works on its own copy of the response, so it can wrap a temporary. The server then counts the
// request in heldCount and answers it only at releaseHeld.
FakeResponse heldUntilReleased(FakeResponse response) {
    response.held = true;
    return response;
}

// Gives the first row with this filename. Without a match the map is empty and its values are
// invalid, so a comparison with an expected value fails instead of reading a missing row.
QVariantMap rowOf(const ChatCubitMixin& holder, const QString& filename) {
    for (const QVariant& row : holder.uploadsForView())
        if (row.toMap().value("filename") == filename) return row.toMap();
    return {};
}
}  // namespace

// Files reaching a conversation's composer: chosen, dropped and pasted, the temporary copies of
// pasted contents, and the attachments a send carries, over the fake server.
class ComposerFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Other files first, then the images; an address that is no local file is not uploaded.
    // Local files go up from their paths.
    void droppedFilesUpload() {
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        LocalFiles files;
        files.write("doc.pdf", "%PDF dropped");
        files.write("pic.png", kPng);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // The picture is given before the document so that the expected order, doc.pdf first, can
        // only come from sorting by kind. The two web addresses leave no row at all.
        chat->uploadDropped({files.url("pic.png"), QUrl("https://example.com/remote.png"),
                             files.url("doc.pdf"), QUrl("https://example.com/other.txt")});
        // Compared before the event loop runs again: both rows must be there, still uploading, as
        // soon as the call returns.
        QCOMPARE(uploadRows(*chat), (QStringList{"doc.pdf:uploading", "pic.png:uploading"}));
        QVERIFY(chat->isUploading());
        QTRY_COMPARE(uploadRows(*chat), (QStringList{"doc.pdf:done", "pic.png:done"}));
        QVERIFY(!chat->isUploading());
        QCOMPARE(uploads.content("pic.png"), kPng);
        QCOMPARE(uploads.content("doc.pdf"), QByteArray("%PDF dropped"));
        const QVariantMap picture = rowOf(*chat, "pic.png");
        QCOMPARE(picture.value("extension"), QVariant("png"));
        QCOMPARE(picture.value("isImage"), QVariant(true));
        QCOMPARE(picture.value("path"), QVariant(files.dir.filePath("pic.png")));
        // The row carries the size as a double, here 22.0, so the expected value is built as one
        // too.
        QCOMPARE(picture.value("size"), QVariant(double(kPng.size())));
        QCOMPARE(picture.value("url"), QVariant("/user_uploads/1/ab/pic.png"));
        QCOMPARE(picture.value("totalBytes"), QVariant(-1.0));
        QCOMPARE(rowOf(*chat, "doc.pdf").value("isImage"), QVariant(false));
    }

    // A picture dragged from a web page goes up from the bytes the drag carries, previewed from
    // them; a drop of text alone uploads nothing and the snackbar says why.
    void droppedDataUploads() {
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // The notifier is a shared instance, so the spy is set up before the first drop; it then
        // also proves that a drop which does upload raises no notice.
        QSignalSpy notices(ViewHelpers::instance(), &ViewHelpers::errorSnackBarRequested);

        // The address gives only the name, its last segment cat.png, and the image/png entry gives
        // the contents. The html entry adds no row.
        chat->uploadDroppedData({{"text/uri-list", QByteArray("https://example.com/img/cat.png")},
                                 {"text/html", QByteArray("<img src=x>")},
                                 {"image/png", kPng}});
        QTRY_COMPARE(uploadRows(*chat), QStringList{"cat.png:done"});
        QCOMPARE(uploads.content("cat.png"), kPng);
        const QVariantMap picture = rowOf(*chat, "cat.png");
        QCOMPARE(picture.value("isImage"), QVariant(true));
        // There is no file behind these bytes, so the path is empty and the view has to use the
        // preview address, which PreviewBytes resolves to the same bytes.
        QCOMPARE(picture.value("path"), QVariant(QString()));
        QCOMPARE(PreviewBytes::find(QUrl(picture.value("preview").toString())),
                 std::optional<QByteArray>(kPng));
        QCOMPARE(notices.size(), 0);

        chat->uploadDroppedData({{"text/plain", QByteArray("just words")}});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), t().input().dropNotTaken());
        // An address with nothing behind it in the drag is not fetched.
        chat->uploadDroppedData({{"text/uri-list", QByteArray("https://example.com/b.png")}});
        QCOMPARE(notices.size(), 2);
        // That nothing happens cannot be awaited with QTRY, so the event loop gets 50 ms in which
        // a wrongly started upload would add its row.
        QTest::qWait(50);
        QCOMPARE(uploadRows(*chat), QStringList{"cat.png:done"});
    }

    // The attach menu's entries through a chooser: what it gives is uploaded by its kind.
    void chosenFilesUpload_data() {
        QTest::addColumn<bool>("images");
        // No value stands for a cancelled chooser, which is not the same as an empty list of
        // choices.
        QTest::addColumn<std::optional<QStringList>>("chosen");
        QTest::addColumn<QStringList>("rows");
        using Names = std::optional<QStringList>;
        QTest::newRow("images") << true << Names(QStringList{"a.png", "b.jpg"})
                                << QStringList{"a.png:done", "b.jpg:done"};
        QTest::newRow("images cancelled") << true << Names() << QStringList();
        // The file chooser can hand back images as well; a.png is left out and only report.pdf
        // goes up.
        QTest::newRow("files") << false << Names(QStringList{"report.pdf", "a.png"})
                               << QStringList{"report.pdf:done"};
        QTest::newRow("files: only images")
            << false << Names(QStringList{"a.png"}) << QStringList();
        QTest::newRow("files cancelled") << false << Names() << QStringList();
    }
    void chosenFilesUpload() {
        QFETCH(bool, images);
        QFETCH(std::optional<QStringList>, chosen);
        QFETCH(QStringList, rows);
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        LocalFiles files;
        // Each file holds its own name as contents, so the check of the received bytes below also
        // shows that no two files were mixed up.
        for (const QString& name : QStringList{"a.png", "b.jpg", "report.pdf"})
            files.write(name, name.toUtf8());
        auto backend = std::make_shared<ChosenFiles>();
        // The answer becomes a list only when something was chosen. In the cancelled rows it stays
        // without a value, which the backend passes on as a cancel.
        if (chosen) {
            backend->answer.emplace();
            for (const QString& name : *chosen) backend->answer->append(files.url(name));
        }
        auto channel = world.channel(std::make_shared<FilePickerService>(backend));
        if (images)
            channel->pickAndUploadImages();
        else
            channel->pickAndUploadFiles();
        QCOMPARE(backend->asked.size(), 1);
        // Passes at once where nothing was uploaded, so the cancelled rows need no wait of their
        // own.
        QTRY_VERIFY(!channel->isUploading());
        QCOMPARE(uploadRows(*channel), rows);
        for (const QString& row : rows) {
            const QString name = row.section(':', 0, 0);
            QCOMPARE(uploads.content(name), name.toUtf8());
            QCOMPARE(rowOf(*channel, name).value("isImage"), QVariant(images));
        }
    }

    // A pasted picture goes up as an image, copied files by their kind, text to the composer.
    void pasteReachesTheConversation() {
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        // Has to exist before the first paste, because it redirects TMPDIR, and pastedFolders
        // looks only under the redirected folder.
        OwnTemporaryDirectory temporary;
        LocalFiles files;
        files.write("notes.txt", "copied notes");
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // The widget gets a bare pointer to the chat. Declared after it, the widget is destroyed
        // first and never outlives what it points to.
        ChatWidgetMixin widget(chat.get(), nullptr, nullptr,
                               std::make_shared<PasteCaptureService>(QGuiApplication::clipboard()));
        QSignalSpy text(&widget, &ChatWidgetMixin::pasteText);

        putOnClipboard(mimeOf({{"text/plain", "just words"}}));
        await(widget.onPaste());
        QCOMPARE(text.size(), 1);
        QCOMPARE(text[0][0].toString(), QStringLiteral("just words"));

        // The clipboard offers a picture and a text together. The picture wins: the count of
        // pasteText signals is still 1 after this paste and the next.
        putOnClipboard(mimeOf({{"image/png", kPng}, {"text/plain", "caption"}}));
        await(widget.onPaste());
        putOnClipboard(mimeOf({{"text/uri-list", files.url("notes.txt").toEncoded()}}));
        await(widget.onPaste());
        QTRY_COMPARE(uploadRows(*chat), (QStringList{"pasted_image.png:done", "notes.txt:done"}));
        QCOMPARE(text.size(), 1);
        QCOMPARE(rowOf(*chat, "pasted_image.png").value("isImage"), QVariant(true));
        QCOMPARE(rowOf(*chat, "notes.txt").value("isImage"), QVariant(false));
        QCOMPARE(uploads.content("pasted_image.png"), kPng);
        // Sent from memory, nothing written out; its tile previews the same bytes, also once
        // the upload is done.
        QCOMPARE(temporary.pastedFolders(), QStringList());
        const QVariantMap picture = rowOf(*chat, "pasted_image.png");
        QCOMPARE(picture.value("path"), QVariant(QString()));
        // The preview address is kept aside, since the row that holds it is gone once the picture
        // is removed.
        const QUrl preview(picture.value("preview").toString());
        QCOMPARE(PreviewBytes::find(preview), std::optional<QByteArray>(kPng));
        // Removed, the picture is no longer lent to the views.
        chat->removeUploadedFileCommon(picture.value("localId").toString());
        QCOMPARE(PreviewBytes::find(preview), std::nullopt);
        QCOMPARE(uploads.content("notes.txt"), QByteArray("copied notes"));
        // The copied file is the user's own: it stays where it is.
        QVERIFY(QFile::exists(files.dir.filePath("notes.txt")));
    }

    // The folder of a pasted document goes once its upload is over, however it ends, and with
    // the conversation's uploads.
    void pastedCopiesAreRemoved_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("uploaded") << "uploaded";
        QTest::newRow("refused") << "refused";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("removed while uploading") << "removed";
        QTest::newRow("another conversation opened") << "reopened";
    }
    void pastedCopiesAreRemoved() {
        QFETCH(QString, ending);
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        // The last three endings act on an upload that is still running, so its answer has to be
        // held; the first two need the server's ordinary answer.
        const bool held = ending != "uploaded" && ending != "refused";
        // Registered after serve for the same path, and the test relies on this answer being the
        // one used: heldCount could not reach 1 otherwise.
        if (held)
            world.server.on(
                "POST", "/api/v1/user_uploads",
                heldUntilReleased(FakeResponse::success(
                    {{"url", "/user_uploads/1/ab/late.png"}, {"filename", "late.png"}})));
        OwnTemporaryDirectory temporary;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        ChatWidgetMixin widget(chat.get(), nullptr, nullptr,
                               std::make_shared<PasteCaptureService>(QGuiApplication::clipboard()));
        // The suggested name becomes the upload's file name. A name containing "refused" makes
        // UploadsServed answer 413 with "File too large".
        putOnClipboard(mimeOf({{"application/pdf", kPdf},
                               {kSuggested, ending == "refused" ? "refused" : "shot.pdf"}}));
        await(widget.onPaste());
        // Checked before the event loop runs again, while the copy must still be there for the
        // upload to read.
        QCOMPARE(temporary.pastedFolders().size(), 1);

        if (ending == "uploaded") {
            QTRY_COMPARE(uploadRows(*chat), QStringList{"shot.pdf:done"});
            QCOMPARE(uploads.content("shot.pdf"), kPdf);
            // The entry no longer points at the removed copy.
            QCOMPARE(rowOf(*chat, "shot.pdf").value("path"), QVariant(QString()));
        } else if (ending == "refused") {
            QTRY_COMPARE(chat->uploadFileError(), QStringLiteral("File too large"));
            QCOMPARE(uploadRows(*chat), QStringList());
        } else {
            // Waits until the request has reached the server, so that each ending below meets an
            // upload truly under way and not one still being prepared.
            QTRY_COMPARE(world.server.heldCount(), 1);
            const QString localId = rowOf(*chat, "shot.pdf").value("localId").toString();
            if (ending == "cancelled") {
                // Nothing is released here: the folder has to go while the server still holds its
                // answer. The same applies to opening the other conversation below.
                chat->cancelUploadCommon(localId);
            } else if (ending == "removed") {
                // Removing takes the row away at once but lets the upload run on, so the folder
                // may go only after the answer is released and the upload is over.
                chat->removeUploadedFileCommon(localId);
                QCOMPARE(uploadRows(*chat), QStringList());
                // The upload still reads the copy.
                QCOMPARE(temporary.pastedFolders().size(), 1);
                world.server.releaseHeld();
            } else {
                await(chat->getInitialData(std::nullopt, kMe, {kMe, 8}));
            }
        }
        QTRY_COMPARE(temporary.pastedFolders(), QStringList());
        // Lets go of the answers still held after a cancel or a change of conversation; in the
        // other cases none is left by now.
        world.server.releaseHeld();
    }

    // A screen closed while its paste was being written out: nothing is uploaded or left.
    void screenGoneDuringPaste() {
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        OwnTemporaryDirectory temporary;
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // Made with new so that it can be destroyed in the middle of the test, while its paste is
        // unfinished.
        auto* widget = new ChatWidgetMixin(
            chat.get(), nullptr, nullptr,
            std::make_shared<PasteCaptureService>(QGuiApplication::clipboard()));
        putOnClipboard(mimeOf({{"application/pdf", kPdf}}));
        // Every worker busy: the document cannot be written out before the screen goes.
        QThreadPool* workers = QThreadPool::globalInstance();
        // Starts without permits, so each job blocks on it. The jobs refer to it by reference, and
        // waitForDone below makes sure they have ended before it goes out of scope.
        QSemaphore gate;
        for (int i = 0; i < workers->maxThreadCount(); ++i)
            workers->start([&gate] { gate.acquire(); });
        // Not awaited: with the pool full the paste cannot finish, and waiting for it here would
        // block the test.
        widget->paste();
        delete widget;
        gate.release(workers->maxThreadCount());
        // Waits for the workers without running this thread's event loop. The document is
        // therefore on disk, but whatever follows the writing has not run yet: one folder now,
        // none once QTRY_COMPARE lets events through.
        workers->waitForDone();
        QCOMPARE(temporary.pastedFolders().size(), 1);
        QTRY_COMPARE(temporary.pastedFolders(), QStringList());
        QCOMPARE(uploadRows(*chat), QStringList());
    }

    // A send takes the finished uploads with it: one finishing meanwhile stays for the next
    // message; a failed send puts them back in their places, before those added since.
    void sendCarriesTheFinishedUploads_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("sent") << false;
        QTest::newRow("failed") << true;
    }
    void sendCarriesTheFinishedUploads() {
        QFETCH(bool, fails);
        ConversationWorld world;
        UploadsServed uploads;
        uploads.serve(world.server);
        auto chat = world.chat();
        await(chat->getInitialData(std::nullopt, kMe, {kMe, 7}));
        // Both uploads are awaited so that they count as finished when the send collects its
        // attachments.
        await(
            chat->uploadFilesCommon(QList<PickedFile>{fileOf("a.txt", "a"), fileOf("b.txt", "b")}));
        world.server.on("POST", "/api/v1/messages",
                        heldUntilReleased(fails ? FakeResponse::error(400, "Not allowed")
                                                : FakeResponse::success({{"id", 999}})));
        // Started without waiting, since the send cannot end while its answer is held. An await
        // here would never return.
        fireAndForget(chat->sendMessage(QStringLiteral("first")), "test");
        QTRY_COMPARE(world.server.heldCount(), 1);
        QVERIFY(chat->isMessagePending());
        // The attachments leave the composer when the send starts, not when it succeeds.
        QCOMPARE(uploadRows(*chat), QStringList());
        // Only the answer to messages is held, so this upload completes while the first send is
        // still pending.
        await(chat->uploadFilesCommon(QList<PickedFile>{fileOf("c.txt", "c")}));
        // A second send while the first runs does not leave, and says so.
        bool refused = false;
        // The await rethrows what the send threw. The flag stays false if nothing is thrown or if
        // the reason is another one, so both fail the check below.
        try {
            await(chat->sendMessage(QStringLiteral("second")));
        } catch (const MessageNotSent& notSent) {
            refused = notSent.reason() == MessageNotSent::Reason::anotherSending;
        }
        QVERIFY(refused);
        world.server.releaseHeld();
        QTRY_VERIFY(!chat->isMessagePending());

        const auto sent = world.requestsTo("POST", "/api/v1/messages");
        QCOMPARE(sent.size(), 1);
        // One link per line in the order of upload, then the typed text. c.txt is missing because
        // it finished after the send had taken its files.
        QCOMPARE(sent[0].formValue("content"),
                 QStringLiteral("[a.txt](/user_uploads/1/ab/a.txt)\n"
                                "[b.txt](/user_uploads/1/ab/b.txt)\nfirst"));
        // After a failure a.txt and b.txt stand before c.txt; had they been appended, the order
        // would be c.txt, a.txt, b.txt.
        const QStringList left = fails ? QStringList{"a.txt:done", "b.txt:done", "c.txt:done"}
                                       : QStringList{"c.txt:done"};
        QCOMPARE(uploadRows(*chat), left);
    }
};

CORVALUND_TEST(ComposerFilesTest)
#include "composer_files_test.moc"
