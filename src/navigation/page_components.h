#pragma once

#include <QString>

// The QML component that draws a page of the route table, by page name; "" while the page's
// view does not exist yet, in which case a placeholder with the route's name stands in.
QString pageComponentUrl(const QString& page);
