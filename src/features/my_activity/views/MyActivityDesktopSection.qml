import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.MyActivity

// "My activity" in the messenger view's left column on wide windows: a tile, collapsed at
// first, with the mentions badge and an arrow; expanded it shows the five entries.
Column {
    id: section

    property bool expanded: false
    readonly property MyActivityState activity: App.myActivity(section)

    objectName: "myActivitySection"
    spacing: 4

    Rectangle {
        objectName: "myActivityHeader"
        width: parent.width
        height: 44
        radius: 8
        color: hover.hovered ? Theme.cardColors.background : "transparent"

        Label {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.myActivity
            color: Theme.textColors.main
            font: Theme.textTheme.titleSmall
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            UnreadBadge {
                objectName: "myActivityBadge"
                anchors.verticalCenter: parent.verticalCenter
                count: section.activity ? section.activity.mentionsCount : 0
            }

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_down"
                size: 20
                rotation: section.expanded ? 180 : 0

                Behavior on rotation  {
                    NumberAnimation {
                        duration: 200
                    }
                }
            }
        }

        HoverHandler {
            id: hover

            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: section.expanded = !section.expanded
        }
    }

    Repeater {
        model: section.expanded && section.activity ? section.activity.entries : []

        ActivityChatItem {
            required property var modelData

            objectName: "activityEntry_" + modelData.entry
            width: section.width
            title: modelData.title
            icon: modelData.icon
            circleColor: modelData.color
            count: modelData.count
            muted: modelData.muted
            onTapped: section.activity.tap(modelData.entry, section.Window.width, true)
        }
    }
}
