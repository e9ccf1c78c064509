/*
 * Fills two colour palettes and hands them out as shared constants. Each constructor assigns the
 * inherited light and dark fields in its body, and extensionsFor() later picks one variant's sets
 * from them. The accessors at the end build their palette on the first call and return the same
 * object afterwards, so its address can be kept, as the palette entities do.
 */
#include "core/config/theme_palette.h"

namespace {
// The top byte of a colour is its alpha: 0xFF000000 is opaque black, while a plain 0, the header's
// default for the input fills and primary texts, is fully transparent.
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;
}  // namespace

QList<ThemeExtension> ThemePalette::extensionsFor(Brightness brightness) const {
    // Any brightness other than dark gets the light sets.
    const bool dark = brightness == Brightness::dark;
    QList<ThemeExtension> extensions;
    // The order of the appends is the same for both variants, so an index in the list means the
    // same kind of set in either.
    extensions.append(dark ? darkTextColors : lightTextColors);
    extensions.append(dark ? darkCardColors : lightCardColors);
    extensions.append(dark ? darkMessageColors : lightMessageColors);
    extensions.append(dark ? darkIconColors : lightIconColors);
    extensions.append(dark ? darkNoticeColors : lightNoticeColors);
    return extensions;
}

BlueColdPalette::BlueColdPalette() {
    // Designated initialisers must follow the declaration order of ColorScheme's members, so
    // reordering them there stops this from compiling.
    lightScheme = {.primary = 0xFF7087FF,
                   .onPrimary = 0xFF1B1B1D,
                   .primaryContainer = 0xFFDEE0FF,
                   .onPrimaryContainer = 0xFF121458,
                   .secondary = 0xFF03DAC6,
                   .onSecondary = kBlack,
                   .error = 0xFFBA1A1A,
                   .onError = kWhite,
                   .surface = 0xFFE3EFFA,
                   .onSurface = 0xFF151825,
                   .surfaceContainer = 0xFFF0F2FF,
                   .surfaceContainerHighest = 0xFFE2E6F6,
                   .background = kWhite,
                   .onBackground = kBlack};
    darkScheme = {.primary = 0xFF7087FF,
                  .onPrimary = 0xFF141517,
                  .primaryContainer = 0xFF2B2D9A,
                  .onPrimaryContainer = 0xFFDDE1FF,
                  .secondary = 0xFF03DAC6,
                  .onSecondary = kBlack,
                  .error = 0xFFFFB4AB,
                  .onError = 0xFF690005,
                  .surface = 0xFF222328,
                  .onSurface = 0xFFF1F3FF,
                  .surfaceContainer = 0xFF1A1E31,
                  .surfaceContainerHighest = 0xFF33384D,
                  .background = 0xFF141517,
                  .onBackground = kWhite};
    // From here on the values bind by position, not by name: swapping two members of the same type
    // in a colour set would silently swap their colours here.
    lightTextColors = {0xFF1B1B1D, 0xFF4B5DB2, 0xFF4D5DB0};
    darkTextColors = {kWhite, 0xFFBDBDBD, 0xFFBDBDBD};
    // The last colour is translucent: alpha 0x33 is 51 of 255, or 20 %, so what lies beneath shows
    // through. The dark set uses the same value.
    lightMessageColors = {0xFFE3EFFA, 0xFFC4CEFF, 0xFF7087FF, 0xFFC8FFD5, 0x335051F5};
    darkMessageColors = {0xFF333333, 0xFF252942, 0xFF999999, 0xFF1B3027, 0x335051F5};
    lightCardColors = {0xFFEAF5FF, 0xFFCDE6FF};
    darkCardColors = {0xFF282A32, 0xFF2C3747};
    lightIconColors = {0xFF85B6FF, 0xFF474747, 0xFFCDE6FF, 0xFF1B1B1D, 0xFFCDE6FF};
    darkIconColors = {0xFF707070, 0xFF999999, 0xFF999999, kWhite, 0xFF141517};
    lightNoticeColors = {0xFF7087FF, 0xFF989898, 0xFF1B1B1D, 0xFF7087FF};
    darkNoticeColors = {0xFF3D5EFF, 0xFF5C5855, kWhite, 0xFF3D5EFF};
    darkInputFill = 0xFF282A32;
    lightInputFill = kWhite;
    // Both schemes share the primary 0xFF7087FF; as text it is lightened for the dark variant and
    // darkened for the light one.
    darkPrimaryText = 0xFF8C9FFF;
    lightPrimaryText = 0xFF294BFF;
}

