#pragma once

#include <QObject>

#include <memory>

#include <QCoroTask>

#include "features/update/domain/use_cases/version_config_use_cases.h"

struct UpdateState {
    Q_GADGET
    Q_PROPERTY(bool isUpdateRequired MEMBER isUpdateRequired)

public:
    // The running version is below the minimum the update index demands.
    bool isUpdateRequired = false;
};

// Provisional stand-in for the update state holder: its state and what it is built from. The
// update feature brings the check of the update index.
class UpdateCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(UpdateState state READ state NOTIFY stateChanged)

public:
    UpdateCubit(std::shared_ptr<GetVersionConfigUseCase> getVersionConfig,
                std::shared_ptr<GetVersionConfigShaUseCase> getVersionConfigSha)
        : m_getVersionConfig(std::move(getVersionConfig))
        , m_getVersionConfigSha(std::move(getVersionConfigSha)) {}

    const UpdateState& state() const { return m_state; }

    // Provisional until the update feature: no update is ever required.
    QCoro::Task<> checkUpdateNeed() { co_return; }

Q_SIGNALS:
    void stateChanged(const UpdateState& state);

private:
    std::shared_ptr<GetVersionConfigUseCase> m_getVersionConfig;
    std::shared_ptr<GetVersionConfigShaUseCase> m_getVersionConfigSha;
    UpdateState m_state;
};
