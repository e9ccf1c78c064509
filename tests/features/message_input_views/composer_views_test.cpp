/*
 * Loads the messenger view in a window and works its composer as a user does, with clicks, keys,
 * the clipboard and drag events, while a fake server takes uploads and messages. ComposerWorld
 * opens a channel topic and stores the text field, so openTopic has to succeed before its text and
 * caret helpers are used. A test then acts and checks the field, the attachments or the requests
 * the server recorded. Much of the view changes over time, so checks poll up to a limit, and short
 * fixed waits stand where a test must show that nothing more happens.
 */
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "chat_views_world.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/messenger/messenger_view_state.h"
#include "features/profile/profile_cubit.h"
#include "test_registry.h"

namespace {
// Limit in milliseconds for one polling check. Loading the chats and opening a topic fall under it
// too, so it has to outlast a slow start.
constexpr int kWait = 15000;
const QString kView = QStringLiteral("qrc:/Corvalund/Messenger/views/MessengerView.qml");
const QSize kWide(1280, 800);

// Uploads answer with a place named after the file; sent messages get ids from 90000.
void serveSending(FakeChatServer& server) {
    ChatListFixture::serveUploads(server);
    server.on("POST", "/api/v1/messages", [](const RecordedRequest&) {
        return FakeResponse::success({{"id", 90000}});
    });
}

// A real encoded picture, because the paste test waits for the attachment's tile to load it;
// arbitrary bytes would not decode.
QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so it is filled before saving.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

// The wide messenger with a channel topic open: its composer over the app-wide channel
// conversation, the fixture's server taking uploads and messages.
struct ComposerWorld : SignedInChatsWorld {
    // Null until openTopic has found it. The view owns the item; text, caret and setText use it
    // without a check.
    QQuickItem* field = nullptr;

    // The answers are registered before a view exists that could ask for them.
    ComposerWorld() { serveSending(server()); }

    // Takes the steps in the order they depend on each other and returns false at the first that
    // fails or times out, so callers wrap it in QVERIFY. True means the topic is open and the
    // field has the keyboard focus.
    bool openTopic(const QString& topic = QStringLiteral("roadmap")) {
        if (!selectOrganization()) return false;
        if (!harness.loadView(kView, {}, kWide)) return false;
        auto* state =
            harness.find("messengerView")->property("viewState").value<MessengerViewState*>();
        // state is tested for null first, since the lambda dereferences it. The topic is opened
        // once loading is over and the list has rows.
        if (!state ||
            !QTest::qWaitFor(
                [state] { return !state->initialLoading() && state->chats()->rowCount() > 0; },
                kWait))
            return false;
        scope()->messengerCubit()->openChannelTopic(double(ChatListFixture::channelId(2)), topic);
        if (!QTest::qWaitFor([this] { return shown(QStringLiteral("composerField")); }, kWait))
            return false;
        // Looked up after the field is shown, so the pointer belongs to the opened topic's
        // composer.
        field = item(QStringLiteral("composerField"));
        // key() sends to the window, which passes keys to the focused item; without the focus here
        // the first key of a test could go elsewhere.
        return QTest::qWaitFor([this] { return field->hasActiveFocus(); }, kWait);
    }

