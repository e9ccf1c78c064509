#pragma once

#include <QList>

#include "domain/drafts/entities/draft_entity.h"

struct CreateDraftsRequestEntity {
    QList<DraftEntity> drafts;

    bool operator==(const CreateDraftsRequestEntity&) const = default;
};

// Replaces the stored draft `id` with `draft`; the id of `draft` itself is not sent.
struct EditDraftRequestEntity {
    qint64 id = 0;
    DraftEntity draft;

    bool operator==(const EditDraftRequestEntity&) const = default;
};
