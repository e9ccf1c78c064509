#include "features/theme/theme_values.h"

namespace {
QColor color(Argb argb) {
    return QColor::fromRgba(argb);
}
}  // namespace

ColorSchemeValue ColorSchemeValue::from(const ColorScheme& s) {
    ColorSchemeValue v;
    v.primary = color(s.primary);
    v.onPrimary = color(s.onPrimary);
    v.primaryContainer = color(s.primaryContainer);
    v.onPrimaryContainer = color(s.onPrimaryContainer);
    v.secondary = color(s.secondary);
    v.onSecondary = color(s.onSecondary);
    v.error = color(s.error);
    v.onError = color(s.onError);
    v.surface = color(s.surface);
    v.onSurface = color(s.onSurface);
    v.surfaceContainer = color(s.surfaceContainer);
    v.surfaceContainerHighest = color(s.surfaceContainerHighest);
    v.background = color(s.background);
    v.onBackground = color(s.onBackground);
    v.outline = color(s.outline());
    v.outlineVariant = color(s.outlineVariant());
    v.onSurfaceVariant = color(s.onSurfaceVariant());
    v.primaryFixedDim = color(s.primaryFixedDim());
    return v;
}

TextColorsValue TextColorsValue::from(const TextColors& c) {
    return {color(c.main), color(c.secondary), color(c.muted)};
}

CardColorsValue CardColorsValue::from(const CardColors& c) {
    return {color(c.background), color(c.highlight)};
}

MessageColorsValue MessageColorsValue::from(const MessageColors& c) {
    return {color(c.incomingBubble), color(c.ownBubble), color(c.timeText), color(c.callBubble),
            color(c.selectedTint)};
}

IconColorsValue IconColorsValue::from(const IconColors& c) {
    return {color(c.regular), color(c.secondary), color(c.tertiary), color(c.active),
            color(c.activeBackground)};
}

NoticeColorsValue NoticeColorsValue::from(const NoticeColors& c) {
    return {color(c.accent), color(c.mutedBadge), color(c.badgeText), color(c.badge)};
}

QFont TextThemeValue::font(const QString& family, const TextStyleSpec& style) {
    QFont font(family);
    font.setPixelSize(qRound(style.fontSize));
    font.setWeight(static_cast<QFont::Weight>(style.fontWeight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

TextThemeValue TextThemeValue::from(const TextThemeSpec& t) {
    const QString& f = t.fontFamily;
    TextThemeValue v;
    v.displayLarge = font(f, t.displayLarge);
    v.displayMedium = font(f, t.displayMedium);
    v.displaySmall = font(f, t.displaySmall);
    v.headlineLarge = font(f, t.headlineLarge);
    v.headlineMedium = font(f, t.headlineMedium);
    v.headlineSmall = font(f, t.headlineSmall);
    v.titleLarge = font(f, t.titleLarge);
    v.titleMedium = font(f, t.titleMedium);
    v.titleSmall = font(f, t.titleSmall);
    v.bodyLarge = font(f, t.bodyLarge);
    v.bodyMedium = font(f, t.bodyMedium);
    v.bodySmall = font(f, t.bodySmall);
    v.labelLarge = font(f, t.labelLarge);
    v.labelMedium = font(f, t.labelMedium);
    v.labelSmall = font(f, t.labelSmall);
    v.bodyColor = color(t.bodyLarge.color);
    v.displayColor = color(t.displayLarge.color);
    return v;
}

InputDecorationValue InputDecorationValue::from(const InputDecorationSpec& d) {
    InputDecorationValue v;
    v.filled = d.filled;
    v.fillColor = color(d.fillColor);
    v.radius = d.enabledBorder.radius;
    if (d.enabledBorder.side) {
        v.borderColor = color(d.enabledBorder.side->color);
        v.borderWidth = d.enabledBorder.side->width;
    }
    if (d.focusedBorder.side) {
        v.focusedBorderColor = color(d.focusedBorder.side->color);
        v.focusedBorderWidth = d.focusedBorder.side->width;
    }
    v.labelColor = color(d.labelColor);
    v.hintColor = color(d.hintColor);
    v.paddingHorizontal = d.contentPaddingHorizontal;
    v.paddingVertical = d.contentPaddingVertical;
    return v;
}

ButtonValue ButtonValue::from(const ButtonSpec& b) {
    ButtonValue v;
    v.background = color(b.background);
    v.foreground = color(b.foreground);
    if (b.side) {
        v.borderColor = color(b.side->color);
        v.borderWidth = b.side->width;
    }
    v.radius = b.radius;
    v.paddingHorizontal = b.paddingHorizontal;
    v.paddingVertical = b.paddingVertical;
    return v;
}

SegmentedButtonValue SegmentedButtonValue::from(const SegmentedButtonSpec& b) {
    return {color(b.background), color(b.foreground), color(b.selectedBackground),
            color(b.selectedForeground), b.radius};
}

BadgeValue BadgeValue::from(const BadgeSpec& b) {
    return {color(b.background), color(b.textColor), b.textSize};
}
