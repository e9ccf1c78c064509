pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Call

// The floating call window over the whole shell: dragged by its header, resized from its corner,
// fullscreen, minimized into the dock rectangle, closed. Its geometry rules live in
// CallWindowLayout; the web view stays alive while minimized so the call goes on.
Item {
    id: modal

    required property string meetUrl
    required property bool isMinimized
    required property bool isFullscreen
    property bool hasDockRect: false
    // In global logical pixels.
    property rect dockRect

    signal close
    signal minimize
    signal restore
    signal toggleFullscreen

    readonly property rect target: layout.targetRect

    CallWindowLayout {
        id: layout

        area: Qt.size(modal.width, modal.height)
        minimized: modal.isMinimized
        fullscreen: modal.isFullscreen
        hasDockRect: modal.hasDockRect
        dockRect: {
            const local = modal.mapFromGlobal(modal.dockRect.x, modal.dockRect.y);
            return Qt.rect(local.x, local.y, modal.dockRect.width, modal.dockRect.height);
        }
    }

    // Not dismissible: the application waits while the call window is open.
    Rectangle {
        objectName: "callBarrier"
        anchors.fill: parent
        visible: !modal.isMinimized
        color: Qt.rgba(0, 0, 0, 0.25)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: frame

        objectName: "callWindow"
        x: modal.target.x
        y: modal.target.y
        width: modal.target.width
        height: modal.target.height
        radius: 12
        clip: true
        antialiasing: true
        color: Theme.colorScheme.surface
        opacity: modal.isMinimized ? 0 : 1
        enabled: !modal.isMinimized

        Behavior on x  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        Behavior on width  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        Behavior on height  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        Behavior on opacity  {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }

        Rectangle {
            id: header

            objectName: "callHeader"
            width: parent.width
            height: 52
            radius: frame.radius
            color: Theme.colorScheme.surfaceContainerHighest

            // Square lower corners: the header meets the content in a straight line.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            DragHandler {
                enabled: !modal.isFullscreen
                target: null
                property point last
                onActiveChanged: last = centroid.scenePosition
                onCentroidChanged: {
                    if (!active)
                        return;
                    layout.drag(centroid.scenePosition.x - last.x, centroid.scenePosition.y - last.y);
                    last = centroid.scenePosition;
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 10
                spacing: 0

                SvgIcon {
                    name: "call"
                    size: 18
                    color: Theme.colorScheme.primary
                }
                Item {
                    implicitWidth: 8
                }
                Label {
                    Layout.fillWidth: true
                    text: Texts.call.call
                    font: Theme.textTheme.titleSmall
                    color: Theme.colorScheme.onSurface
                    elide: Text.ElideRight
                }
                AppIconButton {
                    objectName: "callMinimize"
                    iconName: modal.isMinimized ? "unfold_more" : "minimize"
                    iconSize: 20
                    iconColor: Theme.colorScheme.onSurface
                    Accessible.name: modal.isMinimized ? Texts.call.restore : Texts.call.minimize
                    ToolTip.visible: hovered
                    ToolTip.text: modal.isMinimized ? Texts.call.restore : Texts.call.minimize
                    onClicked: modal.isMinimized ? modal.restore() : modal.minimize()
                }
                AppIconButton {
                    objectName: "callFullscreen"
                    iconName: modal.isFullscreen ? "close_fullscreen" : "open_in_full"
                    iconSize: 20
                    iconColor: Theme.colorScheme.onSurface
                    Accessible.name: modal.isFullscreen ? Texts.call.exitFullscreen : Texts.call.fullscreen
                    ToolTip.visible: hovered
                    ToolTip.text: modal.isFullscreen ? Texts.call.exitFullscreen : Texts.call.fullscreen
                    onClicked: modal.toggleFullscreen()
                }
                AppIconButton {
                    objectName: "callClose"
                    iconName: "close"
                    iconSize: 20
                    iconColor: Theme.colorScheme.onSurface
                    Accessible.name: Texts.general.close
                    ToolTip.visible: hovered
                    ToolTip.text: Texts.general.close
                    onClicked: modal.close()
                }
            }
        }

        Rectangle {
            id: divider

            y: header.height
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        CallPlaceholder {
            objectName: "callPlaceholder"
            y: header.height + 1
            width: parent.width
            height: Math.max(0, frame.height - 53)
            visible: webArea.status !== Loader.Ready
        }

        Loader {
            id: webArea

            objectName: "callWebViewArea"
            y: header.height + 1
            width: parent.width
            height: Math.max(0, frame.height - 53)
            active: modal.meetUrl !== ""
            enabled: !modal.isMinimized
            opacity: modal.isMinimized ? 0 : 1
            source: "CallWebView.qml"
            onLoaded: item.meetUrl = Qt.binding(() => modal.meetUrl)
        }

        Item {
            objectName: "callResizeHandle"
            visible: !modal.isFullscreen && !modal.isMinimized
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 36
            height: 36
            Accessible.name: Texts.callWindow.resize

            SvgIcon {
                anchors.centerIn: parent
                name: "south_east"
                size: 18
                color: Theme.iconColors.secondary
            }

            HoverHandler {
                cursorShape: Qt.SizeFDiagCursor
            }
            DragHandler {
                target: null
                property point last
                onActiveChanged: last = centroid.scenePosition
                onCentroidChanged: {
                    if (!active)
                        return;
                    layout.resize(centroid.scenePosition.x - last.x, centroid.scenePosition.y - last.y);
                    last = centroid.scenePosition;
                }
            }
        }
    }
}
