#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include <QCoroTask>

#include "domain/drafts/entities/draft_entity.h"
#include "domain/drafts/use_cases/drafts_use_cases.h"

struct DraftsState {
    Q_GADGET

public:
    QList<DraftEntity> drafts;
};

// Provisional stand-in for the drafts state holder: its state and what it is built from. The
// drafts feature brings loading and editing drafts.
class DraftsCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(DraftsState state READ state NOTIFY stateChanged)

public:
    DraftsCubit(std::shared_ptr<CreateDraftsUseCase> createDrafts,
                std::shared_ptr<GetDraftsUseCase> getDrafts,
                std::shared_ptr<DeleteDraftUseCase> deleteDraft,
                std::shared_ptr<EditDraftUseCase> editDraft)
        : m_createDrafts(std::move(createDrafts))
        , m_getDrafts(std::move(getDrafts))
        , m_deleteDraft(std::move(deleteDraft))
        , m_editDraft(std::move(editDraft)) {}

    const DraftsState& state() const { return m_state; }

    // Provisional until the drafts feature: loads nothing.
    QCoro::Task<> getDrafts() { co_return; }

Q_SIGNALS:
    void stateChanged(const DraftsState& state);

private:
    std::shared_ptr<CreateDraftsUseCase> m_createDrafts;
    std::shared_ptr<GetDraftsUseCase> m_getDrafts;
    std::shared_ptr<DeleteDraftUseCase> m_deleteDraft;
    std::shared_ptr<EditDraftUseCase> m_editDraft;
    DraftsState m_state;
};
