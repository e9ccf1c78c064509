#pragma once

#include <QList>
#include <QtGlobal>

#include <variant>

// A colour as 0xAARRGGBB. The core carries no GUI types; views convert at the edge.
using Argb = quint32;

enum class Brightness { light, dark };

// The colour with its alpha replaced by opacity (0..1) of full.
Argb withOpacity(Argb color, double opacity);
// Every channel moves in a straight line from a (t = 0) to b (t = 1).
Argb lerpArgb(Argb a, Argb b, double t);

// The colour roles the palettes set; "background" is the page background.
struct ColorScheme {
    Argb primary = 0;
    Argb onPrimary = 0;
    Argb primaryContainer = 0;
    Argb onPrimaryContainer = 0;
    Argb secondary = 0;
    Argb onSecondary = 0;
    Argb error = 0;
    Argb onError = 0;
    Argb surface = 0;
    Argb onSurface = 0;
    Argb surfaceContainer = 0;
    Argb surfaceContainerHighest = 0;
    Argb background = 0;
    Argb onBackground = 0;

    // Roles the palettes leave to their defaults, derived from the ones above.
    Argb outline() const { return onBackground; }
    Argb outlineVariant() const { return onBackground; }
    Argb onSurfaceVariant() const { return onSurface; }
    Argb primaryFixedDim() const { return primary; }

    ColorScheme lerp(const ColorScheme& other, double t) const;
    bool operator==(const ColorScheme&) const = default;
};

// The five colour sets attached to a theme; views look them up by type.
struct TextColors {
    Argb main = 0;
    Argb secondary = 0;
    Argb muted = 0;

    TextColors lerp(const TextColors& other, double t) const;
    bool operator==(const TextColors&) const = default;
};

struct CardColors {
    Argb background = 0;
    Argb highlight = 0;

    CardColors lerp(const CardColors& other, double t) const;
    bool operator==(const CardColors&) const = default;
};

struct MessageColors {
    Argb incomingBubble = 0;
    Argb ownBubble = 0;
    Argb timeText = 0;
    Argb callBubble = 0;
    Argb selectedTint = 0;

    MessageColors lerp(const MessageColors& other, double t) const;
    bool operator==(const MessageColors&) const = default;
};

struct IconColors {
    Argb regular = 0;
    Argb secondary = 0;
    Argb tertiary = 0;
    Argb active = 0;
    Argb activeBackground = 0;

    IconColors lerp(const IconColors& other, double t) const;
    bool operator==(const IconColors&) const = default;
};

struct NoticeColors {
    Argb accent = 0;
    Argb mutedBadge = 0;
    Argb badgeText = 0;
    Argb badge = 0;

    NoticeColors lerp(const NoticeColors& other, double t) const;
    bool operator==(const NoticeColors&) const = default;
};

using ThemeExtension =
    std::variant<TextColors, CardColors, MessageColors, IconColors, NoticeColors>;

// Interpolates toward other when it is a set of the same type; otherwise (or with no other)
// the set comes back as it is.
ThemeExtension lerpExtension(const ThemeExtension& self, const ThemeExtension* other, double t);

// The set of type T in a list of extensions, or nullptr.
template <typename T>
const T* findExtension(const QList<ThemeExtension>& extensions) {
    for (const ThemeExtension& extension : extensions) {
        if (const T* found = std::get_if<T>(&extension)) return found;
    }
    return nullptr;
}
