/*
 * Keeps one replaceable opener for the process in a function-local static, created on first use,
 * through which callers reach the desktop's URL handling.
 */
#include "core/views/desktop_opener.h"

#include <QDesktopServices>

namespace {
std::unique_ptr<DesktopOpener>& slot() {
    static std::unique_ptr<DesktopOpener> opener = std::make_unique<DesktopOpener>();
    return opener;
}
}  // namespace

bool DesktopOpener::canOpen(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
            scheme == QLatin1String("file"));
}

bool DesktopOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopOpener& DesktopOpener::current() { return *slot(); }

void DesktopOpener::replace(std::unique_ptr<DesktopOpener> opener) {
    // The previous opener is destroyed here, so a reference taken earlier from current() must not
    // be used afterwards.
    slot() = opener ? std::move(opener) : std::make_unique<DesktopOpener>();
}
