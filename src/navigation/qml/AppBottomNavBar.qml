pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund

// The bottom bar of narrow windows: four branch icons and the user's avatar, 80 high, spread
// with equal space between them. The current item sits on a faint rounded square.
Rectangle {
    id: bar

    property int currentIndex: 0
    // The signed-in user's picture; without one the avatar shows the person icon.
    property string avatarUrl: ""
    readonly property var icons: ["home_s36", "chat_bubble_s36", "calendar_s36", "mail_s36"]
    readonly property color currentFill: Qt.rgba(Theme.textColors.main.r, Theme.textColors.main.g, Theme.textColors.main.b, 0.05)

    signal branchSelected(int index)

    implicitHeight: 80
    color: Theme.colorScheme.background

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: (row.width - 5 * 56) / 4

        Repeater {
            model: 5

            AbstractButton {
                id: item

                required property int index
                readonly property bool current: item.index === bar.currentIndex

                objectName: "bottomBarItem" + item.index
                width: 56
                height: 56
                onClicked: bar.branchSelected(item.index)

                background: Item {
                    Rectangle {
                        objectName: "currentHighlight"
                        anchors.fill: parent
                        radius: 12
                        visible: item.current
                        color: bar.currentFill
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: Theme.textColors.main
                        opacity: item.down ? 0.12 : 0
                    }
                }

                contentItem: Item {
                    SvgIcon {
                        anchors.centerIn: parent
                        visible: item.index < 4
                        name: item.index < 4 ? bar.icons[item.index] : "person"
                        size: 28
                        color: item.current ? Theme.iconColors.active : Theme.iconColors.regular
                    }

                    UserAvatar {
                        objectName: "bottomBarAvatar"
                        anchors.centerIn: parent
                        visible: item.index === 4
                        size: 36
                        avatarUrl: bar.avatarUrl
                    }
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
