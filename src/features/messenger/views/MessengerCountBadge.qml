import QtQuick
import QtQuick.Controls
import Corvalund

// An unread counter: nothing below 1, "999+" from 1000, grey when muted.
Rectangle {
    id: badge

    property int count: 0
    property bool muted: false

    visible: badge.count > 0
    width: visible ? Math.max(20, label.implicitWidth + 10) : 0
    height: 20
    radius: 10
    color: badge.muted ? Theme.noticeColors.mutedBadge : Theme.noticeColors.badge

    Label {
        id: label

        objectName: "badgeText"
        anchors.centerIn: parent
        text: badge.count >= 1000 ? "999+" : String(badge.count)
        color: Theme.noticeColors.badgeText
        font: Theme.textTheme.labelSmall
    }
}
