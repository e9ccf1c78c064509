#include "features/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace {
double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& colour, double minimum) {
    // Measured as drawn: 8 bits a channel. A shade that passes only before rounding can fail
    // once painted.
    const QColor background(colour.red(), colour.green(), colour.blue());
    if (contrastRatio(text, background) >= minimum) return text;
    // Towards black on a light background, towards white on a dark one, keeping hue and
    // saturation; black or white themselves when no shade between reads well enough.
    const bool darken = luminance(background) > 0.18;
    const QColor hsl = text.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    const float step = darken ? -0.01F : 0.01F;
    for (int i = 0; i < 100; ++i) {
        lightness = std::clamp(lightness + step, 0.0F, 1.0F);
        const QColor shade = QColor::fromHslF(hue, saturation, lightness, text.alphaF()).toRgb();
        const QColor painted(shade.red(), shade.green(), shade.blue(), shade.alpha());
        if (contrastRatio(painted, background) >= minimum) return painted;
        if (lightness <= 0.0F || lightness >= 1.0F) break;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}
