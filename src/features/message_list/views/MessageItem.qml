import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.MessageActions
import Corvalund.Theme

// One message of a conversation: the sender's avatar at the foot of another sender's run, the
// bubble with the body (or a call with its join button), the reactions and the time. A right
// click opens the message's menu and a double tap replies; in selection mode the whole line
// selects or deselects the message instead: a mouse on press, a finger on lift unless it moved
// (a scroll). Placeholder rows draw bars.
Item {
    id: row

    property double messageId: -1
    property double senderId: -1
    property string senderFullName
    property string avatarUrl
    // The server's HTML.
    property string content
    property string subject
    // "HH:mm", formatted.
    property string timeText
    // The flags lack "read".
    property bool isUnread
    property bool isStarred
    // [{emojiName, emojiCode, count, userIds}] in first-use order.
    property var reactions: []
    property int order: MessageUIOrder.LastSingle
    // A newer message follows on another day.
    property bool isLastOfDay
    property bool isMyMessage
    property bool isSkeleton
    property bool showTopic
    property double myUserId: -1
    property bool isSelectMode
    property bool isSelected
    property bool isFocused
    // Reply and selection; without it both do nothing.
    property ChatWidgetMixin chatWidget: null
    // The conversation's ConversationMessagesModel, which the menu's actions copy the message from.
    property var messageModel: null

    // The text selected in the body, for the reply, copy and forward.
    property string selectedText: ""

    readonly property string firstLink: row.isSkeleton ? "" : (MessageRendering.generation >= 0 ? MessageRendering.firstLink(row.messageId, row.content) : "")
    // A list knows it from the row's kind; a row alone reads it from the content (only a message
    // with a link reads the organization).
    property bool isCall: row.firstLink !== "" && ViewHelpers.isMeetingLink(row.firstLink, App.organizationsCubit.state.meetingAddress)
    readonly property bool hasReactions: !row.isSkeleton && row.reactions.length > 0
    readonly property bool endsRun: row.order === MessageUIOrder.Last || row.order === MessageUIOrder.Single || row.order === MessageUIOrder.LastSingle
    readonly property bool showsAvatar: !row.isMyMessage && (row.isSkeleton || (!row.isSelectMode && (row.isLastOfDay || row.endsRun)))
    readonly property bool showsSenderName: row.order === MessageUIOrder.First || row.order === MessageUIOrder.Single || row.order === MessageUIOrder.LastSingle
    readonly property int sizeClass: ScreenSizes.currentSize(row.Window.width)
    readonly property real widthFraction: row.sizeClass === ScreenSizeClasses.ScreenSize.desktop ? 0.8 : (row.sizeClass === ScreenSizeClasses.ScreenSize.laptop ? 0.7 : 0.6)
    // The widest the body and the reactions may be.
    readonly property real contentMaxWidth: row.width * row.widthFraction
    readonly property color restingColor: row.isCall ? Theme.messageColors.callBubble : (row.isMyMessage ? Theme.messageColors.ownBubble : Theme.messageColors.incomingBubble)
    // How far the bubble has turned to the focus colour. Only focusing fades: a new theme's
    // colours apply at once.
    property real focusAmount: row.isFocused ? 1 : 0
    readonly property color bubbleColor: row.mixed(row.restingColor, Theme.colorScheme.primary, row.focusAmount)
    // What the text is drawn on: a selected bubble under its tint.
    readonly property color shownColor: row.isSelectMode && row.isSelected ? Qt.tint(row.bubbleColor, Theme.messageColors.selectedTint) : row.bubbleColor

    // `from` turned `amount` (0 to 1) of the way to `to`.
    function mixed(from, to, amount) {
        if (amount <= 0)
            return from;
        if (amount >= 1)
            return to;
        return Qt.rgba(from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount, from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount);
    }

    function toggleSelection() {
        if (row.chatWidget)
            row.chatWidget.toggleSelection(row.messageId);
    }

    function reply() {
        if (!row.isSelectMode && row.chatWidget)
            row.chatWidget.reply(row.messageId, row.selectedText);
    }

    function openMenu(from, position) {
        // Made over the row, then handed to the menu, which it goes with.
        const actions = App.messageActions(row, row.messageModel, row.messageId);
        if (!actions)
            return;
        MessageMenuSlot.showMessageMenu(Qt.resolvedUrl("qrc:/Corvalund/MessageActions/views/MessageContextMenu.qml"), from, position, actions.isMyMessage, {
                "actions": actions,
                "selectedText": row.selectedText,
                "chatWidget": row.chatWidget
            });
    }

    function joinCall() {
        // Only web addresses; an external one is confirmed first.
        LinkLauncher.launch(row, LinkLauncher.meetingLink(row.content), false);
    }

    // The bubble's shape: 8 px corners, the one at the bottom on the row's side square.
    component BubbleShape: Item {
        id: shape

        property color color
        property bool squareLeft: false
        property bool squareRight: false

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: shape.color
        }

        Rectangle {
            visible: shape.squareLeft || shape.squareRight
            x: shape.squareLeft ? 0 : shape.width - 8
            y: shape.height - 8
            width: 8
            height: 8
            color: shape.color
        }
    }

    objectName: "messageItem_" + row.messageId
    Behavior on focusAmount  {
        NumberAnimation {
            duration: 600
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
    implicitHeight: Math.max(30, bubble.height)

    Item {
        id: line

        objectName: "messageLine"
        // Outside selection mode only as wide as its content, at the side of its sender.
        width: row.isSelectMode ? row.width : 42 + bubble.width
        height: row.height
        x: !row.isSelectMode && row.isMyMessage ? row.width - line.width : 0

        Item {
            id: slot

            width: 30
            height: 30
            y: line.height - 30

            Loader {
                active: row.showsAvatar
                sourceComponent: row.isSkeleton ? avatarBone : avatar
            }

            Loader {
                active: row.isSelectMode && !row.showsAvatar
                sourceComponent: SelectionIndicator {
                    isSelected: row.isSelected
                }
            }
        }

        Item {
            id: bubble

            objectName: "messageBubble_" + row.messageId
            readonly property real widest: row.showsAvatar && row.Window.width > 0 ? row.Window.width * 0.9 : Infinity

            width: Math.min(bubbleContent.implicitWidth + 24, bubble.widest)
            height: Math.max(bubbleContent.implicitHeight + 24, row.showsAvatar ? 40 : 0)
            x: row.isSelectMode && row.isMyMessage ? line.width - bubble.width : 42
            y: line.height - bubble.height

            BubbleShape {
                id: background

                anchors.fill: parent
                color: row.bubbleColor
                squareRight: row.isMyMessage
                squareLeft: !row.isMyMessage && row.showsAvatar
            }

            Loader {
                anchors.fill: parent
                active: row.isSelectMode && row.isSelected
                sourceComponent: BubbleShape {
                    objectName: "selectionTint"
                    color: row.shownColor
                    squareRight: background.squareRight
                    squareLeft: background.squareLeft
                }
            }

            Column {
                id: bubbleContent

                x: 12
                y: 12
                spacing: 6

                Row {
                    id: firstLine

                    x: row.isCall ? (bubbleContent.width - firstLine.width) / 2 : 0
                    spacing: 8

                    Loader {
                        id: body

                        y: row.isCall ? 0 : firstLine.height - body.height
                        sourceComponent: row.isCall ? callBody : messageBody
                    }

                    Loader {
                        y: row.isCall ? 0 : firstLine.height - height
                        active: !row.hasReactions
                        sourceComponent: trailing
                    }
                }

                Loader {
                    x: row.isCall ? (bubbleContent.width - width) / 2 : 0
                    active: row.hasReactions
                    sourceComponent: Row {
                        id: secondLine

                        spacing: 8

                        MessageReactionsList {
                            y: secondLine.height - height
                            width: implicitWidth
                            height: implicitHeight
                            messageId: row.messageId
                            reactions: row.reactions
                            myUserId: row.myUserId
                            maxWidth: row.contentMaxWidth
                        }

                        Loader {
                            y: secondLine.height - height
                            sourceComponent: trailing
                        }
                    }
                }
            }
        }

        // A right click opens the menu where it landed.
        PointHandler {
            enabled: !row.isSelectMode
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            acceptedButtons: Qt.RightButton
            onActiveChanged: {
                if (active)
                    row.openMenu(line, point.position);
            }
        }

        TapHandler {
            enabled: !row.isSelectMode
            acceptedButtons: Qt.LeftButton
            onDoubleTapped: row.reply()
        }
    }

    // Selection mode: the whole line takes the presses, and nothing under it sees them.
    MouseArea {
        objectName: "selectionArea"
        anchors.fill: parent
        visible: row.isSelectMode
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.PointingHandCursor

        PointHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active)
                    row.toggleSelection();
            }
        }

        PointHandler {
            id: finger

            property point down
            property bool held: false
            property bool moved: false

            function movedAt(scenePosition) {
                const dx = scenePosition.x - finger.down.x;
                const dy = scenePosition.y - finger.down.y;
                return dx * dx + dy * dy > 36;
            }

            acceptedDevices: PointerDevice.TouchScreen
            // On the lift the point is reset to nothing before the grab ends; only a pressed
            // point's movement counts.
            onPointChanged: {
                if (finger.held && finger.active && finger.movedAt(finger.point.scenePosition))
                    finger.moved = true;
            }
            onGrabChanged: (transition, eventPoint) => {
                if (transition === PointerDevice.GrabPassive) {
                    finger.down = eventPoint.scenePosition;
                    finger.held = true;
                    finger.moved = false;
                } else if (transition === PointerDevice.UngrabPassive || transition === PointerDevice.CancelGrabPassive) {
                    const lifted = transition === PointerDevice.UngrabPassive && finger.held && !finger.moved && !finger.movedAt(eventPoint.scenePosition);
                    finger.held = false;
                    finger.moved = false;
                    if (lifted)
                        row.toggleSelection();
                }
            }
        }
    }

    Component {
        id: avatar

        UserAvatar {
            objectName: "messageAvatar"
            avatarUrl: row.avatarUrl
            size: 30
        }
    }

    Component {
        id: avatarBone

        Rectangle {
            objectName: "messageAvatar"
            width: 30
            height: 30
            radius: 15
            color: Theme.colorScheme.surfaceContainerHighest
        }
    }

    Component {
        id: messageBody

        MessageBody {
            showSenderName: row.showsSenderName
            isSkeleton: row.isSkeleton
            showTopic: row.showTopic
            messageId: row.messageId
            senderName: row.senderFullName
            subject: row.subject
            content: row.content
            maxWidth: row.contentMaxWidth
            bubbleColor: row.shownColor
            onSelectedTextChanged: text => row.selectedText = text
            // Once the tap has been delivered: the conversation may take the place of the
            // screen the tap is on.
            onTopicActivated: {
                const model = row.messageModel;
                const id = row.messageId;
                Qt.callLater(() => App.openChatFromMessage(model, id));
            }
        }
    }

    Component {
        id: callBody

        MessageCallBody {
            link: row.firstLink
        }
    }

    // The join button of a call above the time, at the end of the bubble's last line.
    Component {
        id: trailing

        Column {
            id: column

            spacing: 2

            Loader {
                x: column.width - width
                active: row.isCall
                sourceComponent: AppIconButton {
                    objectName: "joinCallButton"
                    padding: 0
                    iconName: "call"
                    iconSize: 32
                    iconColor: Theme.callGreen
                    Accessible.name: Texts.call.call
                    onClicked: row.joinCall()
                }
            }

            MessageTime {
                x: column.width - width
                text: row.timeText
                backgroundColor: row.shownColor
                isSkeleton: row.isSkeleton
                showUnreadDot: !row.isMyMessage && row.isUnread
            }
        }
    }
}
