/*
 * Keeps the selected organization's drafts in step with the server through coroutines that outlive
 * the calls starting them. Each request notes the organization and m_generation before it waits,
 * and its answer is used only if the cubit still exists and both are unchanged. A screen being
 * left goes through leave(), which edits the chat's loaded draft or creates one with saveDraft();
 * both reload with getDrafts() after success. New state is built as a copy and handed to
 * publish(), so pointers into m_state.drafts must not be kept across it.
 */
#include "features/drafts/drafts_cubit.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"

Q_LOGGING_CATEGORY(lcDrafts, "corvalund.drafts")

namespace {
// Drafts failures are not the user's concern: the list stays as the last success left it.
void dropFailure(const char* where) {
    try {
        throw;
    } catch (const std::exception& error) {
        qCDebug(lcDrafts) << where << "failed:" << error.what();
    } catch (...) {
        qCDebug(lcDrafts) << where << "failed";
    }
}

// A value that does not convert to a number becomes 0 and is not left out.
QList<qint64> idsOf(const QVariantList& values) {
    QList<qint64> ids;
    ids.reserve(values.size());
    for (const QVariant& value : values) ids.append(value.toLongLong());
    return ids;
}

// The reverse of selectedOrganizationId(): -1 becomes no organization, while 0 and up are ids.
std::optional<qint64> organizationOf(double id) {
    return id < 0 ? std::nullopt : std::optional<qint64>(qint64(id));
}
}  // namespace

QCoro::Task<> DraftsCubit::getDrafts() {
    // The cubit may be destroyed during the wait, which turns `self` null. The use case is held by
    // its own shared pointer, so it lives on until the request is done.
    QPointer<DraftsCubit> self(this);
    const auto load = m_getDrafts;
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    const int generation = m_generation;
    try {
        QCoro::Task<GetDraftsResponseEntity> request = load->call();
        GetDraftsResponseEntity answer = co_await request;
        // `self` has to be tested first, since isCurrent() reads members.
        if (!self || !self->isCurrent(organization, generation)) co_return;
        self->m_organizationId = organization;
        // Set only after a successful answer, so a failed load leaves loadDrafts() free to try
        // again.
        self->m_loaded = Loaded(organization, generation);
        // Starting from the present state keeps pendingDraftId, which an edit under way still
        // needs.
        DraftsState next = self->m_state;
        next.drafts = std::move(answer.drafts);
        self->publish(std::move(next));
    } catch (...) {
        dropFailure("DraftsCubit::getDrafts");
    }
}

QCoro::Task<> DraftsCubit::loadDrafts() {
    // The switch count is part of the key. After clear(), organization 5 at count 2 differs from
    // organization 5 at count 3, so coming back to an organization loads its list again.
    const Loaded now(AppConstants::selectedOrganizationId, m_generation);
    if (m_loaded == now) co_return;
    co_await m_firstLoad.run(now, [this] { return getDrafts(); });
}

void DraftsCubit::clear() {
    // Both members change before the early return: even with an empty list to begin with, requests
    // under way must be made stale. The new organization has to be selected before this call, as
    // it is read here.
    ++m_generation;
    m_organizationId = AppConstants::selectedOrganizationId;
    if (m_state.drafts.isEmpty() && !m_state.pendingDraftId) return;
    publish(DraftsState{});
}

// Catches the time between the selection changing and clear() being called, when the old
// organization's list is still in m_state.
bool DraftsCubit::listIsCurrent() const {
    return m_organizationId == AppConstants::selectedOrganizationId;
}

// The organization alone would not do: after a switch from 5 to 8 and back to 5 it matches again,
// but the count has gone up by two and the early answer is dropped.
bool DraftsCubit::isCurrent(std::optional<qint64> organization, int generation) const {
    return generation == m_generation && organization == AppConstants::selectedOrganizationId;
}

// For a direct draft, `draft.to` must come from directRecipients(), because the lists are compared
// in order. With own id 5, a loaded draft to [9] becomes [5, 9] and matches a wanted [5, 9]. The
// result points into m_state.drafts and is to be used before the next publish().
const DraftEntity* DraftsCubit::findFor(const DraftEntity& draft, qint64 ownUserId) const {
    for (const DraftEntity& loaded : m_state.drafts) {
        // A direct draft of another client may leave the own id out of its recipients.
        const bool same =
            draft.type == DraftType::private_
                ? loaded.type == DraftType::private_ &&
                      directRecipients(loaded.to, ownUserId) == draft.to
                : !draft.to.isEmpty() && loaded.matchesChannel(draft.to.first(), draft.topic);
        if (same) return &loaded;
    }
    return nullptr;
}

