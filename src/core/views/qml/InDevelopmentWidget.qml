import QtQuick
import QtQuick.Controls
import Corvalund

// The "Work in progress" card, at most 620 wide, centred in a scrollable area.
Flickable {
    id: area

    contentWidth: width
    contentHeight: Math.max(height, card.height + 48)
    clip: true

    Rectangle {
        id: card

        objectName: "inDevelopmentCard"
        anchors.centerIn: parent
        width: Math.min(620, area.width - 32)
        height: content.implicitHeight + 64
        radius: 12
        color: Theme.cardColors.background

        Column {
            id: content

            anchors.centerIn: parent
            width: card.width - 64
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: Theme.colorScheme.primary

                SvgIcon {
                    anchors.centerIn: parent
                    name: "construction"
                    color: Theme.white
                    size: 32
                }
            }

            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.inDevelopment.title
                color: Theme.textColors.main
                font: Theme.textTheme.titleLarge
            }

            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.inDevelopment.subtitle
                color: Theme.textColors.main
                font: Theme.textTheme.bodyLarge
            }

            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.inDevelopment.body
                color: Theme.textColors.secondary
                font: Theme.textTheme.bodyMedium
            }
        }
    }
}
