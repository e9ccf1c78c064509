/*
 * Feeds the list model from the drafts cubit and turns a chosen draft card into navigation. open()
 * looks the draft up by id, chatOf() matches it against the messenger's current chats, and the
 * found chat opens as a channel, in the wide window's pane or through openChat(). A lookup that
 * finds nothing ends the call without navigating.
 */
#include "features/drafts/drafts_screen.h"

#include <QSet>

#include <algorithm>

#include "features/drafts/drafts_cubit.h"
#include "features/profile/profile_cubit.h"

DraftsScreen::DraftsScreen(DraftsCubit* drafts, MessengerCubit* messenger, ProfileCubit* profile,
                           Router* router, QObject* parent)
    : QObject(parent)
    , OpenChatMixin(messenger, router)
    , m_drafts(drafts)
    , m_profile(profile)
    , m_model(new DraftsListModel(this)) {
    if (!drafts) return;
    // The current state is applied by hand because the connection below delivers only later
    // changes.
    m_model->apply(drafts->state());
    connect(drafts, &DraftsCubit::stateChanged, m_model, &DraftsListModel::apply);
}

qint64 DraftsScreen::ownUserId() const {
    // With no user loaded, -1 joins the member set in chatOf(), so a direct draft then matches
    // only a chat that lists -1 itself.
    return m_profile && m_profile->state().hasUser() ? m_profile->state().userId() : -1;
}

std::optional<ChatEntity> DraftsScreen::chatOf(const DraftEntity& draft,
                                               const QList<ChatEntity>& chats, qint64 ownUserId) {
    if (draft.to.isEmpty()) return std::nullopt;
    if (draft.type == DraftType::stream) {
        for (const ChatEntity& chat : chats)
            if (chat.channelId == draft.to.first()) return chat;
        return std::nullopt;
    }
    // Sets make order and repeats irrelevant: with own id 5, recipients [7, 9] and [9, 7, 5] both
    // give {5, 7, 9}, which a chat of {5, 7} does not equal.
    QSet<qint64> members(draft.to.cbegin(), draft.to.cend());
    members.insert(ownUserId);
    for (const ChatEntity& chat : chats) {
        if (!chat.memberIds) continue;
        if (QSet<qint64>(chat.memberIds->cbegin(), chat.memberIds->cend()) == members) return chat;
    }
    return std::nullopt;
}

void DraftsScreen::open(double draftId, qreal windowWidth) {
    MessengerCubit* chats = messenger();
    if (!m_drafts || !chats) return;
    const QList<DraftEntity>& drafts = m_drafts->state().drafts;
    const auto draft =
        std::find_if(drafts.cbegin(), drafts.cend(),
                     [draftId](const DraftEntity& d) { return d.id == qint64(draftId); });
    if (draft == drafts.cend()) return;
    const std::optional<ChatEntity> chat = chatOf(*draft, chats->state().chats, ownUserId());
    if (!chat) return;
    if (draft->type == DraftType::stream) {
        const QString topic = draft->topic;
        // chatOf() compared channelId with a recipient id, so it holds a value here.
        openChannel(windowWidth, *chat->channelId,
                    topic.isEmpty() ? std::nullopt : std::optional<QString>(topic),
                    chat->oldestUnreadMessageId());
        return;
    }
    // As a tap on the chat's row: the pane of a wide window finds the first unread itself.
    if (isWide(windowWidth)) {
        chats->selectChat(*chat);
        return;
    }
    openChat(windowWidth, chat->chatId, chat->memberIds.value_or(QList<qint64>()),
             chat->oldestUnreadMessageId());
}
