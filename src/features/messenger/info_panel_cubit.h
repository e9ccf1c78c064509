#pragma once

#include <QObject>

namespace InfoPanelStatuses {
Q_NAMESPACE

// What the side information panel shows.
enum class InfoPanelStatus { closed, channelInfo, dmInfo, profileInfo };
Q_ENUM_NS(InfoPanelStatus)
}  // namespace InfoPanelStatuses

using InfoPanelStatuses::InfoPanelStatus;

struct InfoPanelState {
    Q_GADGET
    Q_PROPERTY(InfoPanelStatuses::InfoPanelStatus status MEMBER status)

public:
    InfoPanelStatus status = InfoPanelStatus::closed;
};

// The information panel's state holder; it starts with the panel closed.
class InfoPanelCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(InfoPanelState state READ state NOTIFY stateChanged)

public:
    const InfoPanelState& state() const { return m_state; }

    Q_INVOKABLE void setInfoPanelState(InfoPanelStatuses::InfoPanelStatus status) {
        m_state.status = status;
        Q_EMIT stateChanged(m_state);
    }

Q_SIGNALS:
    void stateChanged(const InfoPanelState& state);

private:
    InfoPanelState m_state;
};
