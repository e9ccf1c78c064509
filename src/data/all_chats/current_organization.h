#pragma once

#include <QtGlobal>

#include "core/config/app_constants.h"

// The organization local rows are tagged with: the selected one, -1 when none is selected.
inline qint64 currentOrganizationId() {
    return AppConstants::selectedOrganizationId.value_or(-1);
}
