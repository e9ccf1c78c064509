#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include "domain/messages/entities/upload_file_entity.h"

// One attachment link, [name](url), in the Markdown of a message being edited.
struct EditingAttachment {
    QString name;
    // The name after its last "."; the whole name when it has none.
    QString extension;
    QString url;
    // image for the known picture extensions (case-sensitive), else file.
    UploadFileType type = UploadFileType::file;
    // The link as written, "[name](url)".
    QString rawMatch;

    // \[([^\]]+)\]\(([^)]+)\): the link text and the target.
    static const QRegularExpression& linkPattern();
    static EditingAttachment fromLink(const QString& name, const QString& url,
                                      const QString& rawMatch);
    // Every link of the text, in order.
    static QList<EditingAttachment> findAll(const QString& markdown);

    bool operator==(const EditingAttachment&) const = default;
};
