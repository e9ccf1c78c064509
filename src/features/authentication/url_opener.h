#pragma once

#include <QUrl>

// Opens an address in the system's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl& url) = 0;
};

// Hands the address to the desktop (QDesktopServices); whether it opened is not reported.
class DesktopUrlOpener : public UrlOpener {
public:
    void openUrl(const QUrl& url) override;
};
