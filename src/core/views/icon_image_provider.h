#pragma once

#include <QQuickImageProvider>

#include <memory>

// Draws the shipped monochrome icons tinted: "image://icon/<name>/<colour>" renders
// ":/assets/icons/<name>.svg" at the requested size (contained and centred) and paints every
// drawn pixel in the colour ("#aarrggbb" or any name QColor reads; absent: as drawn). One
// provider for every icon keeps the tint out of the views and out of a per-row effect.
class MediaImages;
class QQmlEngine;

class IconImageProvider : public QQuickImageProvider {
public:
    static constexpr auto kId = "icon";

    IconImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Gives an engine the providers the views read images through: the icons, and the pictures of
// messages when `media` is given.
void installImageProviders(QQmlEngine& engine, std::shared_ptr<MediaImages> media = {});
