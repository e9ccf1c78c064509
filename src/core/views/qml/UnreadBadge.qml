import QtQuick
import Corvalund
import Corvalund.ChatList
import Corvalund.Theme

// The unread counter: nothing below 1, else a pill as wide as its text, "999+" from 1000 on;
// grey when muted, the notice accent otherwise.
Rectangle {
    id: badge

    property int count: 0
    property bool muted: false
    readonly property string text: ChatListViews.badgeText(badge.count)

    visible: badge.text !== ""
    implicitWidth: badge.visible ? Math.max(implicitHeight, label.implicitWidth + 12) : 0
    implicitHeight: badge.visible ? 20 : 0
    radius: height / 2
    color: badge.muted ? Theme.noticeColors.mutedBadge : Theme.noticeColors.accent

    Text {
        id: label

        objectName: "badgeText"
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: Theme.noticeColors.badgeText
        font.family: Theme.textTheme.labelSmall.family
        font.weight: Font.DemiBold
        font.pixelSize: 12
    }
}
