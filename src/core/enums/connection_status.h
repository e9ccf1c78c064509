#pragma once

#include <QObject>

namespace ConnectionStatuses {
Q_NAMESPACE

// The state of one organization's live event queue as its connection reports it.
enum class ConnectionStatus { connecting, active, inactive };
Q_ENUM_NS(ConnectionStatus)
}  // namespace ConnectionStatuses

using ConnectionStatuses::ConnectionStatus;
