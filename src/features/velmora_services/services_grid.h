#pragma once

#include <QtGlobal>

#include "core/config/screen_size.h"

// The services grid's geometry for the window's width class and the width the grid gets.
namespace services_grid {
inline constexpr qreal kSpacing = 20;
inline constexpr qreal kSideMargin = 15;
inline constexpr qreal kTopBottomMargin = 20;

// 458 on the wide classes, 170 on the narrow ones.
qreal tileBaseWidth(ScreenSize size);
// availableWidth / (base + 20), rounded down, kept within 2 and 12.
int columns(ScreenSize size, qreal availableWidth);
// A tile's width over its height.
qreal tileAspectRatio(ScreenSize size);
}  // namespace services_grid
