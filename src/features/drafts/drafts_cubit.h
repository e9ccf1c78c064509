#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include "domain/drafts/entities/draft_entity.h"
#include "domain/drafts/use_cases/drafts_use_cases.h"

struct DraftsState {
    Q_GADGET
    QML_VALUE_TYPE(draftsState)

public:
    QList<DraftEntity> drafts;
};

// The user's drafts of the selected organization, as the server keeps them. Editing drafts
// comes with the composer; the list is loaded here so that "My activity" counts them.
class DraftsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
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

    // Replaces the list with the server's; a failure leaves the list as it was.
    QCoro::Task<> getDrafts();

Q_SIGNALS:
    void stateChanged(const DraftsState& state);

private:
    void publish(DraftsState state);

    std::shared_ptr<CreateDraftsUseCase> m_createDrafts;
    std::shared_ptr<GetDraftsUseCase> m_getDrafts;
    std::shared_ptr<DeleteDraftUseCase> m_deleteDraft;
    std::shared_ptr<EditDraftUseCase> m_editDraft;
    DraftsState m_state;
};
