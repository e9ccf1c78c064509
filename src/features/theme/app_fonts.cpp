#include "features/theme/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

#include "core/config/app_theme.h"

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
    if (registered == 0) {
        qCWarning(lcFonts) << "no bundled fonts found; the default font stays";
        return 0;
    }
    // A text without a style of its own (a control's default label) is in the app's family
    // too, not in whatever the desktop falls back to.
    QFont font = QGuiApplication::font();
    font.setFamily(QString::fromLatin1(kAppFontFamily));
    QGuiApplication::setFont(font);
    return registered;
}
