/*
 * Opens addresses through Qt's desktop services, discarding the success flag.
 */
#include "features/authentication/url_opener.h"

#include <QDesktopServices>

void DesktopUrlOpener::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}
