import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown when start-up fails: why, and a way to close the program. It relies on nothing that
// start-up makes (no theme, no texts), since any of it may be what failed: its colours come in
// with it, from the default palette's compiled-in light theme.
ApplicationWindow {
    id: window

    required property string heading
    required property string reason
    required property string closeText
    // background, text, button, buttonText, buttonRadius.
    required property var look

    width: 520
    height: 240
    visible: true
    title: "Corvalund"
    color: window.look.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: window.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.weight: Font.Medium
            color: window.look.text
        }

        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: window.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: window.look.text
        }

        // The theme's filled button, drawn here without the theme (the shared buttons read it).
        AbstractButton {
            id: closeButton

            objectName: "startUpClose"
            Layout.alignment: Qt.AlignRight
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            leftPadding: 16
            rightPadding: 16
            topPadding: 10
            bottomPadding: 10
            onClicked: window.close()

            background: Rectangle {
                radius: window.look.buttonRadius
                color: window.look.button
                opacity: closeButton.down ? 0.85 : 1
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            contentItem: Label {
                text: window.closeText
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Medium
                color: window.look.buttonText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
