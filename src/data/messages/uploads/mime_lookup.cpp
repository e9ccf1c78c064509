/*
 * Looks a MIME type up in Qt's database by extension alone, without opening the file.
 */
#include "data/messages/uploads/mime_lookup.h"

#include <QMimeDatabase>

std::optional<QString> mimeTypeForFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "README" and "a." both end here.
    if (dot < 0 || dot == fileName.size() - 1) return std::nullopt;
    const QString extension = fileName.mid(dot + 1).toLower();
    // The made-up base name leaves just the last extension to match: "a.tar.gz" is looked up as
    // "x.gz".
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension,
                                                           QMimeDatabase::MatchExtension);
    // Qt answers an unknown extension with its default type, which counts as no match.
    if (!type.isValid() || type.isDefault()) return std::nullopt;
    return type.name();
}
