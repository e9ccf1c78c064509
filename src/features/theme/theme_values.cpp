/*
 * Converts the theme's plain records into the value structs that QML reads. Every from builds a
 * separate value out of one record, passing packed colours through toQColor and text styles
 * through font, so the result does not follow later changes to the record. Border sides that may
 * be absent are checked before they are read.
 */
#include "features/theme/theme_values.h"

namespace {
// fromRgba keeps the alpha byte: 0x80FF0000 becomes half-transparent red. The QColor constructor
// that takes a QRgb ignores alpha and would make the same number opaque.
QColor toQColor(Argb argb) {
    return QColor::fromRgba(argb);
}
}  // namespace

ColorSchemeValue ColorSchemeValue::from(const ColorScheme& s) {
    ColorSchemeValue v;
    v.primary = toQColor(s.primary);
    v.onPrimary = toQColor(s.onPrimary);
    v.primaryContainer = toQColor(s.primaryContainer);
    v.onPrimaryContainer = toQColor(s.onPrimaryContainer);
    v.secondary = toQColor(s.secondary);
    v.onSecondary = toQColor(s.onSecondary);
    v.error = toQColor(s.error);
    v.onError = toQColor(s.onError);
    v.surface = toQColor(s.surface);
    v.onSurface = toQColor(s.onSurface);
    v.surfaceContainer = toQColor(s.surfaceContainer);
    v.surfaceContainerHighest = toQColor(s.surfaceContainerHighest);
    v.background = toQColor(s.background);
    v.onBackground = toQColor(s.onBackground);
    // From here on the scheme computes the colours through methods; they are evaluated once and
    // stored like the others.
    v.outline = toQColor(s.outline());
    v.outlineVariant = toQColor(s.outlineVariant());
    v.onSurfaceVariant = toQColor(s.onSurfaceVariant());
    v.primaryFixedDim = toQColor(s.primaryFixedDim());
    return v;
}

TextColorsValue TextColorsValue::from(const TextColors& c) {
    // Filled by position, so the order must match the declaration in the header. All members are
    // QColor, and a swapped pair would still compile.
    return {toQColor(c.main), toQColor(c.secondary), toQColor(c.muted)};
}

CardColorsValue CardColorsValue::from(const CardColors& c) {
    return {toQColor(c.background), toQColor(c.highlight)};
}

MessageColorsValue MessageColorsValue::from(const MessageColors& c) {
    // Follows the member order of MessageColorsValue, with the time text between the own and call
    // bubbles.
    return {toQColor(c.incomingBubble), toQColor(c.ownBubble), toQColor(c.timeText), toQColor(c.callBubble),
            toQColor(c.selectedTint)};
}

IconColorsValue IconColorsValue::from(const IconColors& c) {
    return {toQColor(c.regular), toQColor(c.secondary), toQColor(c.tertiary), toQColor(c.active),
            toQColor(c.activeBackground)};
}

NoticeColorsValue NoticeColorsValue::from(const NoticeColors& c) {
    // The text colour comes before the badge's own background, as the struct declares them.
    return {toQColor(c.accent), toQColor(c.mutedBadge), toQColor(c.badgeText), toQColor(c.badge)};
}

QFont TextThemeValue::font(const QString& family, const TextStyleSpec& style) {
    QFont font(family);
    // Pixel sizes are whole numbers in QFont, so a fractional size is rounded: 14.4 gives 14 and
    // 14.5 gives 15.
    font.setPixelSize(qRound(style.fontSize));
    // The number is used as the weight unchanged, on QFont's scale where 400 is normal and 700 is
    // bold.
    font.setWeight(static_cast<QFont::Weight>(style.fontWeight));
    // AbsoluteSpacing adds the value in pixels, so 0.5 widens each gap by half a pixel.
    // PercentageSpacing would read the same 0.5 as half a percent.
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
    // One style stands for each colour group: bodyLarge for the body colour, displayLarge for the
    // display colour. The colours of the other thirteen styles are not read.
    v.bodyColor = toQColor(t.bodyLarge.color);
    v.displayColor = toQColor(t.displayLarge.color);
    return v;
}

InputDecorationValue InputDecorationValue::from(const InputDecorationSpec& d) {
    InputDecorationValue v;
    v.filled = d.filled;
    v.fillColor = toQColor(d.fillColor);
    // The one radius comes from the enabled border; the focused border supplies only a colour and
    // a width.
    v.radius = d.enabledBorder.radius;
    // Without a side the width stays 0 and the colour stays an invalid QColor. The focused border
    // below is tested on its own, so either may be present without the other.
    if (d.enabledBorder.side) {
        v.borderColor = toQColor(d.enabledBorder.side->color);
        v.borderWidth = d.enabledBorder.side->width;
    }
    if (d.focusedBorder.side) {
        v.focusedBorderColor = toQColor(d.focusedBorder.side->color);
        v.focusedBorderWidth = d.focusedBorder.side->width;
    }
    v.labelColor = toQColor(d.labelColor);
    v.hintColor = toQColor(d.hintColor);
    v.paddingHorizontal = d.contentPaddingHorizontal;
    v.paddingVertical = d.contentPaddingVertical;
    return v;
}

ButtonValue ButtonValue::from(const ButtonSpec& b) {
    ButtonValue v;
    v.background = toQColor(b.background);
    v.foreground = toQColor(b.foreground);
    // No side leaves borderWidth at its default of 0, the same convention as for text fields.
    if (b.side) {
        v.borderColor = toQColor(b.side->color);
        v.borderWidth = b.side->width;
    }
    v.radius = b.radius;
    v.paddingHorizontal = b.paddingHorizontal;
    v.paddingVertical = b.paddingVertical;
    return v;
}

SegmentedButtonValue SegmentedButtonValue::from(const SegmentedButtonSpec& b) {
    return {toQColor(b.background), toQColor(b.foreground), toQColor(b.selectedBackground),
            toQColor(b.selectedForeground), b.radius};
}

BadgeValue BadgeValue::from(const BadgeSpec& b) {
    return {toQColor(b.background), toQColor(b.textColor), b.textSize};
}
