/*
 * Loads a paged message list backwards in time and feeds it to a model. Opening fetches the newest
 * page; each request for older ones anchors at the first message of the last page. Both go through
 * fetch(), which turns errors and outdated answers into none. Since the object may be destroyed
 * during a wait, every coroutine checks a QPointer before touching members again.
 */
#include "features/activity/activity_messages_cubit.h"

#include <QPointer>

#include <utility>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "services/real_time/multi_polling_service.h"

ActivityMessagesCubit::ActivityMessagesCubit(
    std::shared_ptr<GetMessagesUseCase> getMessages,
    std::shared_ptr<MultiPollingService> multiPollingService, QObject* parent)
    : QObject(parent)
    , m_model(new ConversationMessagesModel(m_messages, this))
    , m_multiPollingService(std::move(multiPollingService))
    , m_getMessages(std::move(getMessages)) {}

ActivityMessagesCubit::~ActivityMessagesCubit() {
    close();
}

// Can be called repeatedly: the list is empty after the first call, so the destructor's call then
// does nothing.
void ActivityMessagesCubit::close() {
    for (const auto& subscription : std::as_const(m_subscriptions)) disconnect(subscription);
    m_subscriptions.clear();
}

// False when no organization is selected, as an empty optional equals no id.
bool ActivityMessagesCubit::isCurrent(qint64 organizationId) const {
    return AppConstants::selectedOrganizationId == organizationId;
}

// The pointer is borrowed; callers must handle null, which is the result without a polling
// service.
RealTimeService* ActivityMessagesCubit::liveEvents() const {
    return m_multiPollingService ? m_multiPollingService->events().get() : nullptr;
}

QCoro::Task<std::optional<MessagesResponseEntity>> ActivityMessagesCubit::fetch(
    MessageAnchor anchor, qint64 ownUserId) {
    MessagesRequestEntity request;
    request.anchor = anchor;
    request.narrow = narrow(ownUserId);
    request.numBefore = kPageSize;
    request.numAfter = 0;
    request.renderHtml = true;
    request.includeAnchor = true;
    // Remembered before the wait so a switch of organization during the request can be detected.
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    // The local copy keeps the use case alive even if this object is destroyed while waiting.
    const auto load = m_getMessages;
    QPointer<ActivityMessagesCubit> self(this);
    std::optional<MessagesResponseEntity> answer;
    try {
        answer = co_await load->call(std::move(request));
    } catch (...) {
        // The error ends here and the answer stays none, so callers see a failure and an outdated
        // answer alike.
        inspectError(std::current_exception(), "ActivityMessagesCubit.fetch");
    }
    // Gone, or another organization's list by now.
    if (!self || AppConstants::selectedOrganizationId != organization) co_return std::nullopt;
    co_return answer;
}

QCoro::Task<> ActivityMessagesCubit::getMessages(qint64 ownUserId) {
    QPointer<ActivityMessagesCubit> self(this);
    m_ownUserId = ownUserId;
    const std::optional<MessagesResponseEntity> page =
        co_await fetch(MessageAnchor::newest(), ownUserId);
    if (!self) co_return;
    if (page && !page->messages.isEmpty()) {
        // Cleared only once a non-empty page is there, so a failed or empty reload keeps the
        // current list.
        m_model->clear();
        m_model->merge(page->messages, true);
        // Pages must come oldest first, as this id anchors the next older page.
        m_lastMessageId = page->messages.first().id;
    }
    // Set after a failure too, so the first load counts as finished either way.
    m_firstLoadDone = true;
    Q_EMIT stateChanged();
}

QCoro::Task<> ActivityMessagesCubit::loadMoreMessages(qint64 ownUserId) {
    if (m_isAllLoaded) co_return;
    QPointer<ActivityMessagesCubit> self(this);
    // Set before the wait, so requestOlder() ignores further calls meanwhile.
    m_isLoadingMore = true;
    Q_EMIT stateChanged();
    const std::optional<MessagesResponseEntity> page =
        co_await fetch(MessageAnchor::customId(m_lastMessageId.value_or(0)), ownUserId);
    if (!self) co_return;
    if (page && !page->messages.isEmpty()) {
        // The page's copies win over those already listed (the anchor among them); messages
        // that came live during the request stay.
        m_model->merge(page->messages, true);
        // With 40 to 60 listed, the anchor is 40; a page of 20 to 40 repeats 40 and moves the
        // anchor to 20.
        m_lastMessageId = page->messages.first().id;
        m_isAllLoaded = page->reachedOldest;
    }
    // Reset after a failure as well; the anchor is then unchanged, so the same page can be
    // requested again.
    m_isLoadingMore = false;
    Q_EMIT stateChanged();
}

// The id arrives as a double, which holds integers exactly up to 2^53, and is converted back here.
void ActivityMessagesCubit::open(double ownUserId) {
    fireAndForget(getMessages(qint64(ownUserId)), "ActivityMessagesCubit.getMessages");
}

// Relies on the user id stored by getMessages(), so open() has to come first.
void ActivityMessagesCubit::requestOlder() {
    if (m_isLoadingMore) return;
    fireAndForget(loadMoreMessages(m_ownUserId), "ActivityMessagesCubit.loadMoreMessages");
}
