#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "app/push_registration.h"
#include "await_task.h"
#include "core/dependency_injection/service_locator.h"
#include "services/firebase/push_messaging.h"
#include "services/notifications/local_notifications_service.h"
#include "test_environment.h"
#include "test_registry.h"

using test_support::await;

class PushRegistrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The background handler is registered with the push service before start-up runs; a
    // message reaching it before start-up fills the registry once, and one with an empty data
    // map does nothing more.
    void backgroundHandlerIsRegisteredBeforeStartUp() {
        TestEnvironment env;
        ServiceLocator locator;
        PushMessaging::onBackgroundMessage({});
        registerPushHandlers(locator);
        const PushMessaging::BackgroundHandler handler = PushMessaging::backgroundHandler();
        QVERIFY(handler);
        QVERIFY(!locator.isRegistered<LocalNotificationsService>());

        await(handler(QJsonObject{}));
        QVERIFY(locator.isRegistered<LocalNotificationsService>());
        // Removing a notification needs the push facility, which this platform lacks: the
        // failure is logged, never thrown at the push service.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Failed to handle background FCM message"));
        await(
            handler(QJsonObject{{"kind", "remove_notification_message"}, {"message_ids", "7,8"}}));
        PushMessaging::onBackgroundMessage({});
        locator.reset();
    }
};

CORVALUND_TEST(PushRegistrationTest)
#include "push_registration_test.moc"
