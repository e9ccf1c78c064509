import QtQuick
import QtQuick.Controls
import Corvalund

// The public server offered beside a typed link: its logo and label on a card.
ItemDelegate {
    id: tile

    required property string logo
    required property string label

    objectName: "publicServerTile"
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10

    background: Rectangle {
        radius: 12
        color: tile.hovered ? Theme.cardColors.highlight : Theme.cardColors.background
    }

    contentItem: Row {
        spacing: 12

        Image {
            objectName: "publicServerLogo"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            sourceSize: Qt.size(40, 40)
            fillMode: Image.PreserveAspectFit
            source: tile.logo
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: tile.availableWidth - 52
            elide: Text.ElideRight
            text: tile.label
            textFormat: Text.PlainText
            color: Theme.textColors.main
            font: Theme.textTheme.bodyLarge
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
