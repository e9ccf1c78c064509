/*
 * Carries out what the rows and menus of the chat list ask for, and works out a few values they
 * draw with. Actions start a coroutine on a cubit and return at once; a missing cubit makes them
 * do nothing. Those with a follow-up go through run, which wraps the work in afterwards, so the
 * QML function is called when the work has ended. Mute actions are wrapped in showingHttpErrors
 * first, which turns a server refusal into a snackbar.
 */
#include "features/messenger/chat_list_views.h"

#include <QFontMetricsF>
#include <QLoggingCategory>

#include <algorithm>

#include <optional>

#include "core/http/http_error.h"
#include "core/utils/async_guard.h"
#include "core/views/view_helpers.h"
#include "features/messenger/messenger_cubit.h"
#include "features/messenger/mute_cubit.h"
#include "features/organizations/organizations_state.h"

Q_LOGGING_CATEGORY(lcChatListViews, "corvalund.messenger.views")

namespace {

// Returns a copy, so the result does not depend on the cubit's list staying as it is; an unknown
// id gives none.
std::optional<ChatEntity> chatById(const MessengerCubit& messenger, qint64 chatId) {
    for (const ChatEntity& chat : messenger.state().chats)
        if (chat.chatId == chatId) return chat;
    return std::nullopt;
}

// Waits for the work, runs the follow-up after success and failure alike, then rethrows so that
// the failure still reaches the caller's log. The separate guarded flag is needed because a null
// QPointer alone cannot tell "no guard was given" from "the guard has been destroyed": the first
// lets the follow-up run, the second forbids it.
QCoro::Task<> afterwards(QCoro::Task<> work, QPointer<QObject> guard, bool guarded, QJSValue then) {
    std::exception_ptr failure;
    try {
        co_await work;
    } catch (...) {
        failure = std::current_exception();
    }
    if ((!guarded || guard) && then.isCallable()) {
        const QJSValue result = then.call();
        if (result.isError())
            qCWarning(lcChatListViews) << "a row's follow-up failed:" << result.toString();
    }
    if (failure) std::rethrow_exception(failure);
}

// A refusal of the server becomes the error snackbar (while the asker lives); anything else
// goes on to the log.
QCoro::Task<> showingHttpErrors(QCoro::Task<> work, QPointer<QObject> guard, bool guarded) {
    try {
        co_await work;
    } catch (const HttpError&) {
        // A refusal ends here even when no snackbar is shown, so an outer wrapper sees the work as
        // having succeeded. Other exceptions are not caught and pass through.
        if (!guarded || guard) ViewHelpers::instance()->showErrorSnackBar(std::current_exception());
    }
}

}  // namespace

ChatListViews* ChatListViews::instance() {
    static ChatListViews* const views = new ChatListViews;
    return views;
}

QString ChatListViews::badgeText(int count) const {
    return unreadBadgeText(count);
}

QColor ChatListViews::topicBarColor(const QString& chatColor) const {
    const QColor color(chatColor);
    // A string that is no readable colour falls back to an opaque orange.
    return color.isValid() ? color : QColor::fromRgba(0xFFFF8438);
}

qreal ChatListViews::topicMenuWidth(const QString& label, const QFont& font,
                                    qreal windowWidth) const {
    // The label's width plus 56, kept 16 below the window's width but never under 44. A label of
    // 200 gives 256 in a window of 400, 224 in one of 240, and 44 in one of 50, where the window
    // alone would leave 34.
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label) + 56;
    return std::max<qreal>(44, std::min(natural, windowWidth - 16));
}

void ChatListViews::selectTopic(MessengerCubit* messenger, qint64 chatId,
                                const QString& topicName) {
    if (!messenger) return;
    const std::optional<ChatEntity> chat = chatById(*messenger, chatId);
    // A chat that has left the list in the meantime is ignored.
    if (chat) messenger->selectChat(*chat, topicName);
}