    QString text() const { return field->property("text").toString(); }
    int caret() const { return field->property("cursorPosition").toInt(); }
    // The text goes first because the positions refer to it. Equal positions leave a bare caret:
    // "ab" with 1, 1 puts it between the two letters.
    void setText(const QString& text, int selectionStart, int selectionEnd) {
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "select", Q_ARG(int, selectionStart),
                                  Q_ARG(int, selectionEnd));
    }
    // Sent to the window and not to the field, so the key reaches whatever holds the focus, be it
    // the field or an open menu. The Escape checks depend on that.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(harness.window(), key, modifiers);
    }
    // Both method and path must match exactly. The result is a copy in the order recorded, so
    // first() is the earliest and a later call can show a larger count.
    QList<RecordedRequest> requests(const QString& method, const QString& path) {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requests())
            if (request.method == method && request.path == path) found.append(request);
        return found;
    }
    // Reads the attachments through the composer's input object, as a list of maps with keys such
    // as isUploading and isImage.
    QVariantList uploads() {
        return item(QStringLiteral("conversationComposer"))
            ->property("input")
            .value<QObject*>()
            ->property("uploads")
            .toList();
    }
    // The count is checked first: just after a paste the list may still be empty, and an empty
    // list has no upload in progress and would pass as done.
    bool allUploaded(int count) {
        const QVariantList entries = uploads();
        if (entries.size() != count) return false;
        for (const QVariant& entry : entries)
            if (entry.toMap().value(QStringLiteral("isUploading")).toBool()) return false;
        return true;
    }
    // Collects from the start of the world, so names from earlier steps stay in the list. An
    // upload without parts adds an empty name and so still shows up in a comparison.
    QStringList uploadedNames() {
        QStringList names;
        for (const RecordedRequest& request :
             requests(QStringLiteral("POST"), QStringLiteral("/api/v1/user_uploads")))
            names.append(request.parts.isEmpty() ? QString() : request.parts[0].fileName);
        return names;
    }
    QObject* mentions() { return harness.find(QStringLiteral("mentionSuggestions")); }
    // Files dragged from a file manager over the composer and let go there.
    void dropFiles(const QList<QUrl>& urls) {
        // The events hold just a pointer to the mime data. sendEvent delivers before it returns,
        // so a local object lives long enough.
        QMimeData mime;
        mime.setUrls(urls);
        QQuickItem* target = item(QStringLiteral("composerField"));
        // The window expects positions in scene coordinates, so the field's centre is mapped.
        // Enter, move and drop then follow in the order a real drag gives them.
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(harness.window(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(harness.window(), &move);
        // Has to be read between move and drop, as the layer is gone afterwards. The placeholder
        // must be blank at that moment, so the two texts do not show together.
        dropLayerShownDuringDrag = shown(QStringLiteral("dropLayer")) &&
                                   field->property("placeholderText").toString().isEmpty();
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(harness.window(), &drop);
    }
    // Written by dropFiles; stays false until a drag has shown the layer.
    bool dropLayerShownDuringDrag = false;
};

// Each test opens its own world and view. The clipboard belongs to the whole application, so the
// tests that paste fill it themselves first.
class ComposerViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every format from the bar and from the field's menu, on a selection and at a caret; the
    // field has the focus after each.
    void formatting() {
        // start and end are positions in "say hi now", equal for a bare caret; after and caret are
        // what the field must hold once the format is applied.
        struct Case {
            const char* entry;
            int start;
            int end;
            const char* after;
            int caret;
        };
        // Positions 4 to 6 hold "hi". Bold puts two asterisks on each side and the caret behind
        // them: 4 + 2 + 2 + 2 = 10. At a bare caret on 4 both pairs go in and the caret stays
        // between them, at 6. A spoiler around "hi" starts on its own line and ends with a line
        // break, the caret after it at 30; at caret 3 the opening line takes 17 characters and a
        // break, so the caret lands on the empty line at 3 + 18 = 21.
        const Case cases[] = {
            {"bold", 4, 6, "say **hi** now", 10},
            {"bold", 4, 4, "say ****hi now", 6},
            {"italic", 4, 6, "say *hi* now", 8},
            {"italic", 10, 10, "say hi now**", 11},
            {"strikethrough", 0, 3, "~~say~~ hi now", 7},
            {"strikethrough", 0, 0, "~~~~say hi now", 2},
            {"spoiler", 4, 6, "say \n```spoiler Header\nhi\n```\n now", 30},
            {"spoiler", 3, 3, "say```spoiler Header\n\n``` hi now", 21},
        };
        ComposerWorld world;
        QVERIFY(world.openTopic());
        world.click(QStringLiteral("formattingToggle"));
        // The bar grows open: a click while it is still clipped lands beside its buttons.
        QTRY_COMPARE_WITH_TIMEOUT(world.item(QStringLiteral("formattingBar"))->height(), 36.0,
                                  kWait);
        // The same cases run by both ways, as bar and menu must give the same text and caret.
        for (const bool fromMenu : {false, true}) {
            for (const Case& c : cases) {
                const QString entry = QString::fromLatin1(c.entry);
                // Names the case in a failure message, since one slot runs 8 cases in 2 ways, 16
                // in all.
                const QString what = QStringLiteral("%1 %2-%3 from the %4")
                                         .arg(entry)
                                         .arg(c.start)
                                         .arg(c.end)
                                         .arg(fromMenu ? "menu" : "bar");
                // Starts each case from the same text, so nothing carries over from the format
                // before.
                world.setText(QStringLiteral("say hi now"), c.start, c.end);
                if (fromMenu) {
                    // The selection set above has to survive this click, or the entry would act on
                    // a bare caret.
                    world.click(world.field, Qt::RightButton);
                    // Menu entries capitalise the format's name: bold is composerBold here and
                    // format_bold in the bar.
                    const QString name =
                        QStringLiteral("composer") + entry.left(1).toUpper() + entry.mid(1);
                    QTRY_VERIFY2_WITH_TIMEOUT(world.shown(name), qPrintable(what), kWait);
                    world.click(name);
                    // Waits for the menu to close, so that it cannot take the clicks and keys
                    // meant for the field.
                    QTRY_VERIFY2_WITH_TIMEOUT(!world.isOpen(QStringLiteral("composerContextMenu")),
                                              qPrintable(what), kWait);
                } else {
                    QTRY_VERIFY2_WITH_TIMEOUT(world.shown(QStringLiteral("format_") + entry),
                                              qPrintable(what), kWait);
                    world.click(QStringLiteral("format_") + entry);
                }
                // Text and caret must be right at once; the focus is polled, as it may come back a
                // little later.
                QVERIFY2(world.text() == QString::fromUtf8(c.after),
                         qPrintable(what + ": " + world.text()));
                QVERIFY2(world.caret() == c.caret, qPrintable(what));
                QTRY_VERIFY2_WITH_TIMEOUT(world.field->hasActiveFocus(), qPrintable(what), kWait);
            }
        }
    }

    // "@" opens the popup over the users; the arrows move the highlight without wrapping, Enter
    // picks it in place of the token and sends nothing. A query matching nobody says so, and
    // Enter then does nothing.
    void mentionPopupWithKeys() {
        ComposerWorld world;
        QVERIFY(world.openTopic());
        world.type(QStringLiteral("composerField"), QStringLiteral("hi @"));
        QObject* popup = world.mentions();
        QVERIFY(popup);
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("isVisible").toBool(), kWait);
        // The keys below reach index 2, so at least three entries are needed for the steps to add
        // up.
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("count").toInt() >= 3, kWait);
        world.key(Qt::Key_Down);
        world.key(Qt::Key_Down);
        world.key(Qt::Key_Up);
        // From 0, two steps down and one up end at 1.
        QCOMPARE(popup->property("focusedIndex").toInt(), 1);
        // The first Up reaches 0 and the second has to stay there; with wrapping it would jump to
        // the last entry.
        world.key(Qt::Key_Up);
        world.key(Qt::Key_Up);
        QCOMPARE(popup->property("focusedIndex").toInt(), 0);
        world.key(Qt::Key_Down);
        // Read before Enter, while the popup still lists the suggestions. Index 1 is where the
        // Down above has put the highlight.
        const QString name = popup->property("filteredSuggestions")
                                 .toList()
                                 .at(1)
                                 .toMap()
                                 .value(QStringLiteral("fullName"))
                                 .toString();
        world.key(Qt::Key_Return);
        // Just the "@" token is replaced: "hi " stays, and the name follows between asterisks with
        // a space, behind which the caret waits for more text.
        QCOMPARE(world.text(), "hi @**" + name + "** ");
        QCOMPARE(world.caret(), int(world.text().size()));
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("isVisible").toBool(), kWait);

        world.type(QStringLiteral("composerField"), QStringLiteral("@zzzz"));
        QTRY_VERIFY_WITH_TIMEOUT(world.shown(QStringLiteral("mentionSuggestionsNothingFound")),
                                 kWait);
        // The whole text is kept for comparison, because Enter must neither insert a mention nor
        // add a line break.
        const QString typed = world.text();
        world.key(Qt::Key_Return);
        QCOMPARE(world.text(), typed);
        // There is no event to poll for when nothing should happen, so a fixed wait gives a
        // wrongly sent message time to arrive. It covers both presses of Enter.
        QTest::qWait(200);
        QVERIFY(world.requests("POST", "/api/v1/messages").isEmpty());
    }

    // The panel opens from its button; a search in either language finds the emoji, and a pick
    // goes where the caret is, the field taking the focus back and the panel folding away while
    // the button still offers to close it.
    void emojiSearch() {
        ComposerWorld world;
        QVERIFY(world.openTopic());
        QQuickItem* panel = world.item(QStringLiteral("emojiPanel"));
        // Two words for the same emoji, so both rounds expect one result.
        for (const QString& query : {QStringLiteral("rocket"), QStringLiteral("ракета")}) {
            // Position 3 lies between the two spaces, so the emoji ends up with a space on each
            // side.
            world.setText(QStringLiteral("go  now"), 3, 3);
            QQuickItem* toggle = world.item(QStringLiteral("toggleEmojiKeyboardButton"));
            // True in the second round: the pick in the first folded the panel but left the button
            // on, so one click turns it off and the next opens the panel again.
            if (toggle->property("showEmojiKeyboard").toBool()) {
                // Closed for good, then opened again.
                world.click(toggle);
                QTRY_VERIFY_WITH_TIMEOUT(!toggle->property("showEmojiKeyboard").toBool(), kWait);
                // The panel's height is already 0 from the pick, so there is no change of size to
                // poll for before the next click.
                QTest::qWait(200);
            }
            world.click(QStringLiteral("toggleEmojiKeyboardButton"));
            QTRY_VERIFY2_WITH_TIMEOUT(world.shown(QStringLiteral("emojiSearch")), qPrintable(query),
                                      kWait);
            // Waits for the full height, as a click on a panel still growing could miss its
            // target.
            QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 300.0, kWait);
            // Drops the word left from an earlier round, so the search holds the new query alone.
            QMetaObject::invokeMethod(world.item(QStringLiteral("emojiSearch")), "clear");
            // Typed letter by letter, Cyrillic ones too.
            world.harness.type(world.item(QStringLiteral("emojiSearch")), query);
            // The entries are named after the code point in hexadecimal; 1f680 is the rocket.
            QTRY_VERIFY2_WITH_TIMEOUT(world.shown(QStringLiteral("emoji_1f680")), qPrintable(query),
                                      kWait);
            world.click(QStringLiteral("emoji_1f680"));
            QCOMPARE(world.text(), QStringLiteral("go 🚀 now"));
            // The rocket takes two UTF-16 units in a QString, so the caret moves from 3 to 5.
            QCOMPARE(world.caret(), 5);
            QTRY_VERIFY_WITH_TIMEOUT(world.field->hasActiveFocus(), kWait);
            QTRY_COMPARE_WITH_TIMEOUT(panel->height(), 0.0, kWait);
            // The panel is folded, yet the button stays on; the next round and the menu check
            // below start from this state.
            QVERIFY(toggle->property("showEmojiKeyboard").toBool());
        }
        // The field's menu borrows the focus: the folded panel stays folded under it.
        world.click(world.field, Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(world.shown(QStringLiteral("composerCopy")), kWait);
        // Gives a panel that unfolds by mistake the time to show it before the height is read.
        QTest::qWait(300);
        QCOMPARE(panel->height(), 0.0);
        world.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!world.isOpen(QStringLiteral("composerContextMenu")), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world.field->hasActiveFocus(), kWait);
        // Escape closed the menu alone; the chat is still open.
        QVERIFY(world.shown(QStringLiteral("composerField")));
    }

    // Files dragged over the conversation show where they go; let go, each uploads from its
    // path under its own name, the image apart.
    void droppedFiles() {
        ComposerWorld world;
        QVERIFY(world.openTopic());
        // The directory and its files are removed when dir goes out of scope, so the test waits
        // for the uploads to finish before it ends.
        QTemporaryDir dir;
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("meeting notes");
        // Closing flushes the content to disk, where the upload will read it.
        notes.close();
        QFile photo(dir.filePath(QStringLiteral("photo.png")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write(pngBytes());
        photo.close();
        world.dropFiles(
            {QUrl::fromLocalFile(notes.fileName()), QUrl::fromLocalFile(photo.fileName())});
        QVERIFY(world.dropLayerShownDuringDrag);
        QVERIFY(!world.shown(QStringLiteral("dropLayer")));
        QTRY_VERIFY_WITH_TIMEOUT(world.allUploaded(2), kWait);
        QStringList names = world.uploadedNames();
        // The two uploads may reach the server in either order, so the names are sorted before
        // comparing.
        names.sort();
        QCOMPARE(names, (QStringList{"notes.txt", "photo.png"}));
        // The composer's entries are not sorted: they must keep the order of the drop, the notes
        // first and the photo second, hence false, true.
        QList<bool> images;
        for (const QVariant& entry : world.uploads())
            images.append(entry.toMap().value(QStringLiteral("isImage")).toBool());
        QCOMPARE(images, (QList<bool>{false, true}));
        QTRY_VERIFY_WITH_TIMEOUT(world.field->hasActiveFocus(), kWait);
    }

    // Ctrl+V asks the clipboard: a picture uploads as an image, a file copied in a file
    // manager (either form) uploads as that file, text goes in at the caret; uploads leave the
    // text alone.
    void paste() {
        ComposerWorld world;
        QVERIFY(world.openTopic());
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.pdf"));
        {
            // The block ends the file's life, which closes and flushes it before a paste reads it.
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4 fake");
        }
        // uploaded lists the names since the test began: attachments stay in the composer from
        // case to case, and the server's record keeps growing.
        struct Case {
            const char* kind;
            QStringList uploaded;
            const char* text;
        };
        // report.pdf comes twice, once as a list of URLs and once in the file manager's own form.
        // The text case adds no upload, so it repeats the list of the case before.
        const Case cases[] = {
            {"image", {"pasted_image.png"}, "ab"},
            {"file", {"pasted_image.png", "report.pdf"}, "ab"},
            {"gnome", {"pasted_image.png", "report.pdf", "report.pdf"}, "ab"},
            {"text", {"pasted_image.png", "report.pdf", "report.pdf"}, "apasted textb"},
        };
        for (const Case& c : cases) {
            const QString kind = QString::fromLatin1(c.kind);
            // Created with new because setMimeData takes ownership; the clipboard deletes it, so
            // the test must not.
            auto* mime = new QMimeData;
            if (kind == "image") mime->setData(QStringLiteral("image/png"), pngBytes());
            if (kind == "file") mime->setUrls({QUrl::fromLocalFile(report)});
            // This form is the word copy, a line break and the encoded file URL, all as bytes.
            if (kind == "gnome")
                mime->setData(QStringLiteral("x-special/gnome-copied-files"),
                              "copy\n" + QUrl::fromLocalFile(report).toEncoded());
            if (kind == "text") mime->setText(QStringLiteral("pasted text"));
            QGuiApplication::clipboard()->setMimeData(mime);
            // The caret stands between the letters, so pasted text lands in the middle, while
            // after an upload "ab" must be unchanged.
            world.setText(QStringLiteral("ab"), 1, 1);
            world.key(Qt::Key_V, Qt::ControlModifier);
            // Waits for the number reached so far, not for one new entry. For the text case the
            // condition already holds, so the text itself is polled below.
            QTRY_VERIFY2_WITH_TIMEOUT(world.allUploaded(int(c.uploaded.size())), c.kind, kWait);
            QCOMPARE(world.uploadedNames(), c.uploaded);
            QTRY_COMPARE_WITH_TIMEOUT(world.text(), QString::fromUtf8(c.text), kWait);
            // The pasted text has 11 characters, so the caret goes from 1 to 12.
            if (kind == "text") QCOMPARE(world.caret(), 12);
            if (kind == "image") {
                // The picture has no file: its tile shows it from the bytes, upload done.
                QQuickItem* preview = world.item(QStringLiteral("attachmentTilePreview"));
                QVERIFY(preview);
                QTRY_VERIFY_WITH_TIMEOUT(
                    preview->isVisible() && preview->property("loaded").toBool(), kWait);
            }
        }
    }

    // A picture pasted and a line typed go out as one message, the upload's link first; Enter
    // pressed twice sends once, and the composer empties.
    // Escape cancels an edit and keeps the chat open, and closes an open attach menu; with
    // neither, typed text or not, the window's Escape closes the chat.
    void escape() {
        ComposerWorld world;
        // Added before the view loads and in openTopic's default topic, so it is part of the open
        // chat. It is the user's own message, which the edit below needs.
        world.addMessage(ChatListFixture::ownChannelMessage(95001, 2, QStringLiteral("roadmap"),
                                                            QStringLiteral("<p>mine</p>")));
        QVERIFY(world.openTopic());
        // The shell loads the own user; the messenger view alone does not.
        test_support::await(world.scope()->profileCubit()->getOwnUser());
        QObject* widget = world.item(QStringLiteral("conversationComposer"))
                              ->property("chatWidget")
                              .value<QObject*>();
        QVERIFY(widget);
        // The message must be in the list before Up can pick it for editing.
        QTRY_VERIFY_WITH_TIMEOUT(world.item(QStringLiteral("messageItem_95001")), kWait);
        // The field is empty, so Up starts an edit of the own message and does not move a caret.
        world.key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(widget->property("isEditing").toBool(), kWait);
        world.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!widget->property("isEditing").toBool(), kWait);
        // Leaves time for a chat closed by the same Escape to disappear, so the next check would
        // notice it.
        QTest::qWait(100);
        QVERIFY(world.shown(QStringLiteral("composerField")));
        world.type(QStringLiteral("composerField"), QStringLiteral("half a thought"));
        // An open attach menu takes the first Escape for itself.
        world.click(QStringLiteral("attachFilesButton"));
        QTRY_VERIFY_WITH_TIMEOUT(world.shown(QStringLiteral("attachPickFile")), kWait);
        world.key(Qt::Key_Escape);
        // The lookup gives null once the menu no longer exists, which is a stronger check than its
        // being hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!world.item(QStringLiteral("attachMenu")), kWait);
        QVERIFY(world.shown(QStringLiteral("composerField")));
        QCOMPARE(world.text(), QStringLiteral("half a thought"));
        world.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!world.shown(QStringLiteral("composerField")), kWait);
    }

    // Pastes a picture, types a line and sends both, then counts the requests twice: once to see
    // the message arrive and once, after a pause, to see that no second one followed.
    void sendsWithAttachmentOnce() {
        ComposerWorld world;
        QVERIFY(world.openTopic());
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), pngBytes());
        QGuiApplication::clipboard()->setMimeData(mime);
        world.key(Qt::Key_V, Qt::ControlModifier);
        // The message links to the place the server gives the file, so the upload has to be done
        // before Enter.
        QTRY_VERIFY_WITH_TIMEOUT(world.allUploaded(1), kWait);
        world.type(QStringLiteral("composerField"), QStringLiteral("look"));
        world.key(Qt::Key_Return);
        // Follows the first press without waiting for an answer, when the message could most
        // easily go out twice.
        world.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(world.requests("POST", "/api/v1/messages").size(), 1, kWait);
        // Copied into a value, because first() refers into a temporary list that is gone after
        // this statement.
        const RecordedRequest sent = world.requests("POST", "/api/v1/messages").first();
        QCOMPARE(sent.formValue("type"), QStringLiteral("stream"));
        QCOMPARE(sent.formValue("topic"), QStringLiteral("roadmap"));
        // The attachment's link stands on its own line before the typed text, and its address is
        // the one the upload was answered with.
        QCOMPARE(sent.formValue("content"),
                 QStringLiteral("[pasted_image.png](/user_uploads/1/ab/pasted_image.png)\nlook"));
        QTRY_VERIFY_WITH_TIMEOUT(world.uploads().isEmpty(), kWait);
        QCOMPARE(world.text(), QString());
        // One request is in by now; the pause gives a late second one time to reach the server
        // before the recount.
        QTest::qWait(300);
        QCOMPARE(world.requests("POST", "/api/v1/messages").size(), 1);
    }
};

CORVALUND_TEST(ComposerViewsTest)
#include "composer_views_test.moc"
