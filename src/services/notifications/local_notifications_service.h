#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

#include "core/enums/push_message_kind.h"
#include "domain/messages/entities/message_entity.h"
#include "services/notifications/desktop_notification_client.h"

class ChatListAccess;
class GetMessageByIdUseCase;
class OrganizationsAccess;
class PreferencesStore;
class WindowActivation;

// Desktop notifications of new messages: shows and withdraws them, and on a click brings the
// window forward, switches to the message's organization when needed and opens its chat. Many
// instances may exist over the one notification client; a click reaches the handler of the
// instance initialised last, which keeps working after that instance is gone.
class LocalNotificationsService {
public:
    static constexpr auto pendingTapPreference = "pending_background_notification_tap_payload";
    static constexpr auto defaultActionName = "Open notification";
    static constexpr auto iconAsset = "icons/app_icon.png";

    // `window` may be null while there is no window; `getMessageById` opens chats of pushed
    // messages that are not listed.
    LocalNotificationsService(std::shared_ptr<DesktopNotificationClient> facility,
                              std::shared_ptr<ChatListAccess> chatList,
                              std::shared_ptr<OrganizationsAccess> organizations,
                              std::shared_ptr<PreferencesStore> preferences,
                              std::shared_ptr<GetMessageByIdUseCase> getMessageById,
                              std::shared_ptr<WindowActivation> window);
    ~LocalNotificationsService();

    // Sets the default action, the icon and the click callback. Failures are printed and
    // swallowed.
    QCoro::Task<> init();
    // Completes once the notification service accepted the notification; throws
    // NotificationServiceError when it did not.
    QCoro::Task<> showNotification(MessageEntity message, qint64 organizationId);
    // Withdraws the message's notification without waiting; unknown ids are ignored.
    void cancelNotification(qint64 messageId);
    // The click callback: brings the window forward and opens the payload's chat.
    void notificationTap(const NotificationResponse& response);
    // Handles a tap stored by the background handler, once, after the next frame.
    void processPendingBackgroundTapPayload();

    // The background handler's own facility for pushed messages. It is set up for mobile push
    // platforms only, so on the desktop both throw NotificationServiceError.
    QCoro::Task<> showBackgroundPushNotification(QString content, QString senderFullName,
                                                 PushMessageKind kind, qint64 messageId,
                                                 qint64 organizationId, qint64 senderId,
                                                 qint64 streamId, std::optional<QString> topic,
                                                 qint64 userId);
    QCoro::Task<> cancelBackgroundPushNotification(qint64 messageId);

    struct Context;

private:
    std::shared_ptr<DesktopNotificationClient> m_facility;
    // Not the facility: the facility keeps the click callback, which keeps the context.
    std::shared_ptr<Context> m_context;
};
