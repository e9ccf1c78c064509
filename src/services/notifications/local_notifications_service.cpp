/*
 * Shows desktop notifications through the shared notification client and turns a click on one into
 * an opened chat. A click goes through handleTap(), which raises the window and starts a coroutine
 * that parses the payload text; one branch opens messages this service has shown, the other opens
 * pushed messages and retries when their chat cannot be opened yet. A tap stored in the
 * preferences joins the same path at the parsing step. Clicks arrive from the client only once
 * init() has handed it the callback.
 */
#include "services/notifications/local_notifications_service.h"

#include <QLoggingCategory>
#include <QTimer>

#include <QCoroTimer>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "core/utils/json_reader.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/real_time_events/entities/push_notification_tap_payload_entity.h"
#include "services/notifications/asset_file.h"
#include "services/notifications/chat_list_access.h"
#include "services/notifications/notification_payload_entity.h"
#include "services/notifications/organizations_access.h"
#include "services/notifications/window_activation.h"
#include "services/preferences/preferences_store.h"

Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

namespace {
// Counts the tries after the first one: up to six attempts with five pauses of 400 ms, so about
// two seconds of waiting besides the work itself.
constexpr int kPushTapRetries = 5;
constexpr std::chrono::milliseconds kPushTapRetryDelay{400};
}  // namespace

// Everything a click needs, shared by every service instance made over the same collaborators
// and kept alive by the click callback.
struct LocalNotificationsService::Context {
    std::shared_ptr<ChatListAccess> chatList;
    std::shared_ptr<OrganizationsAccess> organizations;
    std::shared_ptr<PreferencesStore> preferences;
    // May be null; openByMessageId() then logs and returns false, just as for a failed fetch.
    std::shared_ptr<GetMessageByIdUseCase> getMessageById;
    std::shared_ptr<WindowActivation> window;
};

