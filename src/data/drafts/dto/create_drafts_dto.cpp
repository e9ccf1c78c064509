/*
 * Converts a batch of drafts from domain entities to JSON text and reads the server's answer,
 * keeping the order of the drafts throughout.
 */
#include "data/drafts/dto/create_drafts_dto.h"

#include <QStringList>

CreateDraftsRequestDto CreateDraftsRequestDto::fromEntity(const CreateDraftsRequestEntity& entity) {
    CreateDraftsRequestDto dto;
    dto.drafts.reserve(entity.drafts.size());
    for (const DraftEntity& draft : entity.drafts) dto.drafts.append(DraftDto::fromEntity(draft));
    return dto;
}

QString CreateDraftsRequestDto::toJsonText() const {
    QStringList objects;
    objects.reserve(drafts.size());
    for (const DraftDto& draft : drafts) objects.append(draft.toJsonText());
    // Joined as text, because a QJsonArray of objects would lose the key order each draft's text
    // has. No drafts give [].
    return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

CreateDraftsResponseDto CreateDraftsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    CreateDraftsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.ids = r.required<QList<qint64>>("ids");
    return dto;
}
