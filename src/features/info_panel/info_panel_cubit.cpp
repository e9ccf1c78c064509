/*
 * Keeps one panel status: the toggles and followChosenChat derive the next status from the current
 * one, and setInfoPanelState stores and announces it.
 */
#include "features/info_panel/info_panel_cubit.h"

void InfoPanelCubit::setInfoPanelState(InfoPanelStatus status) {
    m_state = m_state.copyWith(status);
    Q_EMIT stateChanged(m_state);
}

// Earlier details are not remembered: from channelInfo, two calls lead to profileInfo and then to
// closed.
void InfoPanelCubit::toggleProfilePanel() {
    setInfoPanelState(m_state.status == InfoPanelStatus::profileInfo
                          ? InfoPanelStatus::closed
                          : InfoPanelStatus::profileInfo);
}

void InfoPanelCubit::toggleChatInfo(InfoPanelStatus details) {
    setInfoPanelState(m_state.status == InfoPanelStatus::closed ? details
                                                                : InfoPanelStatus::closed);
}

void InfoPanelCubit::followChosenChat(bool isChannel) {
    if (m_state.status == InfoPanelStatus::closed) return;
    setInfoPanelState(isChannel ? InfoPanelStatus::channelInfo : InfoPanelStatus::dmInfo);
}
