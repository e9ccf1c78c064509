/*
 * Reads one vendor service from JSON, where all five texts are required, and converts it to the
 * domain entity.
 */
#include "data/velmora/dto/velmora_service_dto.h"

#include "domain/velmora/entities/velmora_service_entity.h"

VelmoraServiceDto VelmoraServiceDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<QString>("uuid"), r.required<QString>("name"),
            r.required<QString>("description"), r.required<QString>("service_url"),
            r.required<QString>("icon")};
}

VelmoraServiceEntity VelmoraServiceDto::toEntity() const {
    // Filled by position, so this order must follow the entity's own fields.
    return {name, description, serviceUrl, icon};
}