void ChatListViews::run(QCoro::Task<> task, const char* where, QObject* guard,
                        const QJSValue& then) {
    // Whether a guard was given is recorded now, while the raw pointer can still tell; later only
    // the QPointer is asked.
    fireAndForget(afterwards(std::move(task), QPointer<QObject>(guard), guard != nullptr, then),
                  where);
}

void ChatListViews::loadTopics(MessengerCubit* messenger, qint64 channelId) {
    if (!messenger) return;
    fireAndForget(messenger->loadTopics(channelId), "chat row: load topics");
}

void ChatListViews::getChannelTopics(MessengerCubit* messenger, qint64 channelId, QObject* guard,
                                     const QJSValue& then) {
    if (!messenger) return;
    run(messenger->getChannelTopics(channelId), "chat row: channel topics", guard, then);
}

void ChatListViews::togglePin(MessengerCubit* messenger, qint64 chatId, bool pinned, QObject* guard,
                              const QJSValue& then) {
    if (!messenger) return;
    // pinned is the state before the tap, so true leads to unpinning.
    run(pinned ? messenger->unpinChat(chatId) : messenger->pinChat(chatId), "chat row: pin", guard,
        then);
}

void ChatListViews::readAllMessages(MessengerCubit* messenger, qint64 chatId,
                                    const QVariant& topicName) {
    if (!messenger) return;
    std::optional<QString> topic;
    // undefined arrives from QML as an invalid variant and null as a null one; both mean that no
    // topic was named. Any other value is passed on as its text.
    if (topicName.isValid() && !topicName.isNull()) topic = topicName.toString();
    fireAndForget(messenger->readAllMessages(chatId, topic), "chat row: read all");
}

void ChatListViews::setChannelMuted(MuteCubit* mute, MessengerCubit* messenger, qint64 chatId,
                                    bool muted) {
    if (!mute || !messenger) return;
    const std::optional<ChatEntity> chat = chatById(*messenger, chatId);
    if (!chat) return;
    QCoro::Task<> work = muted ? mute->muteChannel(*chat) : mute->unmuteChannel(*chat);
    // No guard here: a refusal is shown whatever has become of the row.
    fireAndForget(showingHttpErrors(std::move(work), {}, false), "chat row: mute");
}

void ChatListViews::setTopicMuted(MuteCubit* mute, qint64 channelId, const QString& topicName,
                                  bool muted, QObject* guard, const QJSValue& then) {
    if (!mute) return;
    QCoro::Task<> work =
        muted ? mute->muteTopic(channelId, topicName) : mute->unmuteTopic(channelId, topicName);
    // A failed mute is told in any case; a failed unmute only while its menu is still shown.
    QPointer<QObject> alive(guard);
    // The order of wrapping matters: the refusal is dealt with inside, then the follow-up runs.
    // Muting passes false for guarded and so shows its error always; unmuting with a guard shows
    // it only while that object lives, and unmuting without one shows it always.
    run(showingHttpErrors(std::move(work), alive, !muted && guard != nullptr), "topic row: mute",
        guard, then);
}

void ChatListViews::savePinnedChatOrder(MessengerCubit* messenger, const QString& folderUuid,
                                        const QVariantList& updates, QObject* guard,
                                        const QJSValue& then) {
    if (!messenger) return;
    QList<PinnedChatOrderUpdate> changes;
    // The changes keep the order in which they were given. A missing key does not stop the save:
    // it yields an empty uuid or an index of 0.
    for (const QVariant& update : updates) {
        const QVariantMap map = update.toMap();
        PinnedChatOrderUpdate change;
        change.folderItemUuid = map.value(QStringLiteral("uuid")).toString();
        change.orderIndex = map.value(QStringLiteral("orderIndex")).toLongLong();
        changes.append(change);
    }
    run(messenger->reorderPinnedChats(folderUuid, changes), "pinned order: save", guard, then);
}
