#include "navigation/route_observer.h"

namespace {
QString verb(RouteChange change) {
    switch (change) {
        case RouteChange::push:
            return QStringLiteral("Route pushed");
        case RouteChange::pop:
            return QStringLiteral("Route popped");
        case RouteChange::replace:
            return QStringLiteral("Route replaced");
        case RouteChange::remove:
            return QStringLiteral("Route removed");
    }
    return {};
}
}  // namespace

void LoggerRouteObserver::didChange(RouteChange change, const RoutePage& page,
                                    const RoutePage* previous) {
    QString text = page.location;
    if (previous) {
        text += (change == RouteChange::replace ? QStringLiteral(" (replaces ")
                                                : QStringLiteral(" (over ")) +
                previous->location + QLatin1Char(')');
    }
    m_logger->add(AppLogger::Kind::route, verb(change) + QStringLiteral(": ") + page.name, text);
}
