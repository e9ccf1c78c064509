#include "features/theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFonts, "corvalund.theme.fonts")

int registerApplicationFonts() {
    const QDir folder(QStringLiteral(":/assets/fonts"));
    int registered = 0;
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(folder.filePath(name)) < 0) {
            qCWarning(lcFonts) << "could not register the font" << name;
        } else {
            ++registered;
        }
    }
    if (registered == 0) qCWarning(lcFonts) << "no bundled fonts found; the default font stays";
    return registered;
}
