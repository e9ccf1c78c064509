import QtQuick
import QtQuick.Controls
import Corvalund

// The hidden part of a spoiler block in a message. Collapsed it is a box saying "Show spoiler";
// a tap anywhere on it shows the hidden part, indented beside a vertical line, and the next tap
// hides it again. Each view starts collapsed; nothing outside learns whether it is open.
// The hidden part is the views placed inside (text blocks, images, links, top to bottom, each as
// wide as the column they are given); without any, `text` is shown as plain text.
Item {
    id: spoiler

    // The hidden part as plain text, shown when nothing is placed inside.
    property string text: ""
    default property alias content: contentColumn.data
    property bool revealed: false

    readonly property bool hasContent: contentColumn.children.length > 0
    readonly property Item shownLook: spoiler.revealed ? revealedLook : collapsedLook
    // The ease-out curve of both changes; the looks cross-fade while the space follows.
    readonly property var easeOut: [0, 0, 0.58, 1, 1, 1]

    function toggle() {
        spoiler.revealed = !spoiler.revealed;
    }

    objectName: "messageSpoiler"
    implicitWidth: spoiler.shownLook.implicitWidth
    implicitHeight: spoiler.shownLook.implicitHeight
    clip: true

    Behavior on implicitWidth  {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: spoiler.easeOut
        }
    }

    Behavior on implicitHeight  {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: spoiler.easeOut
        }
    }

    // Under the looks: a link inside the hidden part takes its own tap; every other tap anywhere
    // on the view toggles it (the message's text placed inside folds it by itself).
    MouseArea {
        objectName: "spoilerTapArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: spoiler.toggle()
    }

    Rectangle {
        id: collapsedLook

        readonly property color labelColor: Theme.readableOn(Theme.textColors.secondary, collapsedLook.color)

        objectName: "spoiler-collapsed"
        width: spoiler.width
        height: collapsedLook.implicitHeight
        implicitWidth: showLabel.implicitWidth + 24
        implicitHeight: showLabel.implicitHeight + 16
        radius: 8
        color: Theme.colorScheme.surfaceContainerHighest
        opacity: spoiler.revealed ? 0 : 1
        visible: collapsedLook.opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 150
                easing.type: Easing.Bezier
                easing.bezierCurve: spoiler.easeOut
            }
        }

        Label {
            id: showLabel

            objectName: "spoilerShowLabel"
            anchors.centerIn: parent
            width: Math.min(showLabel.implicitWidth, parent.width - 24)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: Texts.showSpoiler
            font.family: Theme.textTheme.bodyMedium.family
            font.pixelSize: Theme.textTheme.bodyMedium.pixelSize
            font.weight: Theme.textTheme.bodyMedium.weight
            font.letterSpacing: Theme.textTheme.bodyMedium.letterSpacing
            font.underline: true
            color: collapsedLook.labelColor
        }
    }

    Item {
        id: revealedLook

        objectName: "spoiler-revealed"
        width: spoiler.width
        height: revealedLook.implicitHeight
        implicitWidth: 8 + (spoiler.hasContent ? contentColumn.implicitWidth : plainText.implicitWidth)
        implicitHeight: spoiler.hasContent ? contentColumn.implicitHeight : plainText.implicitHeight
        opacity: spoiler.revealed ? 1 : 0
        visible: revealedLook.opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 150
                easing.type: Easing.Bezier
                easing.bezierCurve: spoiler.easeOut
            }
        }

        Rectangle {
            objectName: "spoilerLine"
            width: 4
            height: parent.height
            color: Theme.dividerColor
        }

        Label {
            id: plainText

            objectName: "spoilerText"
            x: 8
            width: parent.width - 8
            visible: !spoiler.hasContent
            wrapMode: Text.Wrap
            text: spoiler.text
            textFormat: Text.PlainText
            font: Theme.textTheme.bodyMedium
            color: Theme.textTheme.bodyColor
        }

        Column {
            id: contentColumn

            objectName: "spoilerContent"
            x: 8
            width: parent.width - 8
        }
    }
}
