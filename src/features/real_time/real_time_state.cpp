/*
 * Looks up the selected organization in the stored reports and builds changed copies of the state,
 * leaving the original untouched.
 */
#include "features/real_time/real_time_state.h"

#include "core/config/app_constants.h"

ConnectionStatus RealTimeState::connectionStatus() const {
    const auto selected = AppConstants::selectedOrganizationId;
    if (!selected) return ConnectionStatus::inactive;
    const auto found = connections.constFind(*selected);
    return found == connections.constEnd() ? ConnectionStatus::inactive : found->status;
}

// An argument left as nullopt keeps the current field: copyWith(nullopt, true) sets only the
// checking flag and keeps all connections.
RealTimeState RealTimeState::copyWith(std::optional<QMap<qint64, ConnectionEntity>> newConnections,
                                      std::optional<bool> newIsCheckingConnection) const {
    RealTimeState next = *this;
    if (newConnections) next.connections = std::move(*newConnections);
    if (newIsCheckingConnection) next.isCheckingConnection = *newIsCheckingConnection;
    return next;
}
