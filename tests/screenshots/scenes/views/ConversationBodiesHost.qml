import QtQuick
import QtQuick.Controls
import Corvalund

// A conversation's messages as bubbles on the page, for the scenes of message bodies: each of
// `messages` ({id, sender, content}) shows its sender and its body as the server rendered it;
// a message whose first link lies on `meetingAddress` shows as a call.
Rectangle {
    id: host

    property var messages: []
    property string meetingAddress: ""

    objectName: "conversationBodiesHost"
    color: Theme.pageBackground

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        Column {
            id: column

            x: 16
            y: 16
            width: host.width - 32
            spacing: 10

            Repeater {
                model: host.messages

                delegate: Rectangle {
                    id: bubble

                    required property var modelData
                    readonly property var rendered: MessageRendering.generation >= 0 ? MessageRendering.body(bubble.modelData.id, bubble.modelData.content) : null
                    readonly property bool isCall: bubble.rendered !== null && ViewHelpers.isMeetingLink(bubble.rendered.firstLink, host.meetingAddress)

                    width: Math.min(column.width, content.implicitWidth + 24)
                    height: content.implicitHeight + 16
                    radius: 12
                    color: bubble.isCall ? Theme.messageColors.callBubble : Theme.messageColors.incomingBubble

                    Loader {
                        id: content

                        x: 12
                        y: 8
                        sourceComponent: bubble.isCall ? callBody : body
                    }

                    Component {
                        id: body

                        MessageBody {
                            messageId: bubble.modelData.id
                            senderName: bubble.modelData.sender
                            content: bubble.modelData.content
                            maxWidth: Math.min(560, column.width - 24)
                            bubbleColor: bubble.color
                        }
                    }

                    Component {
                        id: callBody

                        MessageCallBody {
                            link: bubble.rendered.firstLink
                        }
                    }
                }
            }
        }
    }
}
