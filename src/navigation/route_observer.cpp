/*
 * Turns each page change of a navigator into one record of the application logger. didChange
 * builds a title from the kind of change and the page's name, a text from the locations, and a
 * longer message in which messageOf adds the page's parameters and extra value through
 * argumentsOf.
 */
#include "navigation/route_observer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

#include "core/utils/secret_mask.h"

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
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new kind lacks its case.
    return {};
}

// Counted in QString's UTF-16 units; a cut text is one longer because of the ellipsis.
constexpr qsizetype kExtraLimit = 500;

// The page's path parameters by name, then its extra value: "{chatId: 5} 'text'".
QString argumentsOf(const RoutePage& page) {
    QStringList keys = page.params.keys();
    // QHash gives its keys in no fixed order; sorting makes the same page read the same in every
    // record.
    std::sort(keys.begin(), keys.end());
    QStringList parts;
    for (const QString& key : keys)
        parts.append(key + QStringLiteral(": ") + page.params.value(key));
    QString text =
        parts.isEmpty() ? QString() : QLatin1Char('{') + parts.join(", ") + QLatin1Char('}');
    if (page.extra.isValid() && !page.extra.isNull()) {
        // Maps and lists become compact JSON, because QVariant::toString gives an empty string for
        // them; other values use their own text form.
        const QJsonValue json = QJsonValue::fromVariant(page.extra);
        QString extra =
            json.isObject()
                ? QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact))
            : json.isArray()
                ? QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact))
                : page.extra.toString();
        // An extra may carry a whole image's bytes: its head says enough.
        if (extra.size() > kExtraLimit) extra = extra.left(kExtraLimit) + QStringLiteral("…");
        // The space is needed only after parameters. Before masking, chatId = 5 with an extra map
        // holding a = 1 reads {chatId: 5} {"a":1}.
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += maskText(extra);
    }
    return text;
}

// "Open route named /chat", with the route's arguments on a line of their own.
QString messageOf(RouteChange change, const RoutePage& page) {
    // A replace counts as opening, since the page reported is the one that comes in; pop and
    // remove report the page that leaves.
    const bool opens = change == RouteChange::push || change == RouteChange::replace;
    QString message = (opens ? QStringLiteral("Open") : QStringLiteral("Close")) +
                      QStringLiteral(" route named ") +
                      (page.name.isEmpty() ? page.setup.page : page.name);
    const QString arguments = argumentsOf(page);
    if (!arguments.isEmpty()) message += QStringLiteral("\nArguments: ") + arguments;
    return message;
}
}  // namespace

void LoggerRouteObserver::didChange(RouteChange change, const RoutePage& page,
                                    const RoutePage* previous) {
    QString text = page.location;
    // Null when there is no other page to name. Otherwise a push of /chat onto /messenger reads
    // "/chat (over /messenger)"; pop and remove use "over" too, for the page that lay below.
    if (previous) {
        text += (change == RouteChange::replace ? QStringLiteral(" (replaces ")
                                                : QStringLiteral(" (over ")) +
                previous->location + QLatin1Char(')');
    }
    m_logger->add({{},
                   AppLogger::Kind::route,
                   verb(change) + QStringLiteral(": ") + page.name,
                   text,
                   messageOf(change, page),
                   {}});
}