QCoro::Task<> DraftsCubit::saveDraft(CreateDraftsRequestEntity request) {
    if (request.drafts.isEmpty()) co_return;
    // Refers into `request`, so it must not be used once the request has been moved into the call
    // below.
    const DraftEntity& first = request.drafts.first();
    bool known = false;
    if (listIsCurrent() && first.type == DraftType::private_)
        known = std::any_of(m_state.drafts.cbegin(), m_state.drafts.cend(),
                            [&first](const DraftEntity& d) { return d.matchesUsers(first.to); });
    else if (listIsCurrent())
        known = findFor(first, -1) != nullptr;
    if (known) co_return;
    QPointer<DraftsCubit> self(this);
    const auto create = m_createDrafts;
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    const int generation = m_generation;
    // Copied before the request is moved away, since the answer brings ids but not the drafts.
    QList<DraftEntity> created = request.drafts;
    try {
        QCoro::Task<CreateDraftsResponseEntity> creating = create->call(std::move(request));
        const CreateDraftsResponseEntity answer = co_await creating;
        if (!self || !self->isCurrent(organization, generation)) co_return;
        // Listed at once with the ids the server gave them: a conversation opened again before
        // the list comes back finds its draft, and a second leave edits it instead of creating
        // another.
        if (answer.ids.size() == created.size()) {
            DraftsState next = self->m_state;
            // Going backwards while prepending keeps the order: for A and B, B is put in front
            // first, then A, and the list begins A, B.
            for (qsizetype i = created.size() - 1; i >= 0; --i) {
                created[i].id = answer.ids[i];
                next.drafts.prepend(created[i]);
            }
            self->publish(std::move(next));
        }
    } catch (...) {
        dropFailure("DraftsCubit::saveDraft");
        co_return;
    }
    // Reached only after a successful, still current answer, as the other paths have returned.
    co_await self->getDrafts();
}

QCoro::Task<> DraftsCubit::editDraft(qint64 draftId, QString text) {
    // This check comes before the one for empty text, so an id that is not in the list is neither
    // edited nor deleted.
    const auto found = std::find_if(m_state.drafts.cbegin(), m_state.drafts.cend(),
                                    [draftId](const DraftEntity& d) { return d.id == draftId; });
    if (found == m_state.drafts.cend() || found->content == text) co_return;
    if (text.isEmpty()) {
        co_await deleteDraft(draftId);
        co_return;
    }
    QPointer<DraftsCubit> self(this);
    const auto edit = m_editDraft;
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    const int generation = m_generation;
    // Built before setPending(), which publishes a new state and makes `found` unfit for use.
    EditDraftRequestEntity request{draftId, found->copyWith(text)};
    setPending(draftId);
    try {
        QCoro::Task<> editing = edit->call(std::move(request));
        co_await editing;
        // The reload is awaited while the draft is still pending, so the mark goes only when the
        // new text is listed or the reload has failed.
        if (self && self->isCurrent(organization, generation)) co_await self->getDrafts();
    } catch (...) {
        dropFailure("DraftsCubit::editDraft");
    }
    // Outside the try block, so that a failed edit clears the mark too.
    if (self) self->setPending(std::nullopt);
}

QCoro::Task<> DraftsCubit::deleteDraft(qint64 draftId) {
    QPointer<DraftsCubit> self(this);
    const auto remove = m_deleteDraft;
    const std::optional<qint64> organization = AppConstants::selectedOrganizationId;
    const int generation = m_generation;
    setPending(draftId);
    try {
        QCoro::Task<> deleting = remove->call(draftId);
        co_await deleting;
        if (self && self->isCurrent(organization, generation)) {
            // The draft is taken out of the current list without a reload. Copying the state after
            // the wait keeps what other requests changed meanwhile.
            DraftsState next = self->m_state;
            next.drafts.removeIf([draftId](const DraftEntity& d) { return d.id == draftId; });
            self->publish(std::move(next));
        }
    } catch (...) {
        dropFailure("DraftsCubit::deleteDraft");
    }
    if (self) self->setPending(std::nullopt);
}

// Ids come from QML as doubles, which hold whole numbers exactly up to 2^53.
void DraftsCubit::edit(double draftId, const QString& text) {
    fireAndForget(editDraft(qint64(draftId), text), "DraftsCubit::editDraft");
}