namespace {
using Context = LocalNotificationsService::Context;

// Returns a copy, so the caller can keep the entity across a co_await while the stored list
// changes.
std::optional<OrganizationEntity> findOrganization(const Context& context, qint64 id) {
    for (const auto& organization : context.organizations->organizations()) {
        if (organization.id == id) return organization;
    }
    return std::nullopt;
}

// The first match in list order wins, and it is copied out because the list is only a temporary
// here.
std::optional<ChatEntity> findChat(const Context& context, auto&& matches) {
    for (const auto& chat : context.chatList->chats()) {
        if (matches(chat)) return chat;
    }
    return std::nullopt;
}

// Switches through the organizations holder, which alone moves the process-wide selection;
// whether the organization is current afterwards (a failed switch stays on the old one).
QCoro::Task<bool> switchTo(std::shared_ptr<Context> context, OrganizationEntity organization) {
    // Kept apart because the entity is moved into the switch, and the id is still needed for the
    // comparison afterwards.
    const qint64 id = organization.id;
    QCoro::Task<> switching = context->organizations->selectOrganization(std::move(organization));
    co_await switching;
    // Compared anew after the wait: an empty selection, or another switch that finished in the
    // meantime, also counts as not switched.
    co_return AppConstants::selectedOrganizationId == id;
}

void bringWindowForward(const Context& context) {
    if (!context.window) return;
    // The window may be going away; a failure here must not stop the chat from opening.
    try {
        if (context.window->isMinimized()) context.window->restore();
        context.window->show();
        context.window->focus();
    } catch (...) {
        inspectError(std::current_exception(), "bringing the window forward");
    }
}

QCoro::Task<> openDesktopPayload(std::shared_ptr<Context> context,
                                 NotificationPayloadEntity payload) {
    if (payload.organizationId != AppConstants::selectedOrganizationId) {
        if (auto organization = findOrganization(*context, payload.organizationId)) {
            // Its chat is not in another organization's list.
            QCoro::Task<bool> switching = switchTo(context, std::move(*organization));
            // On a failed switch the chat list still belongs to the other organization, so looking
            // up the recipient key there could open the wrong chat.
            if (!co_await switching) co_return;
        }
    }
    const MessageEntity& message = payload.message;
    const auto chat = findChat(
        *context, [&](const ChatEntity& chat) { return chat.chatId == message.recipientKey; });
    if (chat) {
        context->chatList->selectChat(*chat, message.subject, message.id);
    } else {
        context->chatList->openChatFromMessage(message);
    }
}

// True means that the message was fetched and handed to the chat list, even when no listed chat
// matches it afterwards. False lets openPushPayload() try again, which is why a standard exception
// is logged here and goes no further.
QCoro::Task<bool> openByMessageId(std::shared_ptr<Context> context, qint64 messageId,
                                  std::optional<QString> topic) {
    try {
        if (!context->getMessageById) throw std::runtime_error("no message source");
        SingleMessageRequestEntity request;
        request.messageId = messageId;
        const auto response = co_await context->getMessageById->call(request);
        const MessageEntity& message = response.message;
        context->chatList->openChatFromMessage(message);
        // Searched only after the message was opened, so a chat that this step added to the list
        // is found too and gets its topic and message selected.
        const auto chat = findChat(
            *context, [&](const ChatEntity& chat) { return chat.chatId == message.recipientKey; });
        // The topic of the tap goes before the subject of the message; a topic that is present but
        // empty still counts as given.
        if (chat) context->chatList->selectChat(*chat, topic ? topic : message.subject, messageId);
        co_return true;
    } catch (const std::exception& error) {
        qCWarning(lcNotifications).nospace()
            << "Notification tap handling failed for messageId=" << messageId << ": "
            << error.what();
    }
    co_return false;
}

QCoro::Task<bool> openPushChannel(std::shared_ptr<Context> context,
                                  PushNotificationTapPayloadEntity payload) {
    std::optional<ChatEntity> chat;
    // A payload of the channel kind can come without a stream id, and an id of 0 or less is
    // treated alike: both skip the channel lookup and go on to the message id.
    if (payload.streamId && *payload.streamId > 0) {
        const qint64 channelId = *payload.streamId;
        const auto byChannel = [&](const ChatEntity& chat) { return chat.channelId == channelId; };
        chat = findChat(*context, byChannel);
        if (!chat) {
            // The channel may simply not be listed yet, so it is added and the list read a second
            // time before falling back to the message.
            co_await context->chatList->addChannelById(channelId);
            chat = findChat(*context, byChannel);
        }
    }
    if (chat) {
        context->chatList->selectChat(*chat, payload.topic, payload.messageId);
        co_return true;
    }
    if (!payload.messageId) co_return false;
    co_return co_await openByMessageId(context, *payload.messageId, payload.topic);
}

// One attempt. False means "not yet": the organization, the chat or the message could not be
// reached, and the caller may repeat the whole attempt with the same payload.
QCoro::Task<bool> tryOpenPushPayload(std::shared_ptr<Context> context,
                                     PushNotificationTapPayloadEntity payload) {
    // An organization id of 0 or less names none, and the tap is then handled in the current
    // organization.
    if (payload.organizationId > 0 &&
        payload.organizationId != AppConstants::selectedOrganizationId) {
        auto organization = findOrganization(*context, payload.organizationId);
        if (!organization) co_return false;
        QCoro::Task<bool> switching = switchTo(context, std::move(*organization));
        if (!co_await switching) co_return false;
    }
    if (payload.kind == PushMessageKind::streamChatMessage || payload.streamId)
        co_return co_await openPushChannel(context, payload);

    QList<qint64> memberIds;
    if (payload.userId > 0) memberIds.append(payload.userId);
    if (payload.senderId && *payload.senderId > 0 && !memberIds.contains(*payload.senderId))
        memberIds.append(*payload.senderId);
    std::optional<ChatEntity> chat;
    if (!memberIds.isEmpty()) {
        // Compared as sets, so order does not matter but the members must match exactly: user 7
        // and sender 12 find the chat of 12 and 7, not one of 7, 12 and 30.
        const QSet<qint64> wanted(memberIds.cbegin(), memberIds.cend());
        chat = findChat(*context, [&](const ChatEntity& chat) {
            return chat.memberIds && !chat.memberIds->isEmpty() &&
                   QSet<qint64>(chat.memberIds->cbegin(), chat.memberIds->cend()) == wanted;
        });
    }
    if (chat) {
        context->chatList->selectChat(*chat, payload.topic, payload.messageId);
        co_return true;
    }
    if (!payload.messageId) co_return false;
    co_return co_await openByMessageId(context, *payload.messageId, payload.topic);
}

// Only a false result leads to another attempt; an exception leaves the loop and ends the task.
QCoro::Task<> openPushPayload(std::shared_ptr<Context> context,
                              PushNotificationTapPayloadEntity payload) {
    for (int attempt = 0;; ++attempt) {
        if (co_await tryOpenPushPayload(context, payload)) co_return;
        // Attempts run from 0 to 5, so the sixth failure gives up at once instead of waiting
        // again.
        if (attempt >= kPushTapRetries) co_return;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(kPushTapRetryDelay);
        // Suspends this coroutine only; the event loop keeps running, which lets the lists fill up
        // before the next attempt.
        co_await timer;
    }
}

// Steps 3 and 4 of a click: a payload that is not a JSON object is dropped without a trace.
QCoro::Task<> handlePayloadText(std::shared_ptr<Context> context, QString text) {
    std::optional<JsonDocument> document;
    try {
        document.emplace(JsonDocument::parse(text.toUtf8()));
    } catch (const JsonFormatError&) {
        co_return;
    }
    const JsonValue root = document->root();
    if (!root.isObject()) co_return;
    // NotificationPayloadEntity::toJson() writes this key, so its presence marks a payload made by
    // showNotification(); every other object is read as a pushed tap.
    if (JsonReader(root).has("message")) {
        auto payload = NotificationPayloadEntity::fromJson(root);
        // The payload has been read out by now, so the document need not stay in memory through a
        // switch or the retries; `root` must not be used from here on.
        document.reset();
        co_await openDesktopPayload(std::move(context), std::move(payload));
    } else {
        auto payload = PushNotificationTapPayloadEntity::fromJson(root);
        document.reset();
        co_await openPushPayload(std::move(context), std::move(payload));
    }
}
void handleTap(const std::shared_ptr<Context>& context, const NotificationResponse& response) {
    bringWindowForward(*context);
    if (response.payload.isEmpty()) return;
    // The coroutine takes the context and the text by value, because it can outlive the response,
    // which is only borrowed here.
    fireAndForget(handlePayloadText(context, response.payload), "notification tap");
}
}  // namespace

