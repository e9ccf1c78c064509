import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat

// The title of a direct or group conversation: the avatar (a group's on every width, a
// person's on wide windows), the name over the status line or the member count; bars while the
// members load.
Item {
    id: title

    required property chatHeader header
    property bool wide: true
    readonly property bool avatarShown: title.wide || (title.header.loaded && title.header.group)

    signal tapped

    objectName: "chatTitle"
    implicitHeight: 44

    Row {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 12

        UserAvatar {
            objectName: "chatTitleAvatar"
            visible: title.avatarShown
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            avatarUrl: title.header.loaded && !title.header.group ? title.header.avatarUrl : ""
            icon: title.header.group ? "group" : "person"
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (title.avatarShown ? 52 : 0)
            spacing: 2

            Label {
                objectName: "chatTitleName"
                width: title.header.group ? Math.min(implicitWidth, title.Window.width * 0.55, parent.width) : Math.min(implicitWidth, parent.width)
                text: title.header.loaded ? title.header.name : Texts.userPlaceholder
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: title.header.loaded ? Theme.textColors.main : "transparent"
                font.family: Theme.textTheme.labelLarge.family
                font.weight: Theme.textTheme.labelLarge.weight
                font.pixelSize: title.wide ? 16 : 14

                Rectangle {
                    anchors.fill: parent
                    visible: !title.header.loaded
                    radius: 4
                    color: Theme.colorScheme.surfaceContainerHighest
                }
            }

            Label {
                objectName: "chatTitleStatus"
                width: Math.min(implicitWidth, parent.width)
                visible: text !== ""
                text: !title.header.loaded ? Texts.online : title.header.group ? Texts.group.membersCount(title.header.memberCount) : title.header.status
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: title.header.loaded ? Theme.textColors.muted : "transparent"
                font: Theme.textTheme.bodySmall

                Rectangle {
                    anchors.fill: parent
                    visible: !title.header.loaded
                    radius: 4
                    color: Theme.colorScheme.surfaceContainerHighest
                }
            }
        }
    }

    // A group's title does nothing on a tap.
    MouseArea {
        anchors.fill: parent
        enabled: title.header.loaded && !title.header.group
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: title.tapped()
    }
}
