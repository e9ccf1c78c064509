#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include "core/utils/joined_run.h"
#include "domain/drafts/entities/draft_entity.h"
#include "domain/drafts/use_cases/drafts_use_cases.h"

struct DraftsState {
    Q_GADGET
    QML_VALUE_TYPE(draftsState)
    Q_PROPERTY(int count READ count)
    // The draft being edited or deleted; -1 for none.
    Q_PROPERTY(double pendingDraftId READ pendingDraftIdValue)

public:
    // In the server's order: the most recently edited first.
    QList<DraftEntity> drafts;
    std::optional<qint64> pendingDraftId;

    int count() const { return int(drafts.size()); }
    double pendingDraftIdValue() const { return pendingDraftId ? double(*pendingDraftId) : -1; }
};

// The user's drafts of the selected organization, as the server keeps them. The conversation
// screens put a chat's draft into the composer when they open and store what is left in the
// composer when they are left; the drafts screen lists, edits and deletes them.
//
// The list belongs to one organization: a switch empties it, and an answer to a request of
// another organization is dropped, so a draft never reaches another organization's server.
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
    // The first load of the selected organization's list: nothing when it is loaded already
    // (since the last switch), the load under way when there is one, else getDrafts. What
    // start-up and the chat list ask for, each once, however their loads overlap.
    QCoro::Task<> loadDrafts();
    // Another organization was selected: its drafts are not known yet.
    Q_INVOKABLE void clear();

    // Creates the drafts unless the first one's chat already has a loaded draft, then reloads.
    QCoro::Task<> saveDraft(CreateDraftsRequestEntity request);
    // Replaces the text of a loaded draft; an empty text deletes it, the same text does nothing.
    QCoro::Task<> editDraft(qint64 draftId, QString text);
    QCoro::Task<> deleteDraft(qint64 draftId);
    Q_INVOKABLE void edit(double draftId, const QString& text);
    Q_INVOKABLE void remove(double draftId);

    // The first loaded draft of a chat, without a request: of these users when they are given
    // (a direct chat, its members with or without the own id), else of the channel and, when
    // given, the topic.
    std::optional<DraftEntity> getDraftForChat(std::optional<qint64> channelId,
                                               std::optional<QString> topicName,
                                               std::optional<QList<qint64>> userIds,
                                               qint64 ownUserId = -1) const;

    // What a conversation screen does with drafts. The text of the chat's draft, "" for none.
    Q_INVOKABLE QString chatDraftText(const QVariantList& userIds, double ownUserId) const;
    Q_INVOKABLE QString topicDraftText(double channelId, const QString& topicName) const;
    // The composer's text as the chat is left: the chat's draft takes it (an emptied composer
    // deletes the draft), or a new draft holds it. Dropped when `organizationId`, the one the
    // chat was opened in, is no longer the selected organization.
    Q_INVOKABLE void leaveChat(const QVariantList& userIds, double ownUserId, const QString& text,
                               double organizationId);
    Q_INVOKABLE void leaveTopic(double channelId, const QString& topicName, const QString& text,
                                double organizationId);
    // The selected organization, for the screens to hand back when they are left; -1 for none.
    Q_INVOKABLE static double selectedOrganizationId();

    // The recipients of a direct draft: the members with the own id, in id order.
    static QList<qint64> directRecipients(QList<qint64> userIds, qint64 ownUserId);

Q_SIGNALS:
    void stateChanged(const DraftsState& state);

private:
    QCoro::Task<> leave(DraftEntity draft, std::optional<qint64> organizationId,
                        qint64 ownUserId);
    const DraftEntity* findFor(const DraftEntity& draft, qint64 ownUserId) const;
    // Whether the loaded list is the selected organization's.
    bool listIsCurrent() const;
    // Whether work started for `organization` under `generation` still belongs to the list.
    bool isCurrent(std::optional<qint64> organization, int generation) const;
    void setPending(std::optional<qint64> draftId);
    void publish(DraftsState state);

    std::shared_ptr<CreateDraftsUseCase> m_createDrafts;
    std::shared_ptr<GetDraftsUseCase> m_getDrafts;
    std::shared_ptr<DeleteDraftUseCase> m_deleteDraft;
    std::shared_ptr<EditDraftUseCase> m_editDraft;
    DraftsState m_state;
    // The organization the list was loaded from, and a count of the switches.
    std::optional<qint64> m_organizationId;
    int m_generation = 0;
    // The organization and switch count of the last load that came back.
    using Loaded = std::pair<std::optional<qint64>, int>;
    std::optional<Loaded> m_loaded;
    JoinedRun<Loaded> m_firstLoad;
};
