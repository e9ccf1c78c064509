#pragma once

#include <QJsonObject>

#include <QCoroTask>

#include <functional>

// The platform's push-message service as the program sees it. This desktop has none: the
// stand-in keeps the background handler that start-up registers and never delivers a message.
class PushMessaging {
public:
    using BackgroundHandler = std::function<QCoro::Task<>(QJsonObject data)>;

    // Replaces any handler registered before.
    static void onBackgroundMessage(BackgroundHandler handler);
    static BackgroundHandler backgroundHandler();
};
