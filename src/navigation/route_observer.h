#pragma once

#include <memory>

#include "core/utils/app_logger.h"
#include "navigation/route_table.h"

// One page on a navigator's stack.
struct RoutePage {
    // Unique for the life of the router: views tell pages apart by it.
    int id = 0;
    // Index in the route table; -1 for the shell and for the error page.
    int route = -1;
    QString name;
    QString location;
    QHash<QString, QString> params;
    QVariant extra;
    PageSetup setup;
};

enum class RouteChange { push, pop, replace, remove };

// Told of every page that enters or leaves a navigator.
class RouteObserver {
public:
    virtual ~RouteObserver() = default;
    // `previous` is the page below (push, pop, remove) or the page replaced (replace).
    virtual void didChange(RouteChange change, const RoutePage& page,
                           const RoutePage* previous) = 0;
};

// Writes every route change into the application logger's history.
class LoggerRouteObserver : public RouteObserver {
public:
    explicit LoggerRouteObserver(std::shared_ptr<AppLogger> logger) : m_logger(std::move(logger)) {}

    void didChange(RouteChange change, const RoutePage& page, const RoutePage* previous) override;

private:
    std::shared_ptr<AppLogger> m_logger;
};
