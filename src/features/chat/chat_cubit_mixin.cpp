/*
 * Runs the part of an open conversation that does not depend on its kind: loading messages page by
 * page, applying server events to the loaded list, marking messages as read in batches, and
 * handling uploads, edits and mention suggestions. The state belongs to the derived class and is
 * reached through common(), while narrow() supplies the filter for requests. start() has to run
 * before beginOpening(), which uses the model, and beginOpening() sets the organization that
 * events are checked against. Coroutines can outlast the object or the conversation, so after a
 * wait they test a QPointer, and where it matters a counter, before touching state.
 */
#include "features/chat/chat_cubit_mixin.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QRegularExpression>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/utils/preview_bytes.h"
#include "core/views/view_helpers.h"
#include "domain/messages/entities/file_extension.h"
#include "features/chat/message_not_sent.h"
#include "i18n/locale_settings.h"
#include "i18n/translations.h"
#include "services/file_picker/file_picker_service.h"
#include "services/real_time/multi_polling_service.h"

Q_LOGGING_CATEGORY(lcConversation, "corvalund.conversation")

namespace {
// The ceiling for the growing delay between attempts to send read marks after failures; see
// sendMarkAsReadCommon.
constexpr int kMaxMarkAsReadRetryMs = 30000;

// Something to upload: a local path or bytes. A record with neither would be an empty upload.
bool hasContent(const PickedFile& file) {
    // A path that is present but empty counts as no path, while bytes count as soon as they are
    // present, even with a length of zero.
    return (file.path && !file.path->isEmpty()) || file.bytes.has_value();
}

// Deletes the folder with everything in it. A failure is only logged, because the callers are
// finishing an upload or tearing down and have nothing to do about it.
void removeTemporaryFolder(const QString& folder) {
    if (!QDir(folder).removeRecursively())
        qCWarning(lcConversation) << "a pasted file's temporary folder stays:" << folder;
}

// An image given by path or bytes as a file record; its file is read by the upload.
PickedFile recordOf(const PickedImage& image) {
    // Without a path the bytes are all there is, so the record gets a size but no name. With a
    // path the name is what follows the last slash: "/tmp/in/a.png" gives "a.png".
    if (image.path.isEmpty()) {
        PickedFile file;
        file.bytes = image.bytes;
        file.size = image.bytes.size();
        return file;
    }
    PickedFile file = localFileRecord(image.path);
    file.name = image.path.section(QLatin1Char('/'), -1);
    return file;
}
}  // namespace

// The model is left to start() because it needs common(), which is virtual and returns state held
// by the derived class; that part does not exist yet while this constructor runs. The timer is
// single-shot, so one start leads to one batch of read marks.
ChatCubitMixin::ChatCubitMixin(CommonDependencies dependencies, QObject* parent)
    : QObject(parent), m_common(std::move(dependencies)) {
    m_markAsReadTimer.setSingleShot(true);
    m_markAsReadTimer.setInterval(markAsReadDelayMs);
    connect(&m_markAsReadTimer, &QTimer::timeout, this, [this] {
        fireAndForget(sendMarkAsReadCommon(), "ChatCubitMixin::sendMarkAsReadCommon");
    });
}

// The derived part and its state are already destroyed here, so common() must not be called. That
// is why previews are withdrawn straight from m_previews and not through syncPreviews(), which
// reads the upload lists.
ChatCubitMixin::~ChatCubitMixin() {
    close();
    for (const auto& token : std::as_const(m_uploadCancelTokens)) token->cancel();
    releaseAllTemporaryFolders();
    for (const QString& address : std::as_const(m_previews)) PreviewBytes::withdraw(address);
}

// Has to run once the derived object is fully built, and before anything that touches m_model.
// `typing` decides whether typing events are followed at all. Without a polling service the
// conversation still pages and sends, but it receives no events.
void ChatCubitMixin::start(bool typing) {
    m_model = new ConversationMessagesModel(common().messages, this);
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        // The present state is noted before listening, so that the first change is compared with a
        // real value and onApplicationState can tell a resume from any other change.
        m_applicationState = gui->applicationState();
        m_subscriptions << connect(gui, &QGuiApplication::applicationStateChanged, this,
                                   &ChatCubitMixin::onApplicationState);
    }
    if (!m_common.multiPollingService) return;
    m_subscriptions << connect(m_common.multiPollingService.get(),
                               &MultiPollingService::connectionStatusStream, this,
                               &ChatCubitMixin::followConnection);
    RealTimeService* events = m_common.multiPollingService->events().get();
    if (!events) return;
    if (typing)
        m_subscriptions << connect(events, &RealTimeService::typingEventsStream, this,
                                   &ChatCubitMixin::onTypingEvents);
    m_subscriptions << connect(events, &RealTimeService::messageEventsStream, this,
                               &ChatCubitMixin::onMessageEvents);
    m_subscriptions << connect(events, &RealTimeService::messageFlagsEventsStream, this,
                               &ChatCubitMixin::onMessageFlagsEvents);
    m_subscriptions << connect(events, &RealTimeService::reactionEventsStream, this,
                               &ChatCubitMixin::onReactionEvents);
    m_subscriptions << connect(events, &RealTimeService::deleteMessageEventsStream, this,
                               &ChatCubitMixin::onDeleteMessageEvents);
    m_subscriptions << connect(events, &RealTimeService::updateMessageEventsStream, this,
                               &ChatCubitMixin::onUpdateMessageEvents);
}

// Stops all event delivery to this object. The list is emptied as well, so the destructor's call
// after an earlier close() finds nothing left to disconnect.
void ChatCubitMixin::close() {
    for (const auto& subscription : std::as_const(m_subscriptions)) disconnect(subscription);
    m_subscriptions.clear();
}

// --- Generations -------------------------------------------------------------------------

void ChatCubitMixin::setUnreadStart(std::optional<qint64> id) {
    if (m_unreadStartId == id) return;
    m_unreadStartId = id;
    Q_EMIT unreadStartChanged();
}

// Wipes what belongs to the previous conversation before the next one loads. Raising the three
// counters turns running work stale: m_generation covers pages, m_opening covers a send that might
// restore its uploads, and m_mentionQuery covers suggestion lookups. The signals come last, so
// that a listener reading the state finds it completely reset.
void ChatCubitMixin::beginOpening() {
    ++m_generation;
    ++m_opening;
    ++m_mentionQuery;
    m_organizationId = AppConstants::selectedOrganizationId;
    ConversationState& s = common();
    m_model->clear();
    s.isLoadingMore = false;
    s.isFoundOldestMessage = false;
    s.isFoundNewestMessage = false;
    s.firstMessageId.reset();
    s.lastMessageId.reset();
    // A first page still under way belongs to an older generation now and returns without clearing
    // these flags itself, so they are cleared here. Left set, they would make getUnreadMessages
    // wait for a page that no longer counts.
    m_firstPageInFlight = false;
    m_catchUpAfterFirstPage = false;
    // Nothing of the conversation left reaches the next one.
    cancelAllUploads();
    releaseAllTemporaryFolders();
    s.uploadedFiles.clear();
    s.uploadFileError.reset();
    s.uploadFileErrorName.reset();
    s.editingAttachments.clear();
    s.isEdited = false;
    m_uploadsBeforeEdit.reset();
    m_editSource.reset();
    // Comes after both the upload list and the uploads set aside by an edit are emptied. A preview
    // is kept as long as either list holds its image, so an earlier call would leave the old
    // previews lent out.
    syncPreviews();
    s.showMentionPopup = false;
    s.filteredSuggestedMentions.clear();
    s.isSuggestionsPending = false;
    setFirstPage(FirstPage::loading);
    Q_EMIT pagingChanged();
    Q_EMIT uploadsChanged();
    Q_EMIT editChanged();
    Q_EMIT mentionsChanged();
    Q_EMIT stateChanged();
}

// The answer to ask for after a wait: is the work that started at `generation` still wanted? The
// organization is compared too, because the selected one can change before a new opening raises
// the counter.
bool ChatCubitMixin::isCurrent(int generation) const {
    return generation == m_generation && AppConstants::selectedOrganizationId == m_organizationId;
}

// An event counts when it comes from the organization the conversation was opened in and that one
// is still selected. Before the first opening, or when none was selected then, m_organizationId is
// empty and the event is ignored.
bool ChatCubitMixin::isOwnEvent(const EventEntity& event) const {
    return m_organizationId && event.organizationId == *m_organizationId &&
           AppConstants::selectedOrganizationId == m_organizationId;
}

