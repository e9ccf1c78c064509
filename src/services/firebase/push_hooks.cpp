/*
 * Handles pushed messages and notification clicks that arrive in the background. A pushed JSON
 * object either cancels the notifications it lists or is read into a PushDataDto, matched to a
 * local organization and shown through the callbacks in PushHookTargets. A click's payload is
 * checked and stored in the preferences, from where a running notification service is asked to
 * take it up. Standard exceptions end in a logged warning rather than reaching the caller.
 */
#include "services/firebase/push_hooks.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include "core/config/app_constants.h"
#include "core/utils/json_reader.h"
#include "core/utils/json_text_form.h"
#include "data/real_time_events/dto/push_data_dto.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/firebase/firebase_service.h"
#include "services/notifications/local_notifications_service.h"
#include "services/preferences/preferences_store.h"

Q_LOGGING_CATEGORY(lcPush, "corvalund.push", QtWarningMsg)

namespace {
// The local organization of a realm address; the selected one when none matches, -1 without.
QCoro::Task<qint64> organizationOfRealm(const PushHookTargets& targets,
                                        std::optional<QString> realmUrl) {
    // Read before the lookup suspends, so a selection changed meanwhile does not alter the
    // fallback.
    const qint64 fallback = AppConstants::selectedOrganizationId.value_or(-1);
    try {
        const QString url = realmUrl.value_or(QString()).trimmed();
        const auto found = co_await targets.getOrganizationIdByUrl->call(url);
        co_return found.value_or(fallback);
    } catch (const std::exception&) {
        co_return fallback;
    }
}

QCoro::Task<> removeNotifications(const PushHookTargets& targets, const QString& ids) {
    // Ids are cancelled one after another, and one that does not parse stops the rest: with
    // "7,x,9", 7 is cancelled, x throws to the handler's catch and 9 is not reached.
    for (const QString& piece : ids.split(QLatin1Char(','))) {
        const auto id = parseDecimalInteger(piece);
        if (!id) throw std::runtime_error("not a message id: " + piece.toStdString());
        co_await targets.cancelBackgroundPushNotification(*id);
    }
}
}  // namespace

// Both parameters are taken by value so that they live in the coroutine's frame across each
// suspension; the helpers above hold references into it and are awaited before it ends.
QCoro::Task<> firebaseMessagingBackgroundHandler(QJsonObject data, PushHookTargets targets) {
    try {
        co_await FirebaseService::initialize();
        co_await targets.ensureDependenciesInitialized();
        if (data.isEmpty()) co_return;
        if (data.value(QStringLiteral("kind")).toString() ==
            QLatin1String("remove_notification_message")) {
            co_await removeNotifications(targets,
                                         data.value(QStringLiteral("message_ids")).toString());
            co_return;
        }
        const QByteArray bytes = QJsonDocument(data).toJson(QJsonDocument::Compact);
        const PushDataDto push = readJson<PushDataDto>(bytes);
        const qint64 organizationId = co_await organizationOfRealm(targets, push.realmUrl);
        co_await targets.showBackgroundPushNotification(
            push.content, push.senderFullName, push.kind, push.messageId, organizationId,
            push.senderId, push.streamId, push.topic, push.userId);
    } catch (const std::exception& error) {
        qCWarning(lcPush) << "Failed to handle background FCM message:" << error.what();
    }
}

void notificationTapBackgroundHandler(const QString& payload,
                                      std::shared_ptr<PreferencesStore> preferences,
                                      LocalNotificationsService* runningService) {
    if (payload.isEmpty()) return;
    try {
        // Parsed only as a check: the payload is stored below as the text that came.
        if (!JsonDocument::parse(payload.toUtf8()).root().isObject()) return;
    } catch (const JsonFormatError&) {
        return;
    }
    try {
        preferences->setString(QString::fromLatin1(LocalNotificationsService::pendingTapPreference),
                               payload);
        // The service is handed no payload, so the write has to come first; if it throws, this
        // call is skipped.
        if (runningService) runningService->processPendingBackgroundTapPayload();
    } catch (const std::exception& error) {
        qCWarning(lcPush) << "Failed to persist notification tap payload from background callback:"
                          << error.what();
    }
}
