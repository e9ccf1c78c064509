/*
 * Connects background push messages to the service registry. Each message first awaits the
 * registry's set-up, then resolves the handler's targets from it, then runs the shared handler
 * with the message's data and those targets. A standard exception in the first two stages is
 * logged and ends the handling of that message.
 */
#include "app/push_registration.h"

#include <QLoggingCategory>

#include <exception>

#include "app/composition/injection.h"
#include "core/dependency_injection/service_locator.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/firebase/push_hooks.h"
#include "services/firebase/push_messaging.h"
#include "services/notifications/local_notifications_service.h"

Q_LOGGING_CATEGORY(lcPushRegistration, "corvalund.push", QtWarningMsg)

namespace {
// What the handler reaches, from a filled registry.
PushHookTargets targetsFrom(ServiceLocator& locator) {
    PushHookTargets targets;
    // Holds the registry by reference, so the registry must outlive every copy of these targets.
    targets.ensureDependenciesInitialized = [&locator] {
        return ensureDependenciesInitialized(locator);
    };
    targets.getOrganizationIdByUrl = locator.get<GetOrganizationIdByUrlUseCase>();
    // Resolved once and captured by both lambdas below, so showing and cancelling go through the
    // same service object.
    const auto notifications = locator.get<LocalNotificationsService>();
    targets.showBackgroundPushNotification =
        [notifications](QString content, QString senderFullName, PushMessageKind kind,
                        qint64 messageId, qint64 organizationId, qint64 senderId, qint64 streamId,
                        std::optional<QString> topic, qint64 userId) {
            // Several neighbouring arguments share a type (two strings, four qint64 ids before the
            // topic), so a swapped pair would still compile; keep this order equal to the
            // lambda's.
            return notifications->showBackgroundPushNotification(
                std::move(content), std::move(senderFullName), kind, messageId, organizationId,
                senderId, streamId, std::move(topic), userId);
        };
    targets.cancelBackgroundPushNotification = [notifications](qint64 messageId) {
        return notifications->cancelBackgroundPushNotification(messageId);
    };
    return targets;
}
}  // namespace

void registerPushHandlers(ServiceLocator& locator) {
    PushMessaging::onBackgroundMessage([&locator](QJsonObject data) -> QCoro::Task<> {
        // Declared outside the try block so that it is still alive while the handler runs below.
        PushHookTargets targets;
        try {
            QCoro::Task<> filling = ensureDependenciesInitialized(locator);
            co_await filling;
            // Only after the await: the use case and the notification service are looked up here
            // and must be registered by then.
            targets = targetsFrom(locator);
        } catch (const std::exception& error) {
            qCWarning(lcPushRegistration)
                << "Failed to handle background FCM message:" << error.what();
            co_return;
        }
        // Outside the try block, so an exception from the handler itself propagates through this
        // task instead of being logged here.
        QCoro::Task<> handling = firebaseMessagingBackgroundHandler(std::move(data), targets);
        co_await handling;
    });
}