// --- Paging ------------------------------------------------------------------------------

MessagesRequestEntity ChatCubitMixin::pageRequest(MessageAnchor anchor, int before, int after,
                                                  bool includeAnchor) const {
    // `includeAnchor` is false when the anchor is a message already in the list, as in paging and
    // in catching up after the last message, and true when the anchor itself is wanted, as on a
    // first page.
    MessagesRequestEntity request;
    request.anchor = anchor;
    request.narrow = narrow();
    request.numBefore = before;
    request.numAfter = after;
    request.renderHtml = true;
    request.includeAnchor = includeAnchor;
    return request;
}

// Needed after each change to the list: paging and catchUp() use these ids as anchors for their
// requests, so a stale one would ask from the wrong place. The list runs from the oldest message
// to the newest, and an empty list has no bounds.
void ChatCubitMixin::updateBounds() {
    ConversationState& s = common();
    if (s.messages.isEmpty()) {
        s.firstMessageId.reset();
        s.lastMessageId.reset();
    } else {
        s.firstMessageId = s.messages.constFirst().id;
        s.lastMessageId = s.messages.constLast().id;
    }
}

void ChatCubitMixin::setPaging(std::optional<bool> loadingMore, std::optional<bool> foundOldest,
                               std::optional<bool> foundNewest) {
    // An empty argument leaves its flag as it is. Thus setPaging(false, {}, {}) ends a load
    // without claiming anything about either end of the conversation. The signals go out even when
    // no value differs.
    ConversationState& s = common();
    if (loadingMore) s.isLoadingMore = *loadingMore;
    if (foundOldest) s.isFoundOldestMessage = *foundOldest;
    if (foundNewest) s.isFoundNewestMessage = *foundNewest;
    Q_EMIT pagingChanged();
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<QList<MessageEntity>>> ChatCubitMixin::loadFirstPage(
    std::optional<qint64> firstMessageId, bool opening) {
    // The object may be destroyed while the request runs, so after the wait members are reached
    // through this pointer, and only once it has been tested.
    const QPointer<ChatCubitMixin> self(this);
    // A first page replaces the list: pages of the list it replaces are dropped.
    const int generation = ++m_generation;
    // The anchor and the kind of request are kept beside the page state, so they stay known after
    // this call has ended.
    m_firstPageAnchor = firstMessageId;
    m_firstPageOpening = opening;
    setUnreadStart(std::nullopt);
    // Without its channel a conversation has nothing to load.
    if (!narrow()) {
        setFirstPage(FirstPage::failed);
        co_return std::nullopt;
    }
    // A copy of the shared pointer keeps the use case alive for as long as the request needs it,
    // even if this object goes away meanwhile. The other coroutines here do the same.
    const auto getMessages = m_common.getMessages;
    // Opened without knowing where the unread messages begin (a chat list that has not loaded
    // them all, say): the server knows.
    const bool atFirstUnread = opening && !firstMessageId;
    // Three cases. With a message id, the page reaches pageSize messages to both sides of it. When
    // opening without an id, it does the same around the first unread message. Otherwise it takes
    // the newest message and pageSize before it, with nothing asked for after.
    MessagesRequestEntity request =
        firstMessageId
            ? pageRequest(MessageAnchor::customId(*firstMessageId), pageSize, pageSize, true)
        : atFirstUnread ? pageRequest(MessageAnchor::firstUnread(), pageSize, pageSize, true)
                        : pageRequest(MessageAnchor::newest(), pageSize, 0, true);
    // This page holds what came before the queue active now, if any; a queue that becomes
    // active later may begin after the page was taken.
    m_firstPageInFlight = true;
    m_catchUpAfterFirstPage = false;
    // followConnection compares a queue reported later with this id. The same queue needs no
    // catching up, since the page was asked for while that queue was already collecting events.
    // With no active connection the id stays empty.
    m_firstPageQueue.reset();
    if (m_organizationId && m_common.multiPollingService) {
        const auto connection = m_common.multiPollingService->connection(*m_organizationId);
        if (connection && connection->isActive()) m_firstPageQueue = connection->queueId();
    }
    MessagesResponseEntity page;
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        page = co_await fetching;
    } catch (...) {
        // Only the current load may report failure. If a newer first page has started, its result
        // decides what is shown, so the flag and the page state are left to it; the error still
        // reaches this call's own caller.
        if (self && self->isCurrent(generation)) {
            self->m_firstPageInFlight = false;
            self->setFirstPage(FirstPage::failed);
        }
        throw;
    }
    if (!self || !self->isCurrent(generation)) co_return std::nullopt;
    self->m_firstPageInFlight = false;
    self->setFirstPage(FirstPage::loaded);
    // The old list is emptied only once the new page is here, so reloading within one conversation
    // does not blank it while waiting, and a failed request leaves the loaded messages in place.
    self->m_model->clear();
    self->m_model->merge(page.messages, true);
    self->updateBounds();
    // Also clears isLoadingMore for a paging load that this page overtook. That load sees an older
    // generation when it ends and leaves the flag alone, so without this line paging in both
    // directions would stay blocked.
    self->setPaging(false, conversation_terms::foundOldest(page),
                    conversation_terms::foundNewest(page));
    // Where the server anchored: the oldest unread message, unless nothing was unread and it
    // took the newest.
    if (atFirstUnread && page.anchor) {
        const MessageEntity* start = self->m_model->find(*page.anchor);
        // The mark for where unread messages begin is not put on the user's own message, nor on
        // one that is already read, which is what the anchor can be when nothing was unread.
        const bool own = start && self->common().myUserId == start->senderId;
        if (start && start->isUnread() && !own) self->setUnreadStart(start->id);
    }
    // Someone asked to catch up while this page was loading. It can run now and no earlier,
    // because catchUp() returns at once unless the first page is loaded and the newest message is
    // known to be in the list. The flag is cleared before the start, so one request leads to one
    // run.
    if (std::exchange(self->m_catchUpAfterFirstPage, false))
        fireAndForget(self->catchUp(), "ChatCubitMixin::catchUp");
    co_return page.messages;
}

// Loads the messages before the oldest loaded one. isLoadingMore is shared with
// loadMoreNextMessages, so a single load runs at a time in either direction, and a scroll that
// asks repeatedly starts nothing more.
QCoro::Task<> ChatCubitMixin::loadMorePrevMessages() {
    ConversationState& s = common();
    if (s.isFoundOldestMessage || s.isLoadingMore || !narrow()) co_return;
    // If the list has messages but no bound was recorded, the bounds are worked out from it. An
    // empty list still has none after that, and there is nothing to page from.
    if (!s.firstMessageId && !s.messages.isEmpty()) updateBounds();
    if (!s.firstMessageId) co_return;
    const QPointer<ChatCubitMixin> self(this);
    const int generation = m_generation;
    const auto getMessages = m_common.getMessages;
    setPaging(true, {}, {});
    try {
        // The anchor message is already loaded and therefore left out. With 500 as the oldest
        // loaded id, this asks for up to pageSize messages before 500, but not for 500 itself.
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(
            pageRequest(MessageAnchor::customId(*s.firstMessageId), pageSize, 0, false));
        const MessagesResponseEntity page = co_await fetching;
        if (self && self->isCurrent(generation)) {
            // The page's copies are the fresher ones.
            self->m_model->merge(page.messages, true);
            self->updateBounds();
            self->setPaging(false, conversation_terms::foundOldest(page), {});
        }
    } catch (...) {
        inspectError(std::current_exception(), "ChatCubitMixin::loadMorePrevMessages");
    }
    // Reached with the flag still set when the request failed; after a success it is already
    // cleared. A newer generation is left alone, because the flag may by then belong to a load of
    // its own.
    if (self && self->isCurrent(generation) && self->common().isLoadingMore)
        self->setPaging(false, {}, {});
}

