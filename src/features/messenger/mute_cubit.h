/*
 * Keeps shared ownership of the use cases that update subscription settings and topic muting, so
 * both live at least as long as this object.
 */
#pragma once

#include <QObject>

#include <memory>

#include "domain/channels/use_cases/channels_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

// Provisional stand-in for the muting state holder: what it is built from.
class MuteCubit : public QObject {
    Q_OBJECT

public:
    // The object starts without a QObject parent, so its creator has to arrange its lifetime.
    MuteCubit(std::shared_ptr<UpdateSubscriptionSettingsUseCase> updateSubscriptionSettings,
              std::shared_ptr<UpdateTopicMutingUseCase> updateTopicMuting)
        : m_updateSubscriptionSettings(std::move(updateSubscriptionSettings))
        , m_updateTopicMuting(std::move(updateTopicMuting)) {}

private:
    std::shared_ptr<UpdateSubscriptionSettingsUseCase> m_updateSubscriptionSettings;
    std::shared_ptr<UpdateTopicMutingUseCase> m_updateTopicMuting;
};
