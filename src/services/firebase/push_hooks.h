#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/enums/push_message_kind.h"

class GetOrganizationIdByUrlUseCase;
class LocalNotificationsService;
class PreferencesStore;

// What the background handler of push messages reaches. The push service calls the handler
// in a process of its own, so everything comes in through here rather than from the window.
struct PushHookTargets {
    // Loads the process-wide constants and fills the registry unless that was done.
    std::function<QCoro::Task<>()> ensureDependenciesInitialized;
    std::shared_ptr<GetOrganizationIdByUrlUseCase> getOrganizationIdByUrl;
    // Shows a pushed message's notification: content, sender full name, kind, message id,
    // organization id, sender id, channel id, topic, user id.
    std::function<QCoro::Task<>(QString, QString, PushMessageKind, qint64, qint64, qint64, qint64,
                                std::optional<QString>, qint64)>
        showBackgroundPushNotification;
    std::function<QCoro::Task<>(qint64)> cancelBackgroundPushNotification;
};

// Handles one pushed message that arrived while the program was in the background: a removal
// closes the named notifications in order, anything else is shown. Failures are logged and
// dropped. On builds without a push service nothing ever calls it.
QCoro::Task<> firebaseMessagingBackgroundHandler(QJsonObject data, PushHookTargets targets);

// The background facility's click callback: keeps a JSON object payload in the preferences for
// the window's next resume, and hands it on at once when a notification service is running.
void notificationTapBackgroundHandler(const QString& payload,
                                      std::shared_ptr<PreferencesStore> preferences,
                                      LocalNotificationsService* runningService);
