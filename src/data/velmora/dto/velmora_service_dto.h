#pragma once

#include <QString>

#include "core/utils/json_reader.h"

struct VelmoraServiceEntity;

// One web service the vendor offers to the organization.
struct VelmoraServiceDto {
    QString uuid;
    QString name;
    QString description;
    QString serviceUrl;
    QString icon;

    static VelmoraServiceDto fromJson(const JsonValue& value);
    // The uuid is not kept.
    VelmoraServiceEntity toEntity() const;

    bool operator==(const VelmoraServiceDto&) const = default;
};
