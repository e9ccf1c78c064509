import QtQuick
import QtQuick.Controls
import Corvalund

// A message's time, followed by a dot while another's message is unread; a bar instead while
// the row is a placeholder.
Row {
    id: time

    property string text
    property bool showUnreadDot: false
    property bool isSkeleton: false
    // What the time is drawn on; the time colour is kept legible on it.
    property color backgroundColor: Theme.messageColors.incomingBubble

    objectName: "messageTime"
    spacing: 4

    Rectangle {
        visible: time.isSkeleton
        width: 30
        height: 10
        radius: 4
        color: Theme.colorScheme.surfaceContainerHighest
        anchors.verticalCenter: parent.verticalCenter
    }

    Label {
        objectName: "messageTimeText"
        visible: !time.isSkeleton
        text: time.text
        textFormat: Text.PlainText
        font: Theme.textTheme.bodyMedium
        color: Theme.readableOn(Theme.messageColors.timeText, time.backgroundColor)
        anchors.verticalCenter: parent.verticalCenter
    }

    Rectangle {
        objectName: "unreadDot"
        visible: time.showUnreadDot && !time.isSkeleton
        width: 8
        height: 8
        radius: 4
        color: Theme.colorScheme.primary
        anchors.verticalCenter: parent.verticalCenter
    }
}
