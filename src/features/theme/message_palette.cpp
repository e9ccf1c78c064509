/*
 * Turns a theme into the colour strings that message bodies are rendered with. Most foregrounds go
 * through one helper, which lays the tint over each bubble and adjusts the colour until it reads
 * there; the results are written out as hex text.
 */
#include "features/theme/message_palette.h"

#include <QColor>

#include "core/config/theme_colors.h"
#include "features/theme/contrast.h"

namespace {
// Scales the alpha the colour already has instead of replacing it: alpha 0.5 at opacity 0.12 gives
// 0.06.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// `top` drawn over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    // Black at alpha 0.06 over white gives 0.94 in each channel. The result has to be opaque,
    // because readableOn ignores the alpha of its background.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// The plain name() would drop the alpha that the faint backgrounds depend on.
QString text(const QColor& color) {
    return color.name(QColor::HexArgb);
}
}  // namespace

MessageHtmlPalette messagePaletteOf(const AppTheme& theme) {
    const ColorScheme& scheme = theme.colorScheme;
    const MessageColors& bubbles = *theme.extension<MessageColors>();
    const QColor incoming = QColor::fromRgba(bubbles.incomingBubble);
    const QColor own = QColor::fromRgba(bubbles.ownBubble);
    // Readable on both bubbles: the second pass keeps the first's contrast, only moving further.
    const auto readable = [&](const QColor& color, const QColor& tint = Qt::transparent) {
        // The default tint has alpha 0, so over() then yields the plain bubble colour.
        return readableOn(readableOn(color, over(tint, incoming)), over(tint, own));
    };
    const QColor primary = readable(QColor::fromRgba(scheme.primary));
    const QColor codeTint = withOpacity(QColor::fromRgba(scheme.onSurface), 0.06);
    const QColor onSurface = QColor::fromRgba(scheme.onSurface);

    MessageHtmlPalette palette;
    palette.link = text(primary);
    palette.mentionText = palette.link;
    palette.mentionBackground = text(withOpacity(primary, 0.12));
    palette.codeBackground = text(codeTint);
    palette.codeText = text(onSurface);
    palette.muted = text(readable(QColor::fromRgba(theme.extension<TextColors>()->muted)));
    // Comments are drawn on the code tint, so the muted colour is measured again there and may end
    // up different from palette.muted.
    palette.comment =
        text(readable(QColor::fromRgba(theme.extension<TextColors>()->muted), codeTint));
    palette.name = palette.codeText;
    palette.operatorColor = palette.codeText;
    const bool dark = theme.brightness == Brightness::dark;
    const auto hue = [&](QRgb onLight, QRgb onDark) {
        // fromRgb ignores the alpha byte, so the six-digit constants below come out opaque.
        return text(readable(QColor::fromRgb(dark ? onDark : onLight), codeTint));
    };
    palette.keyword = hue(0x7b1fa2, 0xd0a2ff);
    palette.function = hue(0x1565c0, 0x9ecbff);
    palette.string = hue(0x2e7d32, 0xa5d6a7);
    palette.number = hue(0xb44f00, 0xffcc80);
    palette.builtin = hue(0x00697a, 0x80deea);
    return palette;
}
