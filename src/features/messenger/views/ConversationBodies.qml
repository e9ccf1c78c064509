import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.MessageActions

// The messages of the open conversation as plain bubbles, the newest (row 0) at the bottom and
// in view: each with its sender and its body as the server rendered it (a message whose first
// link lies on the organization's meeting address as a call). A right click opens the
// message's menu; in selection mode a click selects or deselects it. The full message list,
// with rows, reactions and reading marks, takes its place.
ListView {
    id: list

    required property ChatCubitMixin conversation
    // The conversation's reply, edit and selection taps.
    required property ChatWidgetMixin chatWidget
    readonly property var messages: list.conversation.messages
    readonly property string meetingAddress: App.organizationsCubit.state.meetingAddress
    readonly property bool selectMode: App.messagesSelectCubit.isSelectMode
    readonly property var selectedIds: App.messagesSelectCubit.selectedIds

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
        property string selectedText: ""
        readonly property bool selected: list.selectMode && list.selectedIds.indexOf(row.messageId) >= 0
        readonly property var rendered: MessageRendering.generation >= 0 ? MessageRendering.body(row.messageId, row.content) : null
        readonly property bool isCall: row.rendered !== null && ViewHelpers.isMeetingLink(row.rendered.firstLink, list.meetingAddress)

        objectName: "messageRow_" + row.messageId
        width: list.width
        height: bubble.height

        function openMenu(position) {
            // Made over the list, then handed to the menu, which it goes with.
            const actions = App.messageActions(list, list.messages, row.messageId);
            if (!actions)
                return;
            MessageMenuSlot.showMessageMenu(Qt.resolvedUrl("qrc:/Corvalund/MessageActions/views/MessageContextMenu.qml"), row, position, actions.isMyMessage, {
                    "actions": actions,
                    "selectedText": row.selectedText,
                    "chatWidget": list.chatWidget
                });
        }

        Rectangle {
            objectName: "selectedMark"
            anchors.fill: parent
            visible: row.selected
            color: Theme.colorScheme.primary
            opacity: 0.12
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: !list.selectMode
            onTapped: eventPoint => row.openMenu(eventPoint.position)
        }

        TapHandler {
            acceptedButtons: Qt.LeftButton
            enabled: list.selectMode
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: list.chatWidget.toggleSelection(row.messageId)
        }

        // In selection mode: a ring, filled with a check once selected.
        Rectangle {
            objectName: "selectionMark"
            visible: list.selectMode
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: "transparent"
            border.width: row.selected ? 0 : 2
            border.color: Theme.iconColors.regular

            SvgIcon {
                anchors.centerIn: parent
                visible: row.selected
                name: "check_circle"
                size: 24
                color: Theme.colorScheme.primary
            }
        }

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
                onSelectedTextChanged: text => row.selectedText = text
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
