#pragma once

#include "core/enums/connection_status.h"

// One status report of one organization's event connection. No value equality.
struct ConnectionEntity {
    qint64 organizationId = 0;
    ConnectionStatus status = ConnectionStatus::inactive;
};
