/*
 * Finds the Markdown links of a text with one shared pattern and turns each into an attachment
 * record. findAll hands fromLink the captures: 1 is the name, 2 the target, 0 the whole link.
 */
#include "domain/messages/entities/editing_attachment.h"

#include "domain/messages/entities/file_extension.h"

const QRegularExpression& EditingAttachment::linkPattern() {
    // Compiled once, on first use. Both parts need at least one character, so "[](x)" and "[a]()"
    // are not matched.
    static const QRegularExpression pattern(QStringLiteral(R"(\[([^\]]+)\]\(([^)]+)\))"));
    return pattern;
}

EditingAttachment EditingAttachment::fromLink(const QString& name, const QString& url,
                                              const QString& rawMatch) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz", and "a." gives "".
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
