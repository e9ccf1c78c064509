/*
 * Works out how many tiles fit in a row and what shape they have.
 */
#include "features/velmora_services/services_grid.h"

#include <algorithm>
#include <cmath>

namespace services_grid {
qreal tileBaseWidth(ScreenSize size) {
    // Compares enumerator positions, so reordering ScreenSize changes which classes count as wide.
    return static_cast<int>(size) <= static_cast<int>(ScreenSize::lTablet) ? 458 : 170;
}

int columns(ScreenSize size, qreal availableWidth) {
    // On lTablet a width of 1500 gives 1500 / 478 = 3.14, so 3 columns; zero or negative widths
    // give 2.
    const qreal fitting =
        std::floor(std::max<qreal>(availableWidth, 0) / (tileBaseWidth(size) + kSpacing));
    return static_cast<int>(std::clamp<qreal>(fitting, 2, 12));
}

qreal tileAspectRatio(ScreenSize size) {
    qreal height = 230;
    switch (size) {
        case ScreenSize::desktop:
        case ScreenSize::laptop:
            height = 240;
            break;
        case ScreenSize::lTablet:
            height = 210;
            break;
        case ScreenSize::tablet:
        case ScreenSize::mobile:
            height = 230;
            break;
        case ScreenSize::sMobile:
            height = 260;
            break;
    }
    return tileBaseWidth(size) / height;
}
}  // namespace services_grid
