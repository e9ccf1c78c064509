#pragma once

#include <QString>

// The QML component that draws a page of the route table, by page name; "" while the page's
// view does not exist yet, in which case a placeholder with the route's name stands in.
QString pageComponentUrl(const QString& page);

// Whether the page's view takes the shell that shows it (its `shell` property), for its menu
// button that opens the shell's drawer.
bool pageTakesShell(const QString& page);
