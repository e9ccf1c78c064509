/*
 * Reads the server's list of drafts, dropping those with an empty type before they reach the
 * strict DraftDto parser, and converts the rest to entities.
 */
#include "data/drafts/dto/get_drafts_response_dto.h"

namespace {
// True only for a type that is present, a string and empty. A missing or non-string type gives
// false, so DraftDto::fromJson still gets to judge it.
bool hasNoRecipient(const JsonValue& draft) {
    std::string_view type;
    return draft.element()["type"].get_string().get(type) == simdjson::SUCCESS && type.empty();
}
}  // namespace

GetDraftsResponseDto GetDraftsResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    GetDraftsResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.count = r.required<qint64>("count");
    const auto drafts = r.required<JsonValue>("drafts");
    simdjson::dom::array array;
    if (drafts.element().get_array().get(array) != simdjson::SUCCESS)
        drafts.fail(QStringLiteral("array"));
    dto.drafts.reserve(static_cast<qsizetype>(array.size()));
    qsizetype index = 0;
    for (const simdjson::dom::element item : array) {
        // Errors name the draft by its place in the server's list.
        const JsonValue draft(item, &drafts, {}, index++);
        // The index has already advanced for a skipped draft: if entry 1 is dropped, an error in
        // the next one still names 2. The count field is not adjusted either.
        if (!hasNoRecipient(draft)) dto.drafts.append(draft.as<DraftDto>());
    }
    return dto;
}

GetDraftsResponseEntity GetDraftsResponseDto::toEntity() const {
    GetDraftsResponseEntity entity{{msg}, {}};
    entity.drafts.reserve(drafts.size());
    for (const DraftDto& draft : drafts) entity.drafts.append(draft.toEntity());
    return entity;
}