// The counterpart for messages after the newest loaded one. Finding the newest message has a
// second effect: from then on onMessageEvents adds arriving messages to the list, while before
// that it leaves them for paging to bring.
QCoro::Task<> ChatCubitMixin::loadMoreNextMessages() {
    ConversationState& s = common();
    if (s.isFoundNewestMessage || s.isLoadingMore || !narrow()) co_return;
    if (!s.lastMessageId && !s.messages.isEmpty()) updateBounds();
    if (!s.lastMessageId) co_return;
    const QPointer<ChatCubitMixin> self(this);
    const int generation = m_generation;
    const auto getMessages = m_common.getMessages;
    setPaging(true, {}, {});
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(
            pageRequest(MessageAnchor::customId(*s.lastMessageId), 0, pageSize, false));
        const MessagesResponseEntity page = co_await fetching;
        if (self && self->isCurrent(generation)) {
            // Loaded copies are kept current by events.
            self->m_model->merge(page.messages, false);
            self->updateBounds();
            self->setPaging(false, {}, conversation_terms::foundNewest(page));
        }
    } catch (...) {
        inspectError(std::current_exception(), "ChatCubitMixin::loadMoreNextMessages");
    }
    if (self && self->isCurrent(generation) && self->common().isLoadingMore)
        self->setPaging(false, {}, {});
}

void ChatCubitMixin::requestPrevMessages() {
    fireAndForget(loadMorePrevMessages(), "ChatCubitMixin::loadMorePrevMessages");
}

void ChatCubitMixin::requestNextMessages() {
    fireAndForget(loadMoreNextMessages(), "ChatCubitMixin::loadMoreNextMessages");
}

// Fetches what may have been missed while no events arrived. An active connection delivers
// messages by itself, so nothing is asked then. During a first page the wish is only noted, and
// loadFirstPage carries it out once the list is filled.
QCoro::Task<> ChatCubitMixin::getUnreadMessages() {
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    if (organization && m_common.multiPollingService) {
        const auto connection = m_common.multiPollingService->connection(*organization);
        if (connection && connection->isActive()) co_return;
    }
    if (m_firstPageInFlight) {
        m_catchUpAfterFirstPage = true;
        co_return;
    }
    co_await catchUp();
}

QCoro::Task<> ChatCubitMixin::catchUp() {
    // While the newest messages are not loaded, paging forward brings what was missed.
    const ConversationState& s = common();
    if (!narrow() || m_firstPage != FirstPage::loaded || !s.isFoundNewestMessage) co_return;
    // One run at a time. A call made meanwhile returns at once, and the running one goes round
    // again at its end, so what arrived after its request was sent is still asked for. Several
    // such calls lead to one more round, not one each.
    if (m_catchingUp) {
        m_catchUpAgain = true;
        co_return;
    }
    const QPointer<ChatCubitMixin> self(this);
    const int generation = m_generation;
    const auto getMessages = m_common.getMessages;
    // With messages loaded, ask for up to catchUpSize after the last one. An empty list has no
    // message to start from, so the newest ones are requested instead.
    const bool anchored = s.lastMessageId.has_value();
    MessagesRequestEntity request =
        anchored ? pageRequest(MessageAnchor::customId(*s.lastMessageId), 0, catchUpSize, false)
                 : pageRequest(MessageAnchor::newest(), catchUpSize, 0, true);
    m_catchingUp = true;
    try {
        QCoro::Task<MessagesResponseEntity> fetching = getMessages->call(std::move(request));
        const MessagesResponseEntity page = co_await fetching;
        if (self && self->isCurrent(generation)) {
            // Loaded copies are kept current by events.
            self->m_model->merge(page.messages, false);
            self->updateBounds();
            // More may have been missed than one request brings. If the page does not reach the
            // newest message, the flag turns false: arriving messages are no longer added behind
            // the gap, and paging forward fills it. Without an anchor the request started from the
            // newest end, so the flag stays true.
            if (anchored) self->setPaging({}, {}, conversation_terms::foundNewest(page));
            Q_EMIT self->stateChanged();
        }
    } catch (...) {
        // The next resume or new queue tries again.
        inspectError(std::current_exception(), "ChatCubitMixin::catchUp");
    }
    if (!self) co_return;
    // Cleared whatever the generation, because beginOpening does not reset it. Tied to the
    // generation, it would stay set after a change of conversation and block every later catch-up.
    // The further round checks its conditions anew against the conversation open by then.
    self->m_catchingUp = false;
    if (std::exchange(self->m_catchUpAgain, false)) co_await self->catchUp();
}

void ChatCubitMixin::onApplicationState(Qt::ApplicationState state) {
    // Only the step from another state to active counts as a resume; being told "active" twice in
    // a row asks for nothing.
    const bool resumed =
        state == Qt::ApplicationActive && m_applicationState != Qt::ApplicationActive;
    m_applicationState = state;
    if (resumed) requestUnreadMessages();
}

void ChatCubitMixin::requestUnreadMessages() {
    fireAndForget(getUnreadMessages(), "ChatCubitMixin::getUnreadMessages");
}

// Acts only after a failed first page and while the conversation's organization is still selected.
// Setting the state to loading also guards against repetition: a second call before the answer no
// longer finds `failed` and returns.
void ChatCubitMixin::retry() {
    if (m_firstPage != FirstPage::failed || !m_organizationId ||
        AppConstants::selectedOrganizationId != m_organizationId)
        return;
    // The first page decides between the list and the failure again.
    setFirstPage(FirstPage::loading);
    fireAndForget(reload(), "ChatCubitMixin::reload");
}

void ChatCubitMixin::followConnection(const ConnectionEntity& status) {
    if (status.status == ConnectionStatus::inactive) {
        m_organizationsDown.insert(status.organizationId);
        return;
    }
    if (status.status != ConnectionStatus::active) return;
    // Taken out before the check for this conversation's organization, so that the record stays
    // right for the other organizations too. The result tells whether this report ends a period
    // without connection.
    const bool wasDown = m_organizationsDown.remove(status.organizationId);
    if (!m_organizationId || status.organizationId != *m_organizationId) return;
    // A failed first page is tried again only when the connection was down before. Repeated
    // reports of an active connection therefore do not repeat a request that failed for some other
    // reason. There is no list to catch up in this state, so the method ends here either way.
    if (m_firstPage == FirstPage::failed) {
        if (wasDown) retry();
        return;
    }
    if (!status.newQueue || AppConstants::selectedOrganizationId != m_organizationId ||
        status.queueId == m_firstPageQueue)
        return;
    // The queue's events begin now: what reached the server since the first page was taken
    // reaches the conversation only by asking. A first page asked for later holds it itself.
    if (m_firstPageInFlight) {
        m_catchUpAfterFirstPage = true;
        return;
    }
    fireAndForget(catchUp(), "ChatCubitMixin::catchUp");
}

void ChatCubitMixin::setIsMessagePending(bool pending) {
    if (common().isMessagePending == pending) return;
    common().isMessagePending = pending;
    Q_EMIT messagePendingChanged();
    Q_EMIT stateChanged();
}

void ChatCubitMixin::clearUploadFileError() {
    ConversationState& s = common();
    if (!s.uploadFileError && !s.uploadFileErrorName) return;
    s.uploadFileError.reset();
    s.uploadFileErrorName.reset();
    notifyUploads();
}

// The previews are brought up to date before the signals, because uploadsForView() reads their
// addresses from m_previews when a view reacts to uploadsChanged.
void ChatCubitMixin::notifyUploads() {
    syncPreviews();
    Q_EMIT uploadsChanged();
    Q_EMIT stateChanged();
}

void ChatCubitMixin::notifyEdit() {
    Q_EMIT editChanged();
    Q_EMIT stateChanged();
}

QVariantList ChatCubitMixin::filteredSuggestedMentionsList() const {
    QVariantList users;
    users.reserve(common().filteredSuggestedMentions.size());
    // Ids go to QML as doubles, the number type of JavaScript, which holds whole numbers exactly
    // up to 2^53. A user without an avatar gets an empty string, so the key is present in each
    // entry.
    for (const UserEntity& user : common().filteredSuggestedMentions)
        users.append(QVariantMap{{QStringLiteral("userId"), double(user.userId)},
                                 {QStringLiteral("fullName"), user.fullName},
                                 {QStringLiteral("avatarUrl"), user.avatarUrl.value_or(QString())},
                                 {QStringLiteral("email"), user.email}});
    return users;
}

void ChatCubitMixin::notifyMentions() {
    Q_EMIT mentionsChanged();
    Q_EMIT stateChanged();
}

// --- Events ------------------------------------------------------------------------------

void ChatCubitMixin::onMessageEvents(const MessageEventEntity& event) {
    if (!isOwnEvent(event) || !belongsHere(event.message)) return;
    // Without the newest messages loaded the gap before this one stays for paging to fill.
    if (!common().isFoundNewestMessage) return;
    // The event carries the flags beside the message, so they are put on a copy before it enters
    // the list. Without this the message could show the wrong read or starred state.
    MessageEntity message = event.message;
    message.flags = event.flags;
    if (!m_model->insert(message)) return;
    updateBounds();
    Q_EMIT stateChanged();
}

