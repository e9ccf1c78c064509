import QtQuick
import QtQuick.Controls
import Corvalund

// The messages of the open conversation as plain bubbles, the newest (row 0) at the bottom and
// in view: each with its sender and its body as the server rendered it (a message whose first
// link lies on the organization's meeting address as a call). The full message list, with
// rows, reactions and reading marks, takes its place.
ListView {
    id: list

    required property var messages
    readonly property string meetingAddress: App.organizationsCubit.state.meetingAddress

    objectName: "conversationBodies"
    model: list.messages
    spacing: 8
    clip: true
    topMargin: 16
    bottomMargin: 16
    boundsBehavior: Flickable.StopAtBounds
    verticalLayoutDirection: ListView.BottomToTop

    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: row

        required property double messageId
        required property string senderFullName
        required property string content
        readonly property var rendered: MessageRendering.generation >= 0 ? MessageRendering.body(row.messageId, row.content) : null
        readonly property bool isCall: row.rendered !== null && ViewHelpers.isMeetingLink(row.rendered.firstLink, list.meetingAddress)

        width: list.width
        height: bubble.height

        Rectangle {
            id: bubble

            objectName: "messageBubble"
            x: 16
            width: Math.min(list.width - 32, body.implicitWidth + 24)
            height: body.implicitHeight + 16
            radius: 12
            color: row.isCall ? Theme.messageColors.callBubble : Theme.messageColors.incomingBubble

            Loader {
                id: body

                x: 12
                y: 8
                sourceComponent: row.isCall ? callBody : messageBody
            }
        }

        Component {
            id: messageBody

            MessageBody {
                messageId: row.messageId
                senderName: row.senderFullName
                content: row.content
                maxWidth: Math.min(640, list.width - 56)
                bubbleColor: bubble.color
            }
        }

        Component {
            id: callBody

            MessageCallBody {
                link: row.rendered.firstLink
            }
        }
    }
}
