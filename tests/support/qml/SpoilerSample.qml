import QtQuick
import QtQuick.Controls
import Corvalund

// A spoiler as a message shows it, on the page's colour: with its text alone, or with a
// paragraph and a picture placed inside it as the message renderer places them.
Rectangle {
    id: sample

    property string text: ""
    property string paragraph: ""
    property bool withContent: false

    color: Theme.pageBackground

    Loader {
        x: 16
        y: 16
        width: sample.width - 32
        sourceComponent: sample.withContent ? withViews : textOnly
    }

    Component {
        id: textOnly

        MessageSpoiler {
            text: sample.text
        }
    }

    Component {
        id: withViews

        MessageSpoiler {
            Label {
                objectName: "sampleParagraph"
                width: parent.width
                wrapMode: Text.Wrap
                text: sample.paragraph
                font: Theme.textTheme.bodyMedium
                color: Theme.textTheme.bodyColor
            }

            Rectangle {
                objectName: "samplePicture"
                width: 160
                height: 90
                radius: 6
                color: Theme.colorScheme.primaryContainer
            }
        }
    }
}
