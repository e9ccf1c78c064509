/*
 * Keeps one process-wide background handler in a function-local static, empty until one is
 * registered; readers get a copy.
 */
#include "services/firebase/push_messaging.h"

namespace {
PushMessaging::BackgroundHandler& registered() {
    static PushMessaging::BackgroundHandler handler;
    return handler;
}
}  // namespace

void PushMessaging::onBackgroundMessage(BackgroundHandler handler) {
    registered() = std::move(handler);
}

PushMessaging::BackgroundHandler PushMessaging::backgroundHandler() {
    return registered();
}
