import QtQuick
import QtQuick.Controls
import Corvalund

// One fact under a draft's text: a small icon and a short label.
Item {
    id: item

    required property string icon
    required property string text
    // The room left after it on its line of the wrapping row: the row itself keeps only the
    // gap between lines.
    property real trailingGap: 6

    implicitWidth: row.implicitWidth + item.trailingGap
    implicitHeight: row.implicitHeight

    Row {
        id: row

        spacing: 4

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: item.icon
            size: 16
            color: Theme.iconColors.secondary
        }

        Label {
            objectName: "draftMetaText"
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            color: Theme.textColors.secondary
            font: Theme.textTheme.labelSmall
        }
    }
}
