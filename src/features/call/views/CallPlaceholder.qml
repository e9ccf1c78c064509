import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The content area of a call before the meeting page is there: the call icon and a word on
// what comes, drawn on the surface of whatever holds it.
Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(360, parent.width - 32)
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            implicitWidth: 72
            implicitHeight: 72
            radius: 36
            color: Theme.colorScheme.primaryContainer

            SvgIcon {
                anchors.centerIn: parent
                name: "call"
                size: 36
                color: Theme.colorScheme.onPrimaryContainer
            }
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.callWindow.waitingTitle
            font: Theme.textTheme.titleMedium
            color: Theme.colorScheme.onSurface
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.callWindow.waitingHint
            font: Theme.textTheme.bodyMedium
            color: Theme.textColors.secondary
        }
    }
}