LocalNotificationsService::LocalNotificationsService(
    std::shared_ptr<DesktopNotificationClient> facility, std::shared_ptr<ChatListAccess> chatList,
    std::shared_ptr<OrganizationsAccess> organizations,
    std::shared_ptr<PreferencesStore> preferences,
    std::shared_ptr<GetMessageByIdUseCase> getMessageById, std::shared_ptr<WindowActivation> window)
    : m_facility(std::move(facility))
    , m_context(std::make_shared<Context>(Context{std::move(chatList), std::move(organizations),
                                                  std::move(preferences), std::move(getMessageById),
                                                  std::move(window)})) {}

LocalNotificationsService::~LocalNotificationsService() = default;

QCoro::Task<> LocalNotificationsService::init() {
    DesktopNotificationClient::Settings settings;
    settings.applicationName = QStringLiteral("Corvalund");
    settings.defaultActionName = QString::fromLatin1(defaultActionName);
    try {
        settings.defaultIconPath = materializeAsset(QString::fromLatin1(iconAsset));
    } catch (const std::exception& error) {
        // The icon path stays empty, which the client takes as no icon, and the setup goes on.
        qWarning("Notifications: no icon: %s", error.what());
    }
    // Captures the context and not `this`, since the client may call it after this service is
    // gone.
    settings.onTap = [context = m_context](const NotificationResponse& response) {
        handleTap(context, response);
    };
    m_facility->initialize(std::move(settings));
    co_return;
}

QCoro::Task<> LocalNotificationsService::showNotification(MessageEntity message,
                                                          qint64 organizationId) {
    DesktopNotification notification;
    notification.summary = message.displayTitle();
    notification.body = QStringLiteral("New message");
    notification.hints.insert(QStringLiteral("category"), QStringLiteral("email"));
    notification.expireTimeoutMs = 5000;
    // The key by which cancelNotification() finds this notification later.
    notification.messageId = message.id;
    NotificationPayloadEntity payload;
    // Moved only now, after the title and the id were read from it.
    payload.message = std::move(message);
    payload.organizationId = organizationId;
    // Carries the whole message, so that a click can open its chat without fetching anything.
    notification.payload = payload.toJsonString();
    // A copy of its own keeps the client alive during the wait, even if this service is destroyed
    // meanwhile.
    const auto facility = m_facility;
    co_await facility->show(std::move(notification));
}

void LocalNotificationsService::cancelNotification(qint64 messageId) {
    m_facility->cancelForMessage(messageId);
}

void LocalNotificationsService::notificationTap(const NotificationResponse& response) {
    handleTap(m_context, response);
}

void LocalNotificationsService::processPendingBackgroundTapPayload() {
    const QString key = QString::fromLatin1(pendingTapPreference);
    const QString text = m_context->preferences->getString(key).value_or(QString());
    if (text.isEmpty()) return;
    try {
        // Removed before it is handled, so a stored tap is tried in one run only; if its chat
        // cannot be opened, it does not come back.
        m_context->preferences->remove(key);
    } catch (const PreferencesWriteError& error) {
        // Handling it now would handle it again at every resume.
        qCWarning(lcNotifications) << "pending notification tap kept:" << error.what();
        return;
    }
    auto handle = [context = m_context, text] {
        fireAndForget(handlePayloadText(context, text), "pending notification tap");
    };
    if (m_context->window) {
        m_context->window->afterNextFrame(std::move(handle));
    } else {
        // With no window there is no frame to wait for, so the tap is handled on a later turn of
        // the event loop.
        QTimer::singleShot(0, std::move(handle));
    }
}

namespace {
// Set up with the settings of mobile push platforms alone, which the desktop does not take.
void initializeBackgroundFacility() {
    throw NotificationServiceError("no notification facility for pushed messages on this platform");
}
}  // namespace

QCoro::Task<> LocalNotificationsService::showBackgroundPushNotification(
    QString /*content*/, QString /*senderFullName*/, PushMessageKind /*kind*/, qint64 /*messageId*/,
    qint64 /*organizationId*/, qint64 /*senderId*/, qint64 /*streamId*/,
    std::optional<QString> /*topic*/, qint64 /*userId*/) {
    initializeBackgroundFacility();
    // Makes this function a coroutine: the exception is kept in the task and reaches the caller at
    // its co_await, not at the call.
    co_return;
}

QCoro::Task<> LocalNotificationsService::cancelBackgroundPushNotification(qint64 /*messageId*/) {
    initializeBackgroundFacility();
    co_return;
}