void ChatCubitMixin::onUpdateMessageEvents(const UpdateMessageEventEntity& event) {
    if (!isOwnEvent(event)) return;
    bool changed = false;
    if (event.renderedContent) {
        // New content concerns the one message named by messageId, while a move below can concern
        // many, listed in messageIds. One event can carry both.
        changed |= m_model->change(event.messageId,
                                   [&](MessageEntity& message) {
                                       message.content = *event.renderedContent;
                                       return true;
                                   },
                                   {ConversationMessagesModel::ContentRole});
    }
    if (event.isMove()) {
        for (qint64 id : event.messageIds) {
            // `|=` on a bool does not short-circuit, so each id is changed even after an earlier
            // one has already reported success. A subject or stream missing from the event leaves
            // the message's own value alone.
            changed |= m_model->change(
                id,
                [&](MessageEntity& message) {
                    if (event.subject) message.subject = *event.subject;
                    if (event.newStreamId) message.streamId = *event.newStreamId;
                    return true;
                },
                {ConversationMessagesModel::SubjectRole, ConversationMessagesModel::StreamIdRole});
        }
        // Called once the messages carry their new subject and stream, so the derived class can
        // judge by those whether they still belong. The bounds are taken afterwards, so that they
        // hold even if it changes the list.
        onMessagesMoved(event);
        updateBounds();
        changed = true;
    }
    if (changed) Q_EMIT stateChanged();
}

void ChatCubitMixin::onDeleteMessageEvents(const DeleteMessageEventEntity& event) {
    if (!isOwnEvent(event) || !m_model->remove(event.messageId)) return;
    updateBounds();
    Q_EMIT stateChanged();
}

void ChatCubitMixin::onReactionEvents(const ReactionEventEntity& event) {
    if (!isOwnEvent(event)) return;
    const bool changed = m_model->change(
        event.messageId,
        [&](MessageEntity& message) {
            if (event.op == ReactionOp::add) {
                message.reactions.append(ReactionEntity{event.emojiName, event.emojiCode,
                                                        event.reactionType, event.userId});
                return true;
            }
            // A reaction is found by user and emoji name; its code and type are not compared. When
            // nothing matches, the lambda returns false, and the state signal is not sent for an
            // event that changed nothing.
            return message.reactions.removeIf([&](const ReactionEntity& reaction) {
                return reaction.userId == event.userId && reaction.name == event.emojiName;
            }) > 0;
        },
        {ConversationMessagesModel::ReactionsRole});
    if (changed) Q_EMIT stateChanged();
}

void ChatCubitMixin::onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event) {
    if (!isOwnEvent(event)) return;
    // Whatever is not the read flag is handled as starred here, both for the string written into
    // the message and for the roles that views are told to refresh.
    const QString flag =
        event.flag == MessageFlag::read ? QStringLiteral("read") : QStringLiteral("starred");
    const QList<int> roles = event.flag == MessageFlag::read
                                 ? QList<int>{ConversationMessagesModel::FlagsRole,
                                              ConversationMessagesModel::IsUnreadRole}
                                 : QList<int>{ConversationMessagesModel::FlagsRole,
                                              ConversationMessagesModel::IsStarredRole};
    bool changed = false;
    for (qint64 id : event.messages) {
        changed |= m_model->change(
            id,
            [&](MessageEntity& message) {
                // A message without flags is treated as having none set. Setting a flag that is
                // there, or clearing one that is not, reports no change. That is the normal case
                // for the server's echo of a message that scheduleMarkAsReadCommon has already
                // marked locally.
                QStringList flags = message.flags.value_or(QStringList());
                const bool has = flags.contains(flag);
                if (event.op == UpdateMessageFlagsOp::add) {
                    if (has) return false;
                    flags.append(flag);
                } else {
                    if (!has) return false;
                    flags.removeAll(flag);
                }
                message.flags = flags;
                return true;
            },
            roles);
    }
    if (changed) Q_EMIT stateChanged();
}

// --- Read marks --------------------------------------------------------------------------

void ChatCubitMixin::scheduleMarkAsReadCommon(double messageId) {
    // Marks the message as read in the list right away and only queues the request. The id arrives
    // as a double because it comes from a view.
    const qint64 id = qint64(messageId);
    ConversationState& s = common();
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    if (m_pendingReadOrganizationId != organization && !s.pendingReadIds.isEmpty()) {
        // Ids of one server mean nothing to another.
        qCInfo(lcConversation) << "dropping" << s.pendingReadIds.size()
                               << "read marks of another organization";
        s.pendingReadIds = OrderedIdSet();
    }
    m_pendingReadOrganizationId = organization;
    s.pendingReadIds.insert(id);
    const bool changed = m_model->change(
        id,
        [](MessageEntity& message) {
            QStringList flags = message.flags.value_or(QStringList());
            if (flags.contains(QStringLiteral("read"))) return false;
            flags.append(QStringLiteral("read"));
            message.flags = flags;
            return true;
        },
        {ConversationMessagesModel::FlagsRole, ConversationMessagesModel::IsUnreadRole});
    if (changed) Q_EMIT stateChanged();
    // A new mark resets the failure count and starts the timer afresh with the short delay. Marks
    // that follow each other faster than that delay keep pushing the request back and travel
    // together, along with ids waiting from a failed attempt.
    m_markAsReadFailures = 0;
    m_markAsReadTimer.start(markAsReadDelayMs);
}

QCoro::Task<> ChatCubitMixin::sendMarkAsReadCommon() {
    ConversationState& s = common();
    if (s.pendingReadIds.isEmpty()) co_return;
    // The organization was switched after the marks were made. The ids would name other messages
    // on the server selected now, so they are dropped rather than sent.
    if (AppConstants::selectedOrganizationId != m_pendingReadOrganizationId) {
        s.pendingReadIds = OrderedIdSet();
        co_return;
    }
    const QPointer<ChatCubitMixin> self(this);
    const auto updateFlags = m_common.updateMessagesFlags;
    // The batch is taken out before the request starts. Marks made while it runs collect in the
    // emptied set and form the next batch, instead of being lost when this one succeeds.
    const QList<qint64> ids = s.pendingReadIds.values();
    s.pendingReadIds = OrderedIdSet();
    UpdateMessagesFlagsRequestEntity request;
    request.messages = ids;
    request.op = UpdateMessageFlagsOp::add;
    request.flag = MessageFlag::read;
    try {
        QCoro::Task<> marking = updateFlags->call(std::move(request));
        co_await marking;
        if (self) self->m_markAsReadFailures = 0;
    } catch (...) {
        if (!self) co_return;
        // Back in the batch, ahead of marks made meanwhile; tried again after a while.
        OrderedIdSet again = OrderedIdSet::fromRange(ids);
        for (qint64 id : self->common().pendingReadIds) again.insert(id);
        self->common().pendingReadIds = std::move(again);
        ++self->m_markAsReadFailures;
        // The shift doubles the delay per failure: twice markAsReadDelayMs after the first, four
        // times after the second, and 64 times from the sixth on, with kMaxMarkAsReadRetryMs as
        // the upper limit. Limiting the exponent to 6 keeps the shift from growing without bound.
        const int delay = std::min(kMaxMarkAsReadRetryMs,
                                   markAsReadDelayMs << std::min(self->m_markAsReadFailures, 6));
        qCInfo(lcConversation) << "read marks failed; retrying in" << delay << "ms";
        // A timer already running was started by a mark made during the request. It is sooner than
        // the retry, and its batch now includes the failed ids, so it is left as it is.
        if (!self->m_markAsReadTimer.isActive()) self->m_markAsReadTimer.start(delay);
    }
}

// --- Uploads -----------------------------------------------------------------------------