void DraftsCubit::remove(double draftId) {
    fireAndForget(deleteDraft(qint64(draftId)), "DraftsCubit::deleteDraft");
}

// Given users win over a given channel. The draft is returned as a copy, so the caller may keep it
// while the list changes.
std::optional<DraftEntity> DraftsCubit::getDraftForChat(std::optional<qint64> channelId,
                                                        std::optional<QString> topicName,
                                                        std::optional<QList<qint64>> userIds,
                                                        qint64 ownUserId) const {
    // A list of another organization answers nothing.
    if (!listIsCurrent()) return std::nullopt;
    if (userIds) {
        DraftEntity wanted;
        wanted.type = DraftType::private_;
        wanted.to = directRecipients(*userIds, ownUserId);
        if (const DraftEntity* found = findFor(wanted, ownUserId)) return *found;
        return std::nullopt;
    }
    if (!channelId) return std::nullopt;
    for (const DraftEntity& draft : m_state.drafts)
        if (draft.matchesChannel(*channelId, topicName)) return draft;
    return std::nullopt;
}

QList<qint64> DraftsCubit::directRecipients(QList<qint64> userIds, qint64 ownUserId) {
    // A negative own id adds nobody. For [9, 3, 9], own id 5 gives [3, 5, 9] and -1 gives [3, 9].
    // Sorting must come first, because unique() drops only neighbours that are equal.
    if (ownUserId >= 0) userIds.append(ownUserId);
    std::sort(userIds.begin(), userIds.end());
    userIds.erase(std::unique(userIds.begin(), userIds.end()), userIds.end());
    return userIds;
}

QString DraftsCubit::chatDraftText(const QVariantList& userIds, double ownUserId) const {
    const auto draft = getDraftForChat({}, {}, idsOf(userIds), qint64(ownUserId));
    return draft ? draft->content : QString();
}

QString DraftsCubit::topicDraftText(double channelId, const QString& topicName) const {
    // Without this an empty name would be looked up as a topic; leaveTopic() likewise stores
    // nothing for it.
    if (topicName.isEmpty()) return {};
    const auto draft = getDraftForChat(qint64(channelId), topicName, {});
    return draft ? draft->content : QString();
}

void DraftsCubit::leaveChat(const QVariantList& userIds, double ownUserId, const QString& text,
                            double organizationId) {
    DraftEntity draft;
    draft.type = DraftType::private_;
    draft.to = directRecipients(idsOf(userIds), qint64(ownUserId));
    draft.content = text;
    fireAndForget(leave(std::move(draft), organizationOf(organizationId), qint64(ownUserId)),
                  "DraftsCubit::leaveChat");
}

void DraftsCubit::leaveTopic(double channelId, const QString& topicName, const QString& text,
                             double organizationId) {
    if (topicName.isEmpty()) return;
    DraftEntity draft;
    draft.type = DraftType::stream;
    draft.to = {qint64(channelId)};
    draft.topic = topicName;
    draft.content = text;
    fireAndForget(leave(std::move(draft), organizationOf(organizationId), -1),
                  "DraftsCubit::leaveTopic");
}

double DraftsCubit::selectedOrganizationId() {
    return AppConstants::selectedOrganizationId ? double(*AppConstants::selectedOrganizationId)
                                                : -1;
}

QCoro::Task<> DraftsCubit::leave(DraftEntity draft, std::optional<qint64> organizationId,
                                 qint64 ownUserId) {
    // The chat belongs to another organization than the selected one.
    if (organizationId != AppConstants::selectedOrganizationId) co_return;
    // A list of another organization counts as having no draft, so its ids are not sent to this
    // one.
    const DraftEntity* found = listIsCurrent() ? findFor(draft, ownUserId) : nullptr;
    if (found && found->id) {
        // editDraft() takes both arguments by value, so they survive the list being replaced, and
        // `found` is not used afterwards. An emptied composer ends in deleteDraft() from there.
        co_await editDraft(*found->id, draft.content);
        co_return;
    }
    if (draft.content.isEmpty()) co_return;
    CreateDraftsRequestEntity request;
    request.drafts.append(std::move(draft));
    co_await saveDraft(std::move(request));
}

void DraftsCubit::setPending(std::optional<qint64> draftId) {
    // Setting the same value again sends no signal.
    if (m_state.pendingDraftId == draftId) return;
    DraftsState next = m_state;
    next.pendingDraftId = draftId;
    publish(std::move(next));
}

// Every change of m_state passes through here, so no change goes without its signal.
void DraftsCubit::publish(DraftsState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
