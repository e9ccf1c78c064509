#pragma once

#include <QUrl>

#include <memory>

// Hands an address or a saved file to the desktop: the browser, the mail or telephone handler,
// a file's default application. One per process; tests put a recorder in its place, since
// nothing they do may start a real application.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // Whether the desktop has something to open the address with. The desktop offers no way to
    // ask for a handler without starting it, so this is its scheme list: web, mail, telephone
    // and local files.
    virtual bool canOpen(const QUrl& url) const;
    // Opens it; false when the desktop reports a failure.
    virtual bool open(const QUrl& url);

    static DesktopOpener& current();
    // Puts `opener` in place of the desktop's (none: the desktop's again).
    static void replace(std::unique_ptr<DesktopOpener> opener);
};