QString ChatCubitMixin::enqueueUpload(const PickedFile& file, UploadFileType type) {
    // The local id ties everything about one upload together: its list entry, its cancel token,
    // its temporary folder and its preview.
    QString localId = QStringLiteral("upload_%1_%2")
                          .arg(QDateTime::currentMSecsSinceEpoch() * 1000)
                          .arg(file.name);
    // Two files of one name picked within the same moment still get their own ids.
    const auto taken = [this](const QString& id) {
        return std::any_of(
            common().uploadedFiles.cbegin(), common().uploadedFiles.cend(),
            [&id](const ConversationUpload& u) { return uploadFileOf(u).localId == id; });
    };
    // The suffix replaces the previous one instead of adding to it. If "upload_5000_a.txt" is
    // taken, "upload_5000_a.txt#2" is tried next, then "upload_5000_a.txt#3", not "#2#3".
    for (int n = 2; taken(localId); ++n)
        localId = localId.section(QLatin1Char('#'), 0, 0) + QStringLiteral("#%1").arg(n);
    UploadingFileEntity entry;
    entry.localId = localId;
    entry.filename = file.name;
    entry.bytes = file.bytes.value_or(QByteArray());
    entry.size = file.bytes ? file.bytes->size() : file.size;
    entry.type = type;
    if (file.path && !file.path->isEmpty()) entry.path = file.path;
    entry.sentBytes = 0;
    // An unknown size leaves the total empty, which uploadsForView reports as -1; the total can
    // still come in with the first progress report.
    if (entry.size > 0) entry.totalBytes = entry.size;
    // From here on this object is responsible for the folder, and it is deleted through the local
    // id when the upload ends or is dropped.
    if (file.temporaryFolder) m_temporaryFolders.insert(localId, *file.temporaryFolder);
    common().uploadedFiles.append(entry);
    notifyUploads();
    return localId;
}

// Swaps the entry with this id for a newer form of it, such as fresh progress or the finished
// upload, and keeps its place in the list. If the id is in neither list, the upload was removed
// meanwhile and nothing happens.
void ChatCubitMixin::replaceUpload(const QString& localId, const ConversationUpload& upload) {
    for (ConversationUpload& entry : common().uploadedFiles) {
        if (uploadFileOf(entry).localId != localId) continue;
        entry = upload;
        notifyUploads();
        return;
    }
    // An upload of the new message that goes on while a message is edited.
    if (!m_uploadsBeforeEdit) return;
    // No signal here: the uploads set aside are not on view until endEdit() brings them back and
    // notifies.
    for (ConversationUpload& entry : *m_uploadsBeforeEdit)
        if (uploadFileOf(entry).localId == localId) entry = upload;
}

void ChatCubitMixin::cancelAllUploads() {
    // The map is emptied before the tokens are cancelled. An upload that ends because of this no
    // longer finds its token there, so it takes itself for abandoned and does not write its result
    // or error into the state.
    const auto tokens = std::exchange(m_uploadCancelTokens, {});
    for (const auto& token : tokens) token->cancel();
}

// take() removes the record together with reading it, so the several places that may end the same
// upload can all call this; after the first call the rest find an empty name.
void ChatCubitMixin::releaseTemporaryFolder(const QString& localId) {
    const QString folder = m_temporaryFolders.take(localId);
    if (!folder.isEmpty()) removeTemporaryFolder(folder);
}

// Matches the lent previews to the uploads in two passes: the first collects the images that hold
// bytes and lends those not lent yet, the second withdraws the rest. An image already lent keeps
// its address, so a progress report does not make a view load it again.
void ChatCubitMixin::syncPreviews() {
    QSet<QString> held;
    const auto lend = [this, &held](const ConversationUpload& upload) {
        const UploadFileEntity& file = uploadFileOf(upload);
        if (file.type != UploadFileType::image || file.bytes.isEmpty()) return;
        held.insert(file.localId);
        if (!m_previews.contains(file.localId))
            m_previews.insert(file.localId, PreviewBytes::lend(file.bytes));
    };
    for (const ConversationUpload& upload : std::as_const(common().uploadedFiles)) lend(upload);
    // The new message's uploads wait aside while a message is edited; they keep theirs.
    if (m_uploadsBeforeEdit)
        for (const ConversationUpload& upload : std::as_const(*m_uploadsBeforeEdit)) lend(upload);
    for (auto it = m_previews.begin(); it != m_previews.end();) {
        if (held.contains(it.key())) {
            ++it;
            continue;
        }
        PreviewBytes::withdraw(it.value());
        it = m_previews.erase(it);
    }
}

void ChatCubitMixin::releaseAllTemporaryFolders() {
    const auto folders = std::exchange(m_temporaryFolders, {});
    for (const QString& folder : folders) removeTemporaryFolder(folder);
}

QCoro::Task<> ChatCubitMixin::uploadFilesCommon() {
    const QPointer<ChatCubitMixin> self(this);
    const auto picker = m_common.filePicker;
    if (!picker) co_return;
    auto picking = picker->pickNonImageFiles();
    std::optional<QList<PickedFile>> chosen = co_await picking;
    // An empty optional or an empty list both mean there is nothing to upload. The picker can stay
    // open for long, so the object is tested again before its members are used.
    if (!self || !chosen || chosen->isEmpty()) co_return;
    auto uploading = self->uploadFilesCommon(std::move(*chosen));
    co_await uploading;
}

