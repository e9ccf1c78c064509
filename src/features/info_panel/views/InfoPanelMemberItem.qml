import QtQuick
import QtQuick.Controls
import Corvalund

// One member of a channel: avatar, name and presence line on a card.
Rectangle {
    id: item

    // A row of the members state holder: fullName, avatarUrl, presenceText, ...
    required property var member

    objectName: "memberItem_" + item.member.userId
    implicitHeight: 56
    radius: 8
    color: Theme.cardColors.background

    UserAvatar {
        id: avatar

        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        avatarUrl: item.member.avatarUrl
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Label {
            width: parent.width
            text: item.member.fullName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.main
            font: Theme.textTheme.bodyLarge
        }

        Label {
            objectName: "memberPresence"
            width: parent.width
            text: item.member.presenceText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }
    }
}
