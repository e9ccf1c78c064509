import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.EmojiKeyboard
import Corvalund.Forwarding
import Corvalund.MessageActions
import Corvalund.Messages

// The menu of one message: a row of quick reactions with a "+" that turns the menu into an
// emoji picker, then the actions. Each entry works with the values the menu was opened with
// and removes the menu at once; a tap or right click outside lets it fold away.
AnimatedOverlay {
    id: menu

    required property MessageActions actions
    // The text selected inside the message when the menu opened.
    property string selectedText: ""
    // The conversation's reply and edit; lists without them list both entries to no effect.
    property ChatWidgetMixin chatWidget: null
    property bool downwards: true
    property bool fromRight: false
    property bool showEmojiPicker: false
    // 0 to 1 while the picker comes in, in place of the actions.
    property real pickerShown: 0

    function finish() {
        MessageMenuSlot.close();
    }

    objectName: "messageContextMenu"
    onShowEmojiPickerChanged: {
        if (menu.showEmojiPicker)
            pickerEntrance.restart();
    }
    scaleOrigin: menu.downwards ? (menu.fromRight ? Item.TopRight : Item.TopLeft) : (menu.fromRight ? Item.BottomRight : Item.BottomLeft)

    Item {
        id: panel

        objectName: "messageMenuPanel"
        width: menu.showEmojiPicker ? 300 : 240
        // Only the shown view counts: the actions leave at once and the picker grows in.
        height: menu.showEmojiPicker ? pickerSlot.height : actionsView.height
        clip: true

        // The picker slides down from 4 % of its height above its place while it grows from
        // its top edge.
        NumberAnimation {
            id: pickerEntrance

            target: menu
            property: "pickerShown"
            from: 0
            to: 1
            duration: 220
            easing.type: Easing.OutCubic
        }

        Behavior on width  {
            NumberAnimation {
                duration: 220
                easing.type: Easing.OutCubic
            }
        }

        Column {
            id: actionsView

            width: panel.width
            visible: !menu.showEmojiPicker
            topPadding: 4
            bottomPadding: 4

            Row {
                id: reactions

                objectName: "quickReactions"
                x: 12
                width: panel.width - 24
                height: 36
                readonly property real cell: reactions.width / (menu.actions.quickReactions.length + 1)

                Repeater {
                    model: menu.actions.quickReactions

                    delegate: Item {
                        id: reaction

                        required property var modelData

                        objectName: "quickReaction_" + reaction.modelData.name
                        width: reactions.cell
                        height: reactions.height

                        UnicodeEmojiWidget {
                            anchors.centerIn: parent
                            code: reaction.modelData.code
                            size: 20
                        }

                        ClickCursor {}

                        TapHandler {

                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            margin: -4
                            onTapped: {
                                const actions = menu.actions;
                                const name = reaction.modelData.name;
                                menu.finish();
                                actions.react(name);
                            }
                        }
                    }
                }

                Item {
                    objectName: "openEmojiPicker"
                    width: reactions.cell
                    height: reactions.height

                    SvgIcon {
                        anchors.centerIn: parent
                        name: "add"
                        size: 20
                        color: Theme.colorScheme.onSurface
                        opacity: 0.3
                    }

                    ClickCursor {}

                    TapHandler {

                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: menu.showEmojiPicker = true
                    }
                }
            }

            Item {
                width: 1
                height: 10
            }

            MessageMenuAction {
                objectName: "menuViewedBy"
                width: panel.width
                iconName: "visibility"
                label: Texts.contextMenu.viewedBy
                onTapped: {
                    const messageId = menu.actions.messageId;
                    const window = menu.parent;
                    menu.finish();
                    App.openMessageReaders(window, messageId);
                }
            }

            MessageMenuAction {
                objectName: "menuReply"
                width: panel.width
                iconName: "reply_icon"
                label: Texts.contextMenu.reply
                onTapped: {
                    const widget = menu.chatWidget;
                    const messageId = menu.actions.messageId;
                    const quote = menu.selectedText;
                    menu.finish();
                    if (widget && !App.messagesSelectCubit.isSelectMode)
                        widget.reply(messageId, quote);
                }
            }

            MessageMenuAction {
                objectName: "menuEdit"
                visible: menu.actions.isMyMessage
                width: panel.width
                iconName: "edit_icon"
                label: Texts.contextMenu.edit
                onTapped: {
                    const widget = menu.chatWidget;
                    const messageId = menu.actions.messageId;
                    menu.finish();
                    widget?.edit(messageId);
                }
            }

            MessageMenuAction {
                objectName: "menuCopy"
                width: panel.width
                iconName: "file_copy_icon"
                label: Texts.contextMenu.copy
                onTapped: {
                    const actions = menu.actions;
                    const text = menu.selectedText;
                    menu.finish();
                    actions.copy(text);
                }
            }

            MessageMenuAction {
                objectName: "menuForward"
                width: panel.width
                iconName: "forward_icon"
                label: Texts.contextMenu.forward
                onTapped: {
                    const messageId = menu.actions.messageId;
                    // Still here until the event loop takes it: the dialog goes to its window.
                    menu.finish();
                    ForwardMessageMixin.onForward(menu, messageId);
                }
            }

            MessageMenuAction {
                objectName: "menuStar"
                width: panel.width
                iconName: menu.actions.isStarred ? "selected_bookmark_icon" : "mark_as_important"
                label: menu.actions.isStarred ? Texts.contextMenu.unmarkImportant : Texts.contextMenu.markImportant
                onTapped: {
                    const actions = menu.actions;
                    menu.finish();
                    actions.toggleStar();
                }
            }

            MessageMenuAction {
                objectName: "menuDelete"
                visible: menu.actions.isMyMessage
                width: panel.width
                iconName: "delete_icon"
                label: Texts.contextMenu.delete
                onTapped: {
                    const actions = menu.actions;
                    menu.finish();
                    actions.deleteMessage();
                }
            }

            MessageMenuAction {
                objectName: "menuSelect"
                width: panel.width
                iconName: "check_circle"
                label: Texts.contextMenu.select
                onTapped: {
                    const actions = menu.actions;
                    menu.finish();
                    actions.select();
                }
            }

            MessageMenuAction {
                objectName: "menuOpenInChat"
                width: panel.width
                iconName: "arrow_right_up"
                label: Texts.contextMenu.openInChat
                onTapped: {
                    const actions = menu.actions;
                    const width = menu.width;
                    menu.finish();
                    actions.openInChat(width);
                }
            }
        }

        Item {
            id: pickerSlot

            width: panel.width
            height: pickerView.height * menu.pickerShown
            visible: menu.showEmojiPicker
            clip: true

            Loader {
                id: pickerView

                objectName: "reactionPickerView"
                y: -0.04 * pickerView.height * (1 - menu.pickerShown)
                width: panel.width
                height: 300
                active: menu.showEmojiPicker

                sourceComponent: Item {
                    id: pickerHost

                    readonly property EmojiNames names: App.emojiNames(pickerHost)

                    objectName: "reactionPicker"

                    EmojiPicker {
                        anchors.fill: parent
                        visible: pickerHost.names.ready
                        model: App.emojiPickerModel(pickerHost, pickerHost.names)
                        columns: 10
                        emojiSize: 22
                        noRecentsText: Texts.emoji.menuNoRecents
                        searchHint: Texts.search
                        onEmojiPicked: emoji => {
                            const actions = menu.actions;
                            const name = pickerHost.names.nameOf(emoji);
                            menu.finish();
                            if (name !== "")
                                actions.react(name);
                        }
                    }

                    AppProgressIndicator {
                        anchors.centerIn: parent
                        visible: !pickerHost.names.ready
                    }
                }
            }
        }
    }
}
