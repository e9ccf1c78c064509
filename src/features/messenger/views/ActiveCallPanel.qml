import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Messenger

// The bar at the bottom of the left column while a call runs in the call window: the way back
// into a minimized call. After each frame it tells the view where it is, so the call window can
// dock there; while no call runs it takes no space and withdraws a reported place once.
Rectangle {
    id: panel

    required property MessengerViewState viewState
    readonly property bool active: App.callCubit.state.isCallActive

    function report() {
        if (!panel.active || panel.width <= 0 || panel.height <= 0)
            return;
        const origin = panel.mapToGlobal(0, 0);
        panel.viewState.reportCallDockRect(Qt.rect(origin.x, origin.y, panel.width, panel.height));
    }

    objectName: "activeCallPanel"
    implicitHeight: panel.active ? 52 : 0
    visible: panel.active
    color: Theme.colorScheme.surface
    onActiveChanged: {
        if (!panel.active)
            panel.viewState.clearDockRectIfNeeded();
    }

    Label {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: Texts.call.activeCall
        color: Theme.callGreen
        font: Theme.textTheme.titleSmall
    }

    AppIconButton {
        objectName: "returnToCallButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "join_call"
        iconColor: Theme.callGreen
        ToolTip.visible: hovered
        ToolTip.text: Texts.call.returnToCall
        onClicked: App.callCubit.restoreCall()
    }

    Connections {
        target: panel.Window.window
        enabled: panel.active

        function onFrameSwapped() {
            panel.report();
        }
    }
}
