import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.InfoPanel

// Opens the information panel; tinted active while the panel is open.
AppIconButton {
    readonly property bool panelOpen: App.infoPanelCubit.state.status !== InfoPanelStatuses.InfoPanelStatus.closed

    iconName: "dock"
    iconColor: panelOpen ? Theme.iconColors.active : Theme.iconColors.regular
}
