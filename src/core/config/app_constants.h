#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// Values every layer reads without a view context or the registry. Start-up loads them; an
// organization switch and a sign-in change the first two while the program runs.
struct AppConstants {
    // Base address of the selected organization's server; "" when none.
    static inline QString baseUrl;
    // Id of the selected organization; absent when none.
    static inline std::optional<qint64> selectedOrganizationId;
    // Version, "+", build number (1.4.2+57).
    static inline QString appVersion;

    // Reloads the three values from the shared preferences store and the build information.
    static QCoro::Task<> init();
};