OrangeWarmPalette::OrangeWarmPalette() {
    // Here the surface is white on a grey background, the reverse of the blue palette, whose
    // tinted surface lies on white. The secondary and error colours are the same in both palettes.
    lightScheme = {.primary = 0xFFFF8438,
                   .onPrimary = 0xFF1B1B1D,
                   .primaryContainer = 0xFFFFDCC7,
                   .onPrimaryContainer = 0xFF2E1505,
                   .secondary = 0xFF03DAC6,
                   .onSecondary = kBlack,
                   .error = 0xFFBA1A1A,
                   .onError = kWhite,
                   .surface = kWhite,
                   .onSurface = 0xFF1E1B18,
                   .surfaceContainer = 0xFFF6EEE8,
                   .surfaceContainerHighest = 0xFFE9DED5,
                   .background = 0xFFE6E6E6,
                   .onBackground = kBlack};
    darkScheme = {.primary = 0xFFFF8438,
                  .onPrimary = 0xFF1B1B1D,
                  .primaryContainer = 0xFF5A2F0F,
                  .onPrimaryContainer = 0xFFFFDCC7,
                  .secondary = 0xFF03DAC6,
                  .onSecondary = kBlack,
                  .error = 0xFFFFB4AB,
                  .onError = 0xFF690005,
                  .surface = 0xFF333333,
                  .onSurface = kWhite,
                  .surfaceContainer = 0xFF1C1B1F,
                  .surfaceContainerHighest = 0xFF323232,
                  .background = 0xFF1B1B1D,
                  .onBackground = kWhite};
    lightTextColors = {0xFF1B1B1D, 0xFF626262, 0xFF666666};
    darkTextColors = {kWhite, 0xFFBDBDBD, 0xFFBDBDBD};
    lightMessageColors = {kWhite, 0xFFFFF1E2, 0xFF989898, 0xFFE2FFE9, 0x80F3721E};
    // The last colour is the primary 0xFFFF8438 with its alpha lowered to 0x80, 128 of 255, about
    // half opaque.
    darkMessageColors = {0xFF333333, 0xFF47382B, 0xFF999999, 0xFF1C2B20, 0x80FF8438};
    lightCardColors = {0xFFF5F5F5, 0xFFFFE7CC};
    darkCardColors = {0xFF373737, 0xFF4B4B4B};
    lightIconColors = {0xFF989898, 0xFF474747, 0xFFFFE7CC, 0xFF1B1B1D, 0xFFFFE7CC};
    darkIconColors = {0xFF707070, 0xFF999999, 0xFF999999, kWhite, 0xFF484848};
    lightNoticeColors = {0xFFFF8438, 0xFF989898, 0xFF1B1B1D, 0xFFFF8438};
    darkNoticeColors = {0xFFC2410C, 0xFF5C5855, kWhite, 0xFFC2410C};
    darkInputFill = 0xFF3D3D3D;
    // Equals the light scheme's background, as in the blue palette; change the two together to
    // keep them matching.
    lightInputFill = 0xFFE6E6E6;
    darkPrimaryText = 0xFFFFA873;
    lightPrimaryText = 0xFFA33E00;
}

const BlueColdPalette& blueColdPalette() {
    // A function-local static is built once, even with concurrent first calls, and exists before
    // any caller can use it, whatever the initialisation order of other globals.
    static const BlueColdPalette instance;
    return instance;
}

const OrangeWarmPalette& orangeWarmPalette() {
    static const OrangeWarmPalette instance;
    return instance;
}
