/*
 * Renders SVG icons from the resources into images for QML, optionally in one colour, and
 * registers the image providers with an engine. An id carries the icon's name and, after a slash,
 * its tint.
 */
#include "core/views/icon_image_provider.h"

#include <QColor>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

#include "core/views/media_image_provider.h"

namespace {
constexpr int kDefaultSize = 24;
}  // namespace

void installImageProviders(QQmlEngine& engine, std::shared_ptr<MediaImages> media) {
    // The engine takes ownership of a provider; the check makes a repeated call harmless. Without
    // media the second provider is left out, and a later call can still add it.
    if (!engine.imageProvider(QLatin1String(IconImageProvider::kId)))
        engine.addImageProvider(QLatin1String(IconImageProvider::kId), new IconImageProvider);
    if (media && !engine.imageProvider(QLatin1String(MediaImageProvider::kId))) {
        engine.addImageProvider(QLatin1String(MediaImageProvider::kId),
                                new MediaImageProvider(std::move(media), &engine));
    }
}

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? id : id.left(slash);
    // "bell/red" gives the name "bell" and a red tint; without a slash the colour stays invalid
    // and the icon keeps its own colours.
    const QColor tint = slash < 0 ? QColor() : QColor(id.mid(slash + 1));
    // Names come from the views; a name holding a path step is no icon of ours.
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return {};

    QSvgRenderer svg(QStringLiteral(":/assets/icons/%1.svg").arg(name));
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : kDefaultSize,
                       requestedSize.height() > 0 ? requestedSize.height() : kDefaultSize);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!svg.isValid()) {
        if (size) *size = target;
        return image;
    }
    QSizeF drawn = svg.viewBoxF().size();
    // A 24 by 12 view box in a 48 by 48 target becomes 48 by 24, drawn 12 down to stay centred.
    drawn.scale(target, Qt::KeepAspectRatio);
    const QRectF bounds((target.width() - drawn.width()) / 2,
                        (target.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, bounds);
    if (tint.isValid()) {
        // SourceIn keeps the alpha already drawn and replaces only the colour, so the icon must be
        // rendered before this fill.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    painter.end();
    if (size) *size = target;
    return image;
}
