/*
 * Does the colour arithmetic that themes are built and blended with. lerpArgb blends one packed
 * colour channel by channel, and the lerp method of each colour set applies it to every member.
 * lerpExtension unpacks the variant and calls the lerp of the set inside, so a theme's list can be
 * blended without knowing the types.
 */
#include "core/config/theme_colors.h"

#include <QtMath>

#include <algorithm>

Argb withOpacity(Argb color, double opacity) {
    // An opacity outside 0..1 is clamped so that alpha fits its eight bits. 0.12 gives 30.6,
    // rounded to 31, or 0x1F.
    const auto alpha = static_cast<Argb>(qRound(std::clamp(opacity, 0.0, 1.0) * 255.0));
    return (alpha << 24) | (color & 0x00FFFFFFu);
}

Argb lerpArgb(Argb a, Argb b, double t) {
    Argb result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double from = (a >> shift) & 0xFFu;
        const double to = (b >> shift) & 0xFFu;
        // From 0 to 255 at t = 0.5 gives 127.5, rounded to 128. The clamp matters when t lies
        // outside 0..1, where a channel could otherwise spill into its neighbours.
        const int channel = std::clamp(qRound(from + (to - from) * t), 0, 255);
        result |= static_cast<Argb>(channel) << shift;
    }
    return result;
}

ColorScheme ColorScheme::lerp(const ColorScheme& o, double t) const {
    // Starts with every role at 0, so a role added to the struct but not here would turn fully
    // transparent in each blend.
    ColorScheme r;
    r.primary = lerpArgb(primary, o.primary, t);
    r.onPrimary = lerpArgb(onPrimary, o.onPrimary, t);
    r.primaryContainer = lerpArgb(primaryContainer, o.primaryContainer, t);
    r.onPrimaryContainer = lerpArgb(onPrimaryContainer, o.onPrimaryContainer, t);
    r.secondary = lerpArgb(secondary, o.secondary, t);
    r.onSecondary = lerpArgb(onSecondary, o.onSecondary, t);
    r.error = lerpArgb(error, o.error, t);
    r.onError = lerpArgb(onError, o.onError, t);
    r.surface = lerpArgb(surface, o.surface, t);
    r.onSurface = lerpArgb(onSurface, o.onSurface, t);
    r.surfaceContainer = lerpArgb(surfaceContainer, o.surfaceContainer, t);
    r.surfaceContainerHighest = lerpArgb(surfaceContainerHighest, o.surfaceContainerHighest, t);
    r.background = lerpArgb(background, o.background, t);
    r.onBackground = lerpArgb(onBackground, o.onBackground, t);
    return r;
}

TextColors TextColors::lerp(const TextColors& o, double t) const {
    // The values are matched by position, here and in the sets below, so they must follow the
    // order in which the struct declares its members.
    return {lerpArgb(main, o.main, t), lerpArgb(secondary, o.secondary, t),
            lerpArgb(muted, o.muted, t)};
}

CardColors CardColors::lerp(const CardColors& o, double t) const {
    return {lerpArgb(background, o.background, t), lerpArgb(highlight, o.highlight, t)};
}

MessageColors MessageColors::lerp(const MessageColors& o, double t) const {
    return {lerpArgb(incomingBubble, o.incomingBubble, t), lerpArgb(ownBubble, o.ownBubble, t),
            lerpArgb(timeText, o.timeText, t), lerpArgb(callBubble, o.callBubble, t),
            lerpArgb(selectedTint, o.selectedTint, t)};
}

IconColors IconColors::lerp(const IconColors& o, double t) const {
    return {lerpArgb(regular, o.regular, t), lerpArgb(secondary, o.secondary, t),
            lerpArgb(tertiary, o.tertiary, t), lerpArgb(active, o.active, t),
            lerpArgb(activeBackground, o.activeBackground, t)};
}

NoticeColors NoticeColors::lerp(const NoticeColors& o, double t) const {
    return {lerpArgb(accent, o.accent, t), lerpArgb(mutedBadge, o.mutedBadge, t),
            lerpArgb(badgeText, o.badgeText, t), lerpArgb(badge, o.badge, t)};
}

ThemeExtension lerpExtension(const ThemeExtension& self, const ThemeExtension* other, double t) {
    // The type check must come before std::get below, which throws when the variant holds another
    // set.
    if (!other || other->index() != self.index()) return self;
    return std::visit(
        [&](const auto& set) -> ThemeExtension {
            using Set = std::decay_t<decltype(set)>;
            return set.lerp(std::get<Set>(*other), t);
        },
        self);
}
