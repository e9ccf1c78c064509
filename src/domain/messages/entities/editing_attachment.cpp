#include "domain/messages/entities/editing_attachment.h"

#include <array>

namespace {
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
}  // namespace

const QRegularExpression& EditingAttachment::linkPattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(\[([^\]]+)\]\(([^)]+)\))"));
    return pattern;
}

EditingAttachment EditingAttachment::fromLink(const QString& name, const QString& url,
                                              const QString& rawMatch) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? name : name.mid(dot + 1);
    return {name, extension, url,
            isImageExtension(extension) ? UploadFileType::image : UploadFileType::file, rawMatch};
}

QList<EditingAttachment> EditingAttachment::findAll(const QString& markdown) {
    QList<EditingAttachment> out;
    auto matches = linkPattern().globalMatch(markdown);
    while (matches.hasNext()) {
        const auto match = matches.next();
        out.append(fromLink(match.captured(1), match.captured(2), match.captured(0)));
    }
    return out;
}
