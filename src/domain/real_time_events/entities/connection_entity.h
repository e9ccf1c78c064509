#pragma once

#include <QString>

#include "core/enums/connection_status.h"

// One status report of one organization's event connection. No value equality.
struct ConnectionEntity {
    qint64 organizationId = 0;
    ConnectionStatus status = ConnectionStatus::inactive;
    // An `active` report made just after a queue was registered: its events begin at the
    // registration, so what happened before it reaches the program only through what it loads.
    // A state holder whose load was asked for before this report may have missed messages in
    // between and fetches them; one asked for later is complete.
    bool newQueue = false;
    // The queue an `active` report is about ("" in the others): a load asked for while this
    // queue was already active is complete whatever this report says.
    QString queueId;
};
