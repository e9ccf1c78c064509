#pragma once

#include <QCoroTask>

// Whether this build has a mobile push service. Desktop builds do not: their notifications come
// from the live event connections alone, and every push hook returns at once.
inline constexpr bool isFirebaseSupported = false;

// Start-up of the push service.
class FirebaseService {
public:
    static QCoro::Task<> initialize() {
        if (!isFirebaseSupported) co_return;
    }
};