QCoro::Task<> ChatCubitMixin::uploadFilesCommon(QList<PickedFile> droppedFiles) {
    std::vector<QCoro::Task<>> uploads;
    for (const PickedFile& file : std::as_const(droppedFiles)) {
        // Records with an image's file name are not taken here; those belong to
        // uploadImagesCommon. No upload will ever own the folder of a skipped record, so it is
        // deleted on the spot.
        if (hasImageExtension(file.name) || !hasContent(file)) {
            if (file.temporaryFolder) removeTemporaryFolder(*file.temporaryFolder);
            continue;
        }
        const QString localId = enqueueUpload(file, UploadFileType::file);
        // A QCoro task begins running when it is called, so the uploads all get under way in this
        // loop and run side by side. The loop below only waits for them.
        uploads.push_back(uploadSingleFileCommon(localId, file, UploadFileType::file));
    }
    std::exception_ptr first;
    // Each upload is awaited even after one has failed, so a refused file does not cut the others
    // short. The first error is kept and passed on at the end; later ones are not passed on.
    for (auto& upload : uploads) {
        try {
            co_await upload;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

QCoro::Task<> ChatCubitMixin::uploadImagesCommon() {
    const QPointer<ChatCubitMixin> self(this);
    const auto picker = m_common.filePicker;
    if (!picker) co_return;
    auto picking = picker->pickImages();
    QList<PickedImage> chosen = co_await picking;
    if (!self || chosen.isEmpty()) co_return;
    auto uploading = self->uploadImagesCommon(std::move(chosen));
    co_await uploading;
}

QCoro::Task<> ChatCubitMixin::uploadImagesCommon(QList<PickedImage> droppedImages) {
    QList<PickedFile> images;
    for (const PickedImage& image : std::as_const(droppedImages)) images.append(recordOf(image));
    auto uploading = uploadImagesCommon(std::move(images));
    co_await uploading;
}

QCoro::Task<> ChatCubitMixin::uploadImagesCommon(QList<PickedFile> droppedPlatformImages) {
    std::vector<QCoro::Task<>> uploads;
    // Unlike for other files, no error leaves this method: the caller cannot tell from the task
    // whether an image failed.
    for (const PickedFile& image : std::as_const(droppedPlatformImages)) {
        if (!hasContent(image)) {
            if (image.temporaryFolder) removeTemporaryFolder(*image.temporaryFolder);
            continue;
        }
        const QString localId = enqueueUpload(image, UploadFileType::image);
        uploads.push_back(uploadSingleFileCommon(localId, image, UploadFileType::image));
    }
    for (auto& upload : uploads) {
        try {
            co_await upload;
        } catch (...) {
            // Shown through uploadFileError.
        }
    }
}

void ChatCubitMixin::pickAndUploadFiles() {
    fireAndForget(uploadFilesCommon(), "ChatCubitMixin::pickAndUploadFiles");
}

void ChatCubitMixin::pickAndUploadImages() {
    fireAndForget(uploadImagesCommon(), "ChatCubitMixin::pickAndUploadImages");
}

QCoro::Task<> ChatCubitMixin::uploadDroppedFiles(QList<PickedFile> dropped) {
    QList<PickedFile> files;
    // Images by their path when they have one, else by their bytes; a picture held only in
    // memory keeps the name the drop gave it.
    QList<PickedFile> images;
    // Divides the drop by file name into images and other files. A record with neither a path nor
    // bytes is left out of both.
    for (const PickedFile& record : std::as_const(dropped)) {
        if (!hasImageExtension(record.name)) {
            if (hasContent(record)) files.append(record);
            continue;
        }
        if (record.path && !record.path->isEmpty()) {
            PickedImage image;
            image.path = *record.path;
            images.append(recordOf(image));
        } else if (record.bytes) {
            PickedFile image = record;
            image.path.reset();
            images.append(image);
        }
    }
    // Both start at once, the files' entries first; a refused file still lets the images go.
    std::optional<QCoro::Task<>> filesUpload;
    // The task starts as it is created, and the optional lets it be awaited later only if there
    // was something to start. The list entries are added before the first wait, which is what puts
    // the files ahead of the images.
    if (!files.isEmpty()) filesUpload.emplace(uploadFilesCommon(std::move(files)));
    std::optional<QCoro::Task<>> imagesUpload;
    if (!images.isEmpty()) imagesUpload.emplace(uploadImagesCommon(std::move(images)));
    std::exception_ptr failure;
    if (filesUpload) {
        try {
            co_await *filesUpload;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The images are awaited before the files' error is passed on; rethrowing earlier would end
    // this coroutine while they are still uploading.
    if (imagesUpload) co_await *imagesUpload;
    if (failure) std::rethrow_exception(failure);
}

void ChatCubitMixin::uploadDropped(const QList<QUrl>& urls) {
    fireAndForget(uploadDroppedFiles(toPlatformFiles(urls)), "ChatCubitMixin::uploadDropped");
}

void ChatCubitMixin::uploadDroppedData(const QVariantMap& formats) {
    QMimeData drop;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        if (isDropFormatRead(it.key())) drop.setData(it.key(), it.value().toByteArray());
    const QList<PickedFile> records = toPlatformFiles(drop);
    // An empty result counts as not taken, although all_of alone would be true for it. With three
    // records of which one has no content, the message is shown and the other two are still
    // uploaded.
    const bool allTaken =
        !records.isEmpty() && std::all_of(records.cbegin(), records.cend(), hasContent);
    if (!allTaken) ViewHelpers::instance()->showErrorText(t().input().dropNotTaken());
    if (records.isEmpty()) return;
    fireAndForget(uploadDroppedFiles(records), "ChatCubitMixin::uploadDroppedData");
}

bool ChatCubitMixin::readsDropFormat(const QString& mimeType) const {
    return isDropFormatRead(mimeType);
}

// Sends files and images down their separate paths without waiting for either. The two run as
// independent tasks, so an error in one does not reach the other.
void ChatCubitMixin::uploadEach(const QList<PickedFile>& files) {
    QList<PickedFile> others;
    QList<PickedFile> images;
    for (const PickedFile& file : files) (hasImageExtension(file.name) ? images : others) << file;
    if (!others.isEmpty())
        fireAndForget(uploadFilesCommon(std::move(others)), "ChatCubitMixin::uploadFilesCommon");
    if (!images.isEmpty())
        fireAndForget(uploadImagesCommon(std::move(images)), "ChatCubitMixin::uploadImagesCommon");
}

QCoro::Task<> ChatCubitMixin::uploadSingleFileCommon(QString localId, PickedFile file,
                                                     UploadFileType type) {
    // The id and the file are parameters by value because the coroutine goes on after its caller's
    // loop variables are gone.
    const QPointer<ChatCubitMixin> self(this);
    const auto uploadFile = m_common.uploadFile;
    // The token does double duty: it cancels the request, and its presence in the map shows that
    // this upload is still wanted. Comparing the pointer, not just the id, tells it apart from
    // another upload that might be registered under the same id.
    auto token = std::make_shared<CancelToken>();
    m_uploadCancelTokens.insert(localId, token);
    const auto onProgress = [self, localId, token](qint64 sent, qint64 total) {
        // Progress can still be reported after the upload was cancelled or the object destroyed;
        // such a report is dropped.
        if (!self || self->m_uploadCancelTokens.value(localId) != token) return;
        for (const ConversationUpload& entry : self->common().uploadedFiles) {
            const auto* uploading = std::get_if<UploadingFileEntity>(&entry);
            if (!uploading || uploading->localId != localId) continue;
            self->replaceUpload(localId, uploading->copyWith(sent, total));
            return;
        }
    };
    // Whatever the end, a pasted file's folder is not needed after it.
    const auto release = [self, localId] {
        if (self) self->releaseTemporaryFolder(localId);
    };
    try {
        UploadFileRequestEntity request;
        request.file = file;
        QCoro::Task<UploadFileResponseEntity> uploading =
            uploadFile->call(std::move(request), token, onProgress);
        const UploadFileResponseEntity answer = co_await uploading;
        if (!self) co_return;
        // False when the upload was cancelled while the answer was on its way. The result is then
        // not put into the list, and only the folder is released.
        if (self->m_uploadCancelTokens.value(localId) == token) {
            self->m_uploadCancelTokens.remove(localId);
            // A pasted file's copy goes with its folder: the entry keeps no path to it.
            const QString path = self->m_temporaryFolders.contains(localId)
                                     ? QString()
                                     : file.path.value_or(QString());
            self->replaceUpload(localId, answer.toUploadedFileEntity(
                                             file.bytes.value_or(QByteArray()), localId, path,
                                             file.bytes ? file.bytes->size() : file.size, type));
        }
        release();
    } catch (const HttpError& error) {
        if (!self) throw;
        // Noted before the token is removed, because it decides below whether the error is shown.
        // The token has to be gone before removeUploadedFileCommon runs, which otherwise takes the
        // upload for still running and keeps its folder.
        const bool own = self->m_uploadCancelTokens.value(localId) == token;
        if (own) self->m_uploadCancelTokens.remove(localId);
        self->removeUploadedFileCommon(localId);
        release();
        // A cancelled request is a wanted end, so the task finishes normally and nobody is told of
        // an error.
        if (error.kind() == HttpError::Kind::cancel) co_return;
        if (own) {
            // The server's error body says what went wrong in "msg".
            const std::optional<QJsonObject> body = error.jsonObjectBody();
            // Three sources in order: the server's own "msg", then the status code, then the
            // client's message. A 413 answer without "msg" shows "413"; with no status at all, the
            // client's message is what remains.
            QString message = body ? body->value(QStringLiteral("msg")).toString() : QString();
            if (message.isEmpty())
                message = error.status() ? QString::number(error.status()) : error.message();
            self->common().uploadFileError = message;
            self->common().uploadFileErrorName = file.name;
            self->notifyUploads();
        }
        // Passed on for the caller to decide: the file path collects it and rethrows it later, the
        // image path drops it because uploadFileError already shows it.
        throw;
    } catch (...) {
        // Errors other than the HTTP client's end here: the entry is removed, but uploadFileError
        // is not set and the caller sees a normal end.
        if (self) {
            self->m_uploadCancelTokens.remove(localId);
            self->removeUploadedFileCommon(localId);
            release();
        }
        inspectError(std::current_exception(), "ChatCubitMixin::uploadSingleFileCommon");
    }
}

void ChatCubitMixin::cancelUploadCommon(const QString& localId) {
    // Taking the token out of the map is what makes the running upload ignore its own outcome;
    // cancelling it then stops the request.
    if (const auto token = m_uploadCancelTokens.take(localId)) token->cancel();
    releaseTemporaryFolder(localId);
    removeUploadedFileCommon(localId);
}

void ChatCubitMixin::removeUploadedFileCommon(const QString& localId) {
    const auto same = [&localId](const ConversationUpload& u) {
        return uploadFileOf(u).localId == localId;
    };
    // The entry may be on view or set aside by an edit, so both lists are searched. The signals
    // are sent only when the visible list lost something.
    const qsizetype removed = common().uploadedFiles.removeIf(same);
    if (m_uploadsBeforeEdit) m_uploadsBeforeEdit->removeIf(same);
    // A running upload still reads its file; its folder goes when it ends.
    if (!m_uploadCancelTokens.contains(localId)) releaseTemporaryFolder(localId);
    if (removed) notifyUploads();
}

bool ChatCubitMixin::isUploading() const {
    return std::any_of(
        common().uploadedFiles.cbegin(), common().uploadedFiles.cend(),
        [](const ConversationUpload& u) { return std::holds_alternative<UploadingFileEntity>(u); });
}

QVariantList ChatCubitMixin::uploadsForView() const {
    QVariantList list;
    list.reserve(common().uploadedFiles.size());
    for (const ConversationUpload& upload : common().uploadedFiles) {
        const UploadFileEntity& file = uploadFileOf(upload);
        const auto* uploading = std::get_if<UploadingFileEntity>(&upload);
        const auto* done = std::get_if<UploadedFileEntity>(&upload);
        QVariantMap entry;
        entry.insert(QStringLiteral("localId"), file.localId);
        entry.insert(QStringLiteral("filename"), file.filename);
        entry.insert(QStringLiteral("extension"), extensionOf(file.filename));
        // Sizes and byte counts are given as doubles for QML. A total of -1 means it is not known
        // or the upload has finished, and the url stays empty until then.
        entry.insert(QStringLiteral("size"), double(file.size));
        entry.insert(QStringLiteral("isImage"), file.type == UploadFileType::image);
        entry.insert(QStringLiteral("path"), file.path.value_or(QString()));
        // The image's bytes in memory, when it has them: its preview comes from those.
        entry.insert(QStringLiteral("preview"), m_previews.value(file.localId));
        entry.insert(QStringLiteral("isUploading"), uploading != nullptr);
        entry.insert(QStringLiteral("sentBytes"), uploading ? double(uploading->sentBytes) : 0.0);
        entry.insert(QStringLiteral("totalBytes"),
                     uploading && uploading->totalBytes ? double(*uploading->totalBytes) : -1.0);
        entry.insert(QStringLiteral("url"), done ? done->url : QString());
        list.append(entry);
    }
    return list;
}

QVariantList ChatCubitMixin::editingAttachmentsForView() const {
    QVariantList list;
    for (const EditingAttachment& attachment : common().editingAttachments) {
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), attachment.name);
        entry.insert(QStringLiteral("extension"), attachment.extension);
        entry.insert(QStringLiteral("url"), attachment.url);
        entry.insert(QStringLiteral("isImage"), attachment.type == UploadFileType::image);
        list.append(entry);
    }
    return list;
}

// --- Content and edits -------------------------------------------------------------------

QString ChatCubitMixin::attachmentLink(const QString& name, const QString& url) {
    // Brackets in the name are escaped so that they do not end the link's label early: "a[1].png"
    // at "/user_uploads/x" becomes "[a\[1\].png](/user_uploads/x)".
    QString escaped = name;
    escaped.replace(QLatin1Char('['), QStringLiteral("\\["))
        .replace(QLatin1Char(']'), QStringLiteral("\\]"));
    return QLatin1Char('[') + escaped + QStringLiteral("](") + url + QLatin1Char(')');
}

namespace {
// An upload link on a line of its own: an attachment of the message. Links inside the text
// stay part of the text.
bool isAttachmentLine(const QString& text, qsizetype start, qsizetype length, const QString& url) {
    // The link must fill its whole line. "[a](/user_uploads/1/a)" alone on a line counts, while
    // "see [a](/user_uploads/1/a)" does not. In both checks the edge of the text is tested first,
    // which keeps at() within range.
    if (!url.startsWith(QLatin1String("/user_uploads/"))) return false;
    const qsizetype end = start + length;
    const bool lineStart = start == 0 || text.at(start - 1) == QLatin1Char('\n');
    const bool lineEnd = end == text.size() || text.at(end) == QLatin1Char('\n');
    return lineStart && lineEnd;
}
}  // namespace

// Uses the same test as editableText(), so the two divide a message between them: what is listed
// here as an attachment is what is missing from the text there. The full match is kept so that
// editedContent() can write the link back unchanged.
QList<EditingAttachment> ChatCubitMixin::parseAttachments(const QString& text) {
    QList<EditingAttachment> found;
    auto matches = EditingAttachment::linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (isAttachmentLine(text, match.capturedStart(), match.capturedLength(),
                             match.captured(2)))
            found.append(EditingAttachment::fromLink(match.captured(1), match.captured(2),
                                                     match.captured(0)));
    }
    return found;
}

// Copies the stretches between attachment lines and skips the lines themselves.
// "[a](/user_uploads/1/a)" followed by a line "hello" gives "hello". With the two the other way
// round, "hello" and its line break are copied first, and the break is chopped at the end. A break
// that ended the message itself is kept.
QString ChatCubitMixin::editableText(const QString& markdown) {
    QString text;
    qsizetype from = 0;
    auto matches = EditingAttachment::linkPattern().globalMatch(markdown);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const qsizetype start = match.capturedStart();
        if (start < from ||
            !isAttachmentLine(markdown, start, match.capturedLength(), match.captured(2)))
            continue;
        text += markdown.mid(from, start - from);
        from = match.capturedEnd();
        // The line goes with its link.
        if (from < markdown.size()) ++from;
    }
    text += markdown.mid(from);
    // A link on the last line leaves the line break before it behind.
    if (from == markdown.size() && text.endsWith(QLatin1Char('\n')) &&
        !markdown.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QCoro::Task<> ChatCubitMixin::sendNewMessage(std::shared_ptr<SendMessageUseCase> send,
                                             SendMessageRequestEntity request, QString text,
                                             const char* where, bool withUploads) {
    // Refused before anything is touched, so the uploads and the pending mark still belong to the
    // message already on its way.
    if (m_sending) throw MessageNotSent(MessageNotSent::Reason::anotherSending);
    const QPointer<ChatCubitMixin> self(this);
    // m_opening and not m_generation, because reloading the first page raises the latter as well.
    // A reload during a failed send must not cost the user the uploads.
    const int opened = m_opening;
    m_sending = true;
    setIsMessagePending(true);
    QStringList order;
    // The order is noted before the finished uploads are taken out, since afterwards their places
    // could no longer be told; restoreUploads needs it.
    for (const ConversationUpload& upload : std::as_const(common().uploadedFiles))
        order.append(uploadFileOf(upload).localId);
    const QList<UploadedFileEntity> carried =
        withUploads ? takeFinishedUploads() : QList<UploadedFileEntity>();
    request.content = newMessageContent(carried, text);
    std::exception_ptr failure;
    try {
        QCoro::Task<> sending = send->call(std::move(request));
        co_await sending;
    } catch (...) {
        // The error is held back instead of leaving at once, because the sending flag and the
        // pending mark have to be cleared after success and failure alike.
        failure = std::current_exception();
    }
    if (self) {
        self->m_sending = false;
        // Back for the next try, unless another conversation is open by now.
        if (failure && self->m_opening == opened) self->restoreUploads(order, carried);
        self->setIsMessagePending(false);
    }
    if (failure) {
        qCInfo(lcConversation) << where << "did not send the message";
        std::rethrow_exception(failure);
    }
}

void ChatCubitMixin::sendCallLink(const QString& link) {
    if (link.isEmpty()) return;
    // The pointer and the link are parameters, not captures. A coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is gone when this method
    // returns and the send is still waiting.
    const auto sendAlone = [](QPointer<ChatCubitMixin> self, QString link) -> QCoro::Task<> {
        try {
            // `false` keeps finished uploads out of this message; they stay for the one being
            // written. The task runs up to its first wait straight away, so the object is still
            // there at this point, and it is not used afterwards.
            QCoro::Task<> sending = self->sendToConversation(std::move(link), false);
            co_await sending;
        } catch (const HttpError&) {
            ViewHelpers::instance()->showErrorSnackBar(std::current_exception());
        } catch (const MessageNotSent& notSent) {
            ViewHelpers::instance()->showErrorText(notSentText(notSent));
        }
    };
    fireAndForget(sendAlone(QPointer<ChatCubitMixin>(this), link), "ChatCubitMixin::sendCallLink");
}

QString ChatCubitMixin::newMessageContent(const QList<UploadedFileEntity>& uploads,
                                          const QString& text) {
    // One link per line, then the trimmed text. Two uploads and " hi " give three lines, the last
    // being "hi". Identical links appear once, and blank text adds no line. With links on lines of
    // their own, parseAttachments can recognize them when the message is edited.
    QStringList parts;
    for (const UploadedFileEntity& done : uploads) {
        const QString link = attachmentLink(done.filename, done.url);
        if (!parts.contains(link)) parts.append(link);
    }
    const QString body = text.trimmed();
    if (!body.isEmpty()) parts.append(body);
    return parts.join(QLatin1Char('\n'));
}

QList<UploadedFileEntity> ChatCubitMixin::takeFinishedUploads() {
    QList<UploadedFileEntity> taken;
    QList<ConversationUpload> kept;
    for (ConversationUpload& upload : common().uploadedFiles) {
        if (auto* done = std::get_if<UploadedFileEntity>(&upload)) {
            taken.append(std::move(*done));
        } else {
            kept.append(std::move(upload));
        }
    }
    if (taken.isEmpty()) return taken;
    common().uploadedFiles = std::move(kept);
    notifyUploads();
    return taken;
}

void ChatCubitMixin::restoreUploads(const QStringList& order,
                                    const QList<UploadedFileEntity>& taken) {
    if (taken.isEmpty()) return;
    QHash<QString, UploadedFileEntity> back;
    for (const UploadedFileEntity& upload : taken) back.insert(upload.localId, upload);
    QHash<QString, ConversationUpload> now;
    for (const ConversationUpload& upload : std::as_const(common().uploadedFiles))
        now.insert(uploadFileOf(upload).localId, upload);
    QList<ConversationUpload> merged;
    // Rebuilds the old order from what was taken and what is still listed. With the order a, b, c,
    // where a and c were taken and d was added meanwhile, the result is a, b, c, d. If the user
    // removed b during the send, it is in neither map and is left out.
    for (const QString& id : order) {
        if (const auto found = back.constFind(id); found != back.cend()) {
            merged.append(*found);
        } else if (const auto still = now.constFind(id); still != now.cend()) {
            merged.append(*still);
        }
    }
    for (const ConversationUpload& upload : std::as_const(common().uploadedFiles))
        if (!order.contains(uploadFileOf(upload).localId)) merged.append(upload);
    common().uploadedFiles = std::move(merged);
    notifyUploads();
}

void ChatCubitMixin::setUploadedFiles(const QString& rawMarkdown) {
    ConversationState& s = common();
    // The uploads of the message being written wait until the edit ends.
    if (!m_uploadsBeforeEdit) {
        m_uploadsBeforeEdit = std::exchange(s.uploadedFiles, {});
        notifyUploads();
    }
    // The original markdown is kept so that updateMessage can tell an unchanged message and send
    // it back as it was.
    m_editSource = rawMarkdown;
    s.editingAttachments = parseAttachments(rawMarkdown);
    s.isEdited = false;
    notifyEdit();
}

void ChatCubitMixin::removeEditingAttachment(const EditingAttachment& attachment) {
    common().editingAttachments.removeOne(attachment);
    // This flag makes updateMessage rebuild the content. Comparing the text alone would not notice
    // the removal, because attachment lines are not part of the editable text.
    common().isEdited = true;
    notifyEdit();
}

void ChatCubitMixin::removeEditingAttachmentAt(int index) {
    if (index < 0 || index >= common().editingAttachments.size()) return;
    removeEditingAttachment(common().editingAttachments.at(index));
}

QCoro::Task<> ChatCubitMixin::updateMessage(QString text, qint64 messageId) {
    const QPointer<ChatCubitMixin> self(this);
    const auto update = m_common.updateMessage;
    UpdateMessageRequestEntity request;
    request.messageId = messageId;
    // Rebuilding is not neutral: editedContent puts the attachments first, so a message with a
    // link below its text would come out rearranged. The source is therefore sent as it is when no
    // attachment was removed, no upload was added and the text equals what editing started from.
    const bool untouched = m_editSource && !common().isEdited && common().uploadedFiles.isEmpty() &&
                           text == editableText(*m_editSource);
    // Saving what was not changed keeps the message exactly as written.
    request.content = untouched ? *m_editSource : editedContent(text);
    try {
        QCoro::Task<UpdateMessageResponseEntity> saving = update->call(std::move(request));
        co_await saving;
    } catch (...) {
        inspectError(std::current_exception(), "ChatCubitMixin::updateMessage");
        // The edit is left open on failure, with its text source and attachments in place, so that
        // saving can be tried again; endEdit() runs only after success.
        throw;
    }
    if (self) self->endEdit();
}

void ChatCubitMixin::cancelEdit() {
    endEdit();
}

void ChatCubitMixin::setFirstPage(FirstPage page) {
    if (m_firstPage == page) return;
    m_firstPage = page;
    Q_EMIT firstPageChanged();
}

void ChatCubitMixin::endEdit() {
    ConversationState& s = common();
    // Uploads started for the edit go with it.
    for (const ConversationUpload& upload : std::as_const(s.uploadedFiles)) {
        const QString localId = uploadFileOf(upload).localId;
        if (const auto token = m_uploadCancelTokens.take(localId)) token->cancel();
        releaseTemporaryFolder(localId);
    }
    // The uploads set aside come back, including what changed in them during the edit.
    // notifyUploads() follows after the swap, so that previews of the edit's images are withdrawn
    // and those of the restored ones stay.
    s.uploadedFiles = m_uploadsBeforeEdit.value_or(QList<ConversationUpload>());
    m_uploadsBeforeEdit.reset();
    m_editSource.reset();
    s.editingAttachments.clear();
    s.isEdited = false;
    notifyUploads();
    notifyEdit();
}

QString ChatCubitMixin::editedContent(const QString& text) const {
    QStringList parts;
    // Kept attachments go first in their original wording, then links for uploads finished during
    // the edit, then the text. The text is added untrimmed, but left out when it is blank. Uploads
    // still running add no link.
    for (const EditingAttachment& attachment : common().editingAttachments)
        parts.append(attachment.rawMatch);
    for (const ConversationUpload& upload : common().uploadedFiles) {
        if (const auto* done = std::get_if<UploadedFileEntity>(&upload))
            parts.append(attachmentLink(done->filename, done->url));
    }
    if (!text.trimmed().isEmpty()) parts.append(text);
    return parts.join(QLatin1Char('\n'));
}

// --- Mentions ----------------------------------------------------------------------------

void ChatCubitMixin::setShowMentionPopup(bool show) {
    if (common().showMentionPopup == show) return;
    common().showMentionPopup = show;
    notifyMentions();
}

QCoro::Task<> ChatCubitMixin::getMentionSuggestions(QString query) {
    if (!common().showMentionPopup) co_return;
    const QPointer<ChatCubitMixin> self(this);
    // Typing starts one lookup per query, and they can finish in any order. The ticket lets only
    // the latest one write its result.
    const int ticket = ++m_mentionQuery;
    const qint64 organization =
        m_organizationId.value_or(AppConstants::selectedOrganizationId.value_or(-1));
    const auto getUsers = m_common.getUsers;
    common().isSuggestionsPending = true;
    notifyMentions();
    try {
        // The user list is fetched once per organization and then reused, so later queries are
        // answered without a request. A failed fetch stores nothing: this query ends with no
        // suggestions, and the next one asks again.
        if (!m_mentionUsers.contains(organization)) {
            QCoro::Task<QList<UserEntity>> fetching = getUsers->call(UsersRequestEntity{});
            QList<UserEntity> users = co_await fetching;
            if (!self) co_return;
            self->m_mentionUsers.insert(organization, std::move(users));
        }
    } catch (...) {
        inspectError(std::current_exception(), "ChatCubitMixin::getMentionSuggestions");
    }
    // An overtaken lookup leaves isSuggestionsPending as it is, because the newer one clears it;
    // beginOpening, which also raises the ticket, clears it itself.
    if (!self || ticket != self->m_mentionQuery) co_return;
    ConversationState& s = self->common();
    s.suggestedMentions = self->m_mentionUsers.value(organization);
    const QString needle = query.toLower();
    QList<UserEntity> found;
    for (const UserEntity& user : std::as_const(s.suggestedMentions)) {
        // The name or the email has to contain the query, whatever its case. An empty query
        // matches everyone, so the popup has a full list as soon as it opens.
        if (needle.isEmpty() || user.fullName.toLower().contains(needle) ||
            user.email.toLower().contains(needle))
            found.append(user);
    }
    const QList<qint64> priority = self->getChannelMembers();
    const auto rank = [&priority](const UserEntity& user) {
        // Members come first, in the order getChannelMembers() gives, and all others share the
        // rank after the last member. With members 7, 3 and matches 1, 3, 7 the ranks are 2, 1, 0,
        // which gives 7, 3, 1. The stable sort keeps users of equal rank in the order they were
        // found.
        const qsizetype at = priority.indexOf(user.userId);
        return at < 0 ? priority.size() : at;
    };
    std::stable_sort(found.begin(), found.end(), [&rank](const UserEntity& a, const UserEntity& b) {
        return rank(a) < rank(b);
    });
    s.filteredSuggestedMentions = std::move(found);
    s.isSuggestionsPending = false;
    self->notifyMentions();
}

void ChatCubitMixin::requestMentionSuggestions(const QString& query) {
    fireAndForget(getMentionSuggestions(query), "ChatCubitMixin::getMentionSuggestions");
}
