/*
 * Takes the extension off a file name and checks it against a fixed list of image types.
 * hasImageExtension chains the two; the lower-casing in extensionOf is what lets the exact
 * comparison accept "photo.PNG".
 */
#include "domain/messages/entities/file_extension.h"

#include <array>

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "notes" and "notes." both give "", while ".png" gives "png".
    if (dot < 0 || dot == name.size() - 1) return QString();
    return name.mid(dot + 1).toLower();
}

bool isImageExtension(const QString& extension) {
    static const std::array<QLatin1String, 9> images{
        QLatin1String("png"),  QLatin1String("jpg"),  QLatin1String("jpeg"),
        QLatin1String("gif"),  QLatin1String("webp"), QLatin1String("bmp"),
        QLatin1String("heic"), QLatin1String("heif"), QLatin1String("svg")};
    for (const auto& image : images) {
        if (extension == image) return true;
    }
    return false;
}

bool hasImageExtension(const QString& name) {
    return isImageExtension(extensionOf(name));
}
