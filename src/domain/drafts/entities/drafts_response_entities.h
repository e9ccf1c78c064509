#pragma once

#include <QList>

#include "domain/common/entities/response_entity.h"
#include "domain/drafts/entities/draft_entity.h"

// The user's drafts in the server's order (most recently edited first).
struct GetDraftsResponseEntity : ResponseEntity {
    QList<DraftEntity> drafts;

    bool operator==(const GetDraftsResponseEntity&) const = default;
};

// The server's ids of the created drafts, in the order they were sent.
struct CreateDraftsResponseEntity : ResponseEntity {
    QList<qint64> ids;

    bool operator==(const CreateDraftsResponseEntity&) const = default;
};
