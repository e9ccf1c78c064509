#pragma once

#include <QMap>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "core/enums/connection_status.h"
#include "domain/real_time_events/entities/connection_entity.h"

// The latest status report of every organization that ever reported, and whether a check of
// the connections runs. No value equality: every publish notifies.
struct RealTimeState {
    Q_GADGET
    QML_VALUE_TYPE(realTimeState)
    Q_PROPERTY(bool isCheckingConnection MEMBER isCheckingConnection)
    Q_PROPERTY(ConnectionStatuses::ConnectionStatus connectionStatus READ connectionStatus)

public:
    bool isCheckingConnection = false;
    QMap<qint64, ConnectionEntity> connections;

    // The selected organization's latest status; inactive when it never reported or none is
    // selected.
    ConnectionStatus connectionStatus() const;

    RealTimeState copyWith(std::optional<QMap<qint64, ConnectionEntity>> newConnections,
                           std::optional<bool> newIsCheckingConnection = std::nullopt) const;
};
