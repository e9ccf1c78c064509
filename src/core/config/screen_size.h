#pragma once

#include <QObject>
#include <QString>

namespace ScreenSizeClasses {
Q_NAMESPACE

// Window width classes, widest first. Views compare positions: 0 to 2 get the wide layout
// (top bar, side-by-side panes, info panel), 3 to 5 the narrow one.
enum class ScreenSize {
    desktop,  // w > 1440
    laptop,   // 1024 < w <= 1440
    lTablet,  // 768 < w <= 1024
    tablet,   // 425 < w <= 768
    mobile,   // 375 < w <= 425
    sMobile,  // w <= 375
};
Q_ENUM_NS(ScreenSize)
}  // namespace ScreenSizeClasses

using ScreenSizeClasses::ScreenSize;

// The class of a window of this logical width.
ScreenSize currentSize(double windowWidth);
// "ScreenSize." and the value's name.
QString toString(ScreenSize size);
