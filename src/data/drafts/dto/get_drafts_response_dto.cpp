#include "data/drafts/dto/get_drafts_response_dto.h"

GetDraftsResponseDto GetDraftsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    GetDraftsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.count = r.required<qint64>("count");
    dto.drafts = r.required<QList<DraftDto>>("drafts");
    return dto;
}

GetDraftsResponseEntity GetDraftsResponseDto::toEntity() const {
    GetDraftsResponseEntity entity{{msg}, {}};
    entity.drafts.reserve(drafts.size());
    for (const DraftDto& draft : drafts) entity.drafts.append(draft.toEntity());
    return entity;
}
