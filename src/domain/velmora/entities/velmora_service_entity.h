#pragma once

#include <QString>

// A web service of the vendor, as the services page lists it.
struct VelmoraServiceEntity {
    QString name;
    QString description;
    QString serviceUrl;
    QString icon;

    // The placeholder the services page shows as a skeleton while the list loads.
    static VelmoraServiceEntity fake() {
        return {QStringLiteral("Service name"), QStringLiteral("Service description"),
                QStringLiteral("https://example.com/"),
                QStringLiteral("https://example.com/icon.png")};
    }

    bool operator==(const VelmoraServiceEntity&) const = default;
};
