/*
 * Drives the message actions, the selection list, the quote builder and the chat widget against a
 * local server that records what it receives. ActionsWorld registers the answers and builds a
 * MessagesCubit over them; a test runs an action, awaits its task, then compares the recorded
 * requests or the resulting state. Tests that need a refusal register it over the working answers
 * before they act. The selection and quote tests need no server and work on entities from
 * messageWithId. Where an action is started without awaiting it, the test polls up to a deadline
 * instead.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "../conversation/conversation_world.h"
#include "core/http/http_error.h"
#include "features/chat/chat_widget_mixin.h"
#include "features/message_actions/message_actions.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Upper limit in milliseconds for the polling checks; a check that is met earlier moves on at
// once, so a generous value costs time only on failure.
constexpr int kWait = 5000;

// What reached the server, in one line: method, path, then the query in the order sent.
QString summary(const RecordedRequest& request) {
    // The query order is kept, so a change of parameter order alone fails a comparison. Form
    // fields and headers take no part in the line.
    QStringList parts{request.method, request.path};
    for (const auto& [key, value] : request.query) parts.append(key + "=" + value);
    return parts.join(QLatin1Char(' '));
}

// Goes through ServerMessage and its entity(), so the messages differ just in the id and flags
// given here. The content is left as ServerMessage sets it, which lets tests tell this entity from
// a message fetched from the server.
MessageEntity messageWithId(qint64 id, QStringList flags = {}) {
    ServerMessage message = ServerMessage::channel(id, 5, QStringLiteral("general"));
    message.flags = std::move(flags);
    return message.entity();
}

// The message actions over the world's server, with the single-message, reaction and deletion
// answers the server's description gives; a message whose id is 404 does not exist, and a
// failing operation is answered with the server's refusal.
struct ActionsWorld : ConversationWorld {
    // Hides the base's member of the same name: in here plain messages is the cubit, and the
    // server's stored messages need the qualified ConversationWorld::messages.
    std::shared_ptr<MessagesCubit> messages;
    // Handed to ChatWidgetMixin and MessageActions beside the cubit, so a test reads here what
    // those objects put in the list.
    std::shared_ptr<MessagesSelectCubit> select = std::make_shared<MessagesSelectCubit>();

    // The use cases share the base's messagesRepository, so a cubit call ends as a request to the
    // world's server, where actionRequests can read it back.
    ActionsWorld() {
        MessagesCubit::Dependencies dependencies;
        dependencies.getMessages = std::make_shared<GetMessagesUseCase>(messagesRepository);
        dependencies.getMessageById = std::make_shared<GetMessageByIdUseCase>(messagesRepository);
        dependencies.addEmojiReaction =
            std::make_shared<AddEmojiReactionUseCase>(messagesRepository);
        dependencies.removeEmojiReaction =
            std::make_shared<RemoveEmojiReactionUseCase>(messagesRepository);
        dependencies.updateMessagesFlags =
            std::make_shared<UpdateMessagesFlagsUseCase>(messagesRepository);
        dependencies.deleteMessage = std::make_shared<DeleteMessageUseCase>(messagesRepository);
        // The use cases must be in place by now: the struct is moved into the cubit and cannot be
        // filled in afterwards.
        messages = std::make_shared<MessagesCubit>(std::move(dependencies));

        // Message 21 is the one the action tests work on. Its content carries markup, so a test
        // can tell the Markdown source from rendered or stripped text.
        ServerMessage raw = ServerMessage::channel(21, 5, QStringLiteral("general"));
        raw.content = QStringLiteral("**bold** and `code`");
        add(raw);
        server.onPattern("GET", "/api/v1/messages/[0-9]+", [this](const RecordedRequest& r) {
            // Splitting /api/v1/messages/21 at the slashes gives an empty section 0 before the
            // leading slash, then api, v1, messages and, as section 4, the id.
            const qint64 id = r.path.section('/', 4, 4).toLongLong();
            // Held until the return, since the answer is built from an element of the list while
            // looping over it.
            std::lock_guard lock(mutex);
            for (const ServerMessage& m : std::as_const(ConversationWorld::messages))
                if (m.id == id) return FakeResponse::success({{"message", m.json()}});
            // Reached when no stored message has the id. The caller gets an HTTP error, not an
            // empty message, which is what the copy test for id 404 relies on.
            return FakeResponse::error(400, QStringLiteral("Invalid message(s)"));
        });
        // A reaction is added by POST and taken back by DELETE on the same path, so one pattern
        // serves both.
        for (const char* method : {"POST", "DELETE"})
            server.onPattern(method, "/api/v1/messages/[0-9]+/reactions", succeed);
        server.onPattern("DELETE", "/api/v1/messages/[0-9]+", succeed);
    }

    // Called after construction for paths the constructor already answers, so the later
    // registration has to win for a test to see the refusal. menuActionsReport expects this exact
    // text to reach the user.
    void refuse(const QString& method, const QString& pattern) {
        server.onPattern(method, pattern, [](const RecordedRequest&) {
            return FakeResponse::error(400, QStringLiteral("Not allowed for you"));
        });
    }

    // Static, so it can be registered as a plain function that captures no world.
    static FakeResponse succeed(const RecordedRequest&) { return FakeResponse::success(); }

    // Keeps the order in which the server recorded the requests. The prefix also covers the flags
    // and reactions paths, while requests for other resources fall out and cannot disturb an exact
    // comparison.
    QStringList actionRequests() const {
        QStringList seen;
        for (const RecordedRequest& r : server.requests())
            if (r.path.startsWith(QLatin1String("/api/v1/messages"))) seen.append(summary(r));
        return seen;
    }
};
}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. A test that needs the server builds a fresh
// ActionsWorld, so its requests are counted from the start.
class MessageActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each action is one request, shaped as the server's description has it.
    void eachActionIsOneRequest_data() {
        // The column carries the action itself, which keeps one test body for the whole table. The
        // type streamed into a row and the type named in QFETCH must both match the column's, so
        // the lambdas are wrapped in Action first.
        QTest::addColumn<std::function<QCoro::Task<>(MessagesCubit&)>>("action");
        QTest::addColumn<QString>("request");
        using Action = std::function<QCoro::Task<>(MessagesCubit&)>;
        // The lambdas hand back the task without awaiting it; the test body does that.
        QTest::newRow("react") << Action([](MessagesCubit& m) {
            return m.addEmojiReaction(21, QStringLiteral("thumbs_up"));
        }) << "POST /api/v1/messages/21/reactions emoji_name=thumbs_up";
        QTest::newRow("take a reaction back") << Action([](MessagesCubit& m) {
            return m.removeEmojiReaction(21, QStringLiteral("heart"));
        }) << "DELETE /api/v1/messages/21/reactions emoji_name=heart";
        // Starring and unstarring share one address and differ in op alone; the single id travels
        // as a one-element list.
        QTest::newRow("star") << Action([](MessagesCubit& m) { return m.addStarredFlag(21); })
                              << "POST /api/v1/messages/flags messages=[21] op=add flag=starred";
        QTest::newRow("unstar") << Action([](MessagesCubit& m) {
            return m.removeStarredFlag(21);
        }) << "POST /api/v1/messages/flags messages=[21] op=remove flag=starred";
        QTest::newRow("delete") << Action([](MessagesCubit& m) { return m.deleteMessage(21); })
                                << "DELETE /api/v1/messages/21";
    }

    void eachActionIsOneRequest() {
        QFETCH(std::function<QCoro::Task<>(MessagesCubit&)>, action);
        QFETCH(QString, request);
        ActionsWorld world;
        // The task must be finished before the requests are read. Comparing with a one-element
        // list then proves both the shape and that nothing else went to the messages paths.
        await(action(*world.messages));
        QCOMPARE(world.actionRequests(), QStringList{request});
    }

    // A message and a list of messages come back as Markdown; a list by ids carries no part of
    // a range, which the server refuses together with ids.
    void fetchesMarkdown() {
        ActionsWorld world;
        // Has a smaller id than 21, so the order of the answer can be told from the order asked
        // for: 21, 3 goes out and 3, 21 comes back.
        world.add(ServerMessage::channel(3, 5, QStringLiteral("general")));
        const MessageEntity one = await(world.messages->getMessageById(21));
        QCOMPARE(one.content.toString(), QStringLiteral("**bold** and `code`"));

        const QList<MessageEntity> listed = await(world.messages->getMessagesListByIds({21, 3}));
        QList<qint64> ids;
        for (const MessageEntity& m : listed) ids.append(m.id);
        QCOMPARE(ids, (QList<qint64>{3, 21}));  // the server's order
        // Whole strings are compared, so one extra parameter in either request fails here.
        // message_ids keeps the caller's order.
        QCOMPARE(world.actionRequests(),
                 (QStringList{"GET /api/v1/messages/21 apply_markdown=false",
                              "GET /api/v1/messages narrow=null apply_markdown=false "
                              "client_gravatar=false message_ids=[21,3]"}));
    }

    // Refused reactions and deletions reach the caller; refused star changes and reaction
    // removals are swallowed.
    void refusals() {
        ActionsWorld world;
        world.refuse("POST", "/api/v1/messages/[0-9]+/reactions");
        world.refuse("DELETE", "/api/v1/messages/[0-9]+/reactions");
        world.refuse("DELETE", "/api/v1/messages/[0-9]+");
        // The flags path holds no id, so it is registered by its exact path and not through
        // refuse, which takes a pattern.
        world.server.on("POST", "/api/v1/messages/flags",
                        FakeResponse::error(400, QStringLiteral("Not allowed for you")));
        // This call and the deletion must throw out of await. The three calls after them must
        // return normally, as an escaping exception would fail the test.
        QVERIFY_THROWS_EXCEPTION(HttpError,
                                 await(world.messages->addEmojiReaction(21, QStringLiteral("x"))));
        QVERIFY_THROWS_EXCEPTION(HttpError, await(world.messages->deleteMessage(21)));
        await(world.messages->removeEmojiReaction(21, QStringLiteral("x")));
        await(world.messages->addStarredFlag(21));
        await(world.messages->removeStarredFlag(21));
        // Five calls, five requests: a swallowed refusal was still sent, and no refused action was
        // tried again.
        QCOMPARE(world.actionRequests().size(), 5);
    }

    // A row is a series of calls on a new cubit, then the mode and the ids expected afterwards, in
    // the order the list holds them.
    void selection_data() {
        QTest::addColumn<std::function<void(MessagesSelectCubit&)>>("steps");
        QTest::addColumn<bool>("selectMode");
        QTest::addColumn<QList<qint64>>("held");
        using Steps = std::function<void(MessagesSelectCubit&)>;
        QTest::newRow("select starts with the one message")
            << Steps([](MessagesSelectCubit& s) { s.setSelectMode(true, messageWithId(1)); })
            << true << QList<qint64>{1};
        // 1 starts the list, 3 and 2 join at the end to give 1, 3, 2, and the second tap on 1
        // leaves 3, 2. That last tap passes a message with other flags, so comparing whole
        // entities would not find it.
        QTest::newRow("taps add in order and remove by id") << Steps([](MessagesSelectCubit& s) {
            s.setSelectMode(true, messageWithId(1));
            s.toggleMessageSelection(messageWithId(3));
            s.toggleMessageSelection(messageWithId(2));
            s.toggleMessageSelection(messageWithId(1, {"starred"}));
        }) << true << QList<qint64>{3, 2};
        // Mode and list are separate states: the tap empties the list, yet the mode stays true, so
        // an empty list must not be read as the end of selecting.
        QTest::newRow("the last one deselected keeps selection mode")
            << Steps([](MessagesSelectCubit& s) {
                   s.setSelectMode(true, messageWithId(1));
                   s.toggleMessageSelection(messageWithId(1));
               })
            << true << QList<qint64>{};
        // Turning the mode off leaves ids 1 and 2 held; a caller who wants the list empty has to
        // use clearForwardMessages, as the last row does.
        QTest::newRow("leaving keeps the list") << Steps([](MessagesSelectCubit& s) {
            s.setSelectMode(true, messageWithId(1));
            s.toggleMessageSelection(messageWithId(2));
            s.setSelectMode(false);
        }) << false << QList<qint64>{1, 2};
        // Forwarding and selecting use the same list, so starting a selection replaces 7 and 8
        // with 1 and does not append to them.
        QTest::newRow("select drops a waiting forward list") << Steps([](MessagesSelectCubit& s) {
            s.setForwardMessages({messageWithId(7), messageWithId(8)});
            s.setSelectMode(true, messageWithId(1));
        }) << true << QList<qint64>{1};
        QTest::newRow("cancel empties") << Steps([](MessagesSelectCubit& s) {
            s.setSelectMode(true, messageWithId(1));
            s.clearForwardMessages();
        }) << false << QList<qint64>{};
    }

    void selection() {
        QFETCH(std::function<void(MessagesSelectCubit&)>, steps);
        QFETCH(bool, selectMode);
        QFETCH(QList<qint64>, held);
        // A static shared by the whole process. The cubit ties its list to it, so it has to be set
        // before the steps run.
        AppConstants::selectedOrganizationId = 1;
        MessagesSelectCubit select;
        steps(select);
        QCOMPARE(select.isSelectMode(), selectMode);
        QList<qint64> ids;
        for (const MessageEntity& m : select.selectedMessages()) ids.append(m.id);
        QCOMPARE(ids, held);
        // The ids are a second view of the selection; both must agree on how many messages are
        // held.
        QCOMPARE(select.selectedIds().size(), held.size());
        AppConstants::selectedOrganizationId.reset();
    }

    // A list begun in one organization does not take messages of another.
    void selectionStaysInItsOrganization() {
        AppConstants::selectedOrganizationId = 1;
        MessagesSelectCubit select;
        select.setSelectMode(true, messageWithId(1));
        QCOMPARE(select.listOrganizationId(), std::optional<qint64>(1));
        AppConstants::selectedOrganizationId = 2;
        // The tap under organization 2 begins a new list: 1 is dropped, 9 is the sole entry and
        // the list now belongs to 2.
        select.toggleMessageSelection(messageWithId(9));
        QCOMPARE(select.selectedCount(), 1);
        QCOMPARE(select.selectedMessages().at(0).id, 9);
        QCOMPARE(select.listOrganizationId(), std::optional<qint64>(2));
        AppConstants::selectedOrganizationId.reset();
    }

    // An empty quote column stands for no selected text. In the fence rows the outer fence is one
    // backtick longer than the run inside: 3 inside give 4 outside, and 5 give 6.
    void quoteBlock_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("block");
        // Mentions the sender by name and id, split by the bar, and stands before the fence in
        // each expected block.
        const QString head = QStringLiteral("@_**User 11|11** [писал/а]:\n");
        QTest::newRow("the whole message") << "plain"
                                           << "" << head + "```quote\nplain\n```\n";
        QTest::newRow("the selected part") << "one two"
                                           << "two" << head + "```quote\ntwo\n```\n";
        // A fence inside would close a three-backtick quote early.
        QTest::newRow("a fence inside") << "```\ncode\n```"
                                        << "" << head + "````quote\n```\ncode\n```\n````\n";
        QTest::newRow("a longer fence inside") << "`````x"
                                               << "" << head + "``````quote\n`````x\n``````\n";
    }

    void quoteBlock() {
        QFETCH(QString, content);
        QFETCH(QString, quote);
        QFETCH(QString, block);
        MessageEntity message = messageWithId(1);
        message.content = content;
        // The empty column becomes nullopt, which makes the function quote the whole content;
        // passing an empty string on would be a different input.
        QCOMPARE(generateMessageQuote(
                     message, quote.isEmpty() ? std::nullopt : std::optional<QString>(quote)),
                 block);
    }

    // A reply with selected text hands the composer a quote of the Markdown source; without
    // one the message becomes the forward list, and selection mode ends.
    void replies() {
        ActionsWorld world;
        auto conversation = world.channel();
        ChatWidgetMixin widget(conversation.get(), world.messages, world.select);
        // Connected before the tap, so the signal cannot be missed.
        QSignalSpy quotes(&widget, &ChatWidgetMixin::quoteReady);
        await(widget.onTapQuote(21, QStringLiteral("bold")));
        QCOMPARE(quotes.size(), 1);
        QVERIFY(quotes.at(0).at(0).toString().contains("```quote\nbold\n```"));
        // A quote is material for the composer; preparing it must not put a message on its way.
        QVERIFY(!conversation->isMessagePending());

        // This entity never gets the Markdown content compared below, so finding that content
        // proves the list was refilled from the server.
        world.select->setSelectMode(true, messageWithId(21));
        // Not awaited, so the check below polls. The count is 1 from the start and proves little
        // by itself; it guards at(0), and the content shows that the fetch is done.
        widget.onTapQuote(21, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(world.select->selectedCount() == 1 &&
                                      world.select->selectedMessages().at(0).content.toString() ==
                                          QLatin1String("**bold** and `code`"),
                                  true, kWait);
        QVERIFY(!world.select->isSelectMode());
        // Still the one from the first tap: the forward path emits no quote.
        QCOMPARE(quotes.size(), 1);
    }

    // An edit starts from the message's Markdown source.
    void editStartsFromTheSource() {
        ActionsWorld world;
        auto conversation = world.chat();
        ChatWidgetMixin widget(conversation.get(), world.messages, world.select);
        QSignalSpy started(&widget, &ChatWidgetMixin::editStarted);
        // The widget is given just an id, so the text has to come from a fetch; awaiting the task
        // makes the signal and state ready to check.
        await(widget.onTapEditMessage(21));
        QCOMPARE(started.size(), 1);
        // The asterisks and backticks must survive, or saving the edit would lose the markup.
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("**bold** and `code`"));
        QVERIFY(widget.isEditing());
        // The id is exposed as a double, the number type of QML; 21.0 gives both sides of QCOMPARE
        // the same type.
        QCOMPARE(widget.editingMessageId(), 21.0);
        widget.onCancelEdit();
        QVERIFY(!widget.isEditing());
    }

    // Copy takes the selected text when it is not blank, else the fetched Markdown source; a
    // failed fetch copies nothing.
    void copy_data() {
        // The column type is qint64, so the rows cast their literals; a plain int would not match
        // it.
        QTest::addColumn<qint64>("messageId");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("fetches");
        // The spaces around the selected word are copied too, and no fetch is needed.
        QTest::newRow("a selection") << qint64(21) << " and "
                                     << " and " << 0;
        QTest::newRow("blank selection") << qint64(21) << "  \n"
                                         << "**bold** and `code`" << 1;
        QTest::newRow("no selection") << qint64(21) << ""
                                      << "**bold** and `code`" << 1;
        // The single fetch fails and is not repeated.
        QTest::newRow("a message the server does not find") << qint64(404) << ""
                                                            << "before" << 1;
    }

    void copy() {
        QFETCH(qint64, messageId);
        QFETCH(QString, selection);
        QFETCH(QString, copied);
        QFETCH(int, fetches);
        ActionsWorld world;
        // A known text goes in first, so that copying nothing can be told from copying something.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The expected Markdown is stored on the server's side and not set on this entity, so a
        // copy taken from the entity would not pass.
        MessageActions actions(messageWithId(messageId), {world.messages, world.select});
        await(actions.copyText(selection));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(world.actionRequests().size(), fetches);
    }

    // A refused reaction or deletion tells the user in the server's words; the menu's star
    // entry takes the star off a starred message.
    void menuActionsReport() {
        ActionsWorld world;
        world.refuse("POST", "/api/v1/messages/[0-9]+/reactions");
        world.refuse("DELETE", "/api/v1/messages/[0-9]+");
        // A second flag stands beside starred, so the star has to be found among several.
        MessageActions actions(messageWithId(21, {"read", "starred"}),
                               {world.messages, world.select});
        QVERIFY(actions.isStarred());
        QSignalSpy failed(&actions, &MessageActions::failed);
        // Neither call is awaited; both are started and the check waits for two signals. The
        // refusals carry the same words, so it does not matter which of them comes first.
        actions.react(QStringLiteral("thumbs_up"));
        actions.deleteMessage();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, kWait);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Not allowed for you"));
        actions.toggleStar();
        // Looks for the line among the others, because the refused reaction and deletion are
        // recorded as well.
        QTRY_VERIFY_WITH_TIMEOUT(
            world.actionRequests().contains("POST /api/v1/messages/flags messages=[21] op=remove "
                                            "flag=starred"),
            kWait);

        // Selecting is local and sends nothing, so the state is read straight after the call.
        actions.select();
        QVERIFY(world.select->isSelectMode());
        QCOMPARE(world.select->selectedMessages().at(0).id, 21);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc file is included here, after the
// definition.
CORVALUND_TEST(MessageActionsTest)
#include "message_actions_test.moc"
