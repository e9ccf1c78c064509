/*
 * Maps a window width to its size class and a class to its printable name.
 */
#include "core/config/screen_size.h"

#include <QMetaEnum>

ScreenSize currentSize(double windowWidth) {
    // Checking from the widest down lets each test need only its lower bound: 1024 fails the
    // second and gives lTablet.
    if (windowWidth > 1440) return ScreenSize::desktop;
    if (windowWidth > 1024) return ScreenSize::laptop;
    if (windowWidth > 768) return ScreenSize::lTablet;
    if (windowWidth > 425) return ScreenSize::tablet;
    if (windowWidth > 375) return ScreenSize::mobile;
    return ScreenSize::sMobile;
}

QString toString(ScreenSize size) {
    const char* name = QMetaEnum::fromType<ScreenSize>().valueToKey(static_cast<int>(size));
    return QStringLiteral("ScreenSize.") + QLatin1String(name);
}
