#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

#include "core/config/screen_size.h"

// How a page comes in and goes out.
enum class RouteTransition {
    platformDefault,
    fade,  // opacity along easeInOutCirc, 300 ms both ways
    none,  // at once, both ways
};

// One route of the table. `segment` is the route's own path: absolute for a top-level route,
// relative for a child (joined to its parent's location by "/").
struct RouteDefinition {
    QString segment;
    QString name;
    // The view the route builds, by component name.
    QString page;
    RouteTransition transition = RouteTransition::platformDefault;
    // Index of the navigation shell's branch it belongs to; -1 beside the shell.
    int branch = -1;
    // Index of the parent route in the table; -1 for a top-level route.
    int parent = -1;
};

// The table in its declared order: the five branch routes of the shell (with the profile
// branch's second route), then the routes beside the shell.
const QList<RouteDefinition>& routeTable();
// Number of shell branches: my activity, messenger, calendar, mail, profile.
inline constexpr int kBranchCount = 5;

// The full path pattern of a route ("/channels/:chatId/:channelId/:topicName").
QString routePattern(int index);
// The index of the route with this name; -1 when there is none.
int routeIndexByName(const QString& name);
// The first route of a branch: where the branch starts.
int branchInitialRoute(int branch);

// Raised by building a location from a name: unknown name, missing parameter.
class RouteError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A location matched to the table: the chain of routes from the outermost to the matched one,
// and the path parameters, decoded.
struct RouteMatch {
    QList<int> chain;
    QHash<QString, QString> params;
    // The path as matched, without query or fragment.
    QString path;

    int route() const { return chain.last(); }
};

// Matches a location's path against the table, in its order; the query and fragment do not
// take part. Each path segment is percent-decoded after the split, so an encoded "/" stays in
// its segment. Empty segments are dropped.
std::optional<RouteMatch> matchLocation(const QString& location);

// The location of a named route with its path parameters, each percent-encoded (UTF-8) so that
// any text, "/" and "%" included, comes back unchanged from matchLocation.
QString namedLocation(const QString& name, const QHash<QString, QString>& params);

// What a matched route builds: the page's component, the values it receives, its transition
// and its identity. `empty` is a box of zero size in place of the page.
struct PageSetup {
    QString page;
    QVariantMap properties;
    RouteTransition transition = RouteTransition::platformDefault;
    // Pages with equal non-empty keys are the same page; empty: every page is its own.
    QString key;
    bool empty = false;
    // Empty on desktop and laptop widths, whatever the width was when it was built.
    bool collapsesOnWide = false;
};

// Builds the page of a matched route from its parameters, its extra and the window's width
// class. Fails with RouteError when a parameter that must be a decimal integer is not one.
PageSetup buildPage(const RouteMatch& match, const QVariant& extra, ScreenSize widthClass);
