import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Forwarding
import Corvalund.Messages
import Corvalund.Messenger
import Corvalund.MessageList
import Corvalund.MessageInput
import Corvalund.Chat
import Corvalund.ChannelChat

// What the right-hand pane shows until the conversation screens exist: that the screen is in
// the works and, for a conversation, its title (an open channel topic shows its messages), with the information toggle, Escape closing the chat and, in a
// channel, Shift+N opening its next topic with unread messages.
Rectangle {
    id: pane

    required property MessengerViewState viewState
    required property string screenName
    property string heading: ""
    property bool conversation: false
    // The channel conversation (re)opens the app-wide channel state holder with its channel
    // and topic; a new value only when either changes.
    readonly property string openChannel: pane.screenName === "ChannelChat" ? pane.viewState.pane.channelId + "/" + pane.viewState.pane.topicName : ""

    readonly property bool selectMode: App.messagesSelectCubit.isSelectMode
    readonly property double myUserId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1

    function syncChannel() {
        if (pane.openChannel === "")
            return;
        // Selection mode of the conversation left ends; its list stays for the next composer.
        App.messagesSelectCubit.leaveSelectMode();
        App.channelChatCubit.openChannel(pane.viewState.pane.channelId, pane.viewState.pane.topicName);
    }

    objectName: "panePlaceholder"
    Component.onCompleted: pane.syncChannel()
    onOpenChannelChanged: pane.syncChannel()
    radius: 12
    // A conversation sits on the page's background, which the bubbles stand out from.
    color: pane.screenName === "ChannelChat" ? Theme.pageBackground : Theme.colorScheme.surface

    // An open channel topic shows its messages.
    Loader {
        id: conversation

        anchors.fill: parent
        anchors.topMargin: 48
        anchors.bottomMargin: pane.selectMode ? selectFooter.height : 0
        active: pane.screenName === "ChannelChat"

        sourceComponent: Item {
            id: channelView

            readonly property ChannelChatCubit channel: App.channelChatCubit
            readonly property ChatWidgetMixin chatWidget: App.chatWidget(channelView, App.channelChatCubit)
            // Without a chosen topic there is nowhere to send to.
            readonly property bool topicChosen: channelView.channel.topicName !== ""

            MessagesList {
                id: messagesList

                width: parent.width
                anchors.top: parent.top
                anchors.bottom: composerArea.top
                messages: channelView.channel.messages
                isLoadingMore: channelView.channel.isLoadingMore
                isFoundOldestMessage: channelView.channel.isFoundOldestMessage
                isFoundNewestMessage: channelView.channel.isFoundNewestMessage
                showTopic: !channelView.topicChosen
                myUserId: pane.myUserId
                focusedMessageId: pane.viewState.pane.focusedMessageId
                // Where the chat's unread messages start, as the chat was opened.
                Component.onCompleted: messagesList.unreadMarkerId = pane.viewState.pane.unreadMarkerId
                isSelectMode: App.messagesSelectCubit.isSelectMode
                selectedIds: App.messagesSelectCubit.selectedIds
                chatWidget: channelView.chatWidget
                onMessageRead: messageId => channelView.channel.scheduleMarkAsReadCommon(messageId)
                onLoadPrevious: channelView.channel.requestPrevMessages()
                onLoadNext: channelView.channel.requestNextMessages()
                onBeforeScrollToBottom: channelView.channel.showNewestMessages()
                onAfterScrollToBottom: pane.viewState.chats.readAllMessages(pane.viewState.pane.chatId, channelView.topicChosen ? channelView.channel.topicName : undefined)
            }

            Item {
                id: composerArea

                anchors.bottom: parent.bottom
                x: 12
                width: parent.width - 24
                // Selection mode's footer takes the composer's place, and its keys (Escape) go
                // to the window again.
                visible: !pane.selectMode
                onVisibleChanged: {
                    if (!visible)
                        composer.input.field.focus = false;
                }
                height: visible ? (channelView.topicChosen ? composer.implicitHeight : banner.implicitHeight) : 0

                ConversationComposer {
                    id: composer

                    width: parent.width
                    visible: channelView.topicChosen
                    conversation: channelView.channel
                    chatWidget: channelView.chatWidget
                    myUserId: pane.myUserId
                    wide: pane.viewState.wide
                }

                InputBanner {
                    id: banner

                    width: parent.width
                    visible: !channelView.topicChosen
                }
            }

            // Files dragged over the conversation are dropped into the composer.
            DropArea {
                objectName: "conversationDropArea"
                anchors.fill: parent
                enabled: channelView.topicChosen && !pane.selectMode
                onEntered: drag => {
                    drag.accepted = drag.hasUrls;
                    composer.isDropOver = drag.hasUrls;
                }
                onExited: composer.isDropOver = false
                onDropped: drop => {
                    composer.isDropOver = false;
                    if (!drop.hasUrls)
                        return;
                    drop.acceptProposedAction();
                    composer.dropFiles(drop.urls);
                }
            }
        }
    }

    MessagesSelectAppBar {
        objectName: "paneSelectAppBar"
        visible: pane.selectMode && conversation.active
        width: parent.width
        z: 1
        radius: 12
        selectedCount: App.messagesSelectCubit.selectedCount
        onCancelled: App.messagesSelectCubit.clearForwardMessages()
    }

    MessagesSelectFooter {
        id: selectFooter

        visible: pane.selectMode && conversation.active
        anchors.bottom: parent.bottom
        width: parent.width
        selectedCount: App.messagesSelectCubit.selectedCount
        wide: pane.viewState.wide
        onForward: ForwardMessageMixin.onForward(pane, -1)
        onReply: conversation.item?.chatWidget.replySelected()
        onCancelled: App.messagesSelectCubit.clearForwardMessages()
    }

    Column {
        anchors.centerIn: parent
        visible: pane.screenName !== "ChannelChat"
        spacing: 8

        Label {
            objectName: "paneScreenName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.inDevelopment.title
            color: Theme.textColors.muted
            font: Theme.textTheme.titleMedium
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: pane.heading !== ""
            text: pane.heading
            color: Theme.textColors.main
            font: Theme.textTheme.titleLarge
        }
    }

    OpenInfoPanelButton {
        objectName: "infoPanelToggle"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        visible: pane.conversation
        onClicked: pane.viewState.toggleInfoPanel()
    }

    // Escape ends selection mode, keeping the selection; otherwise it closes the chat.
    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        enabled: pane.conversation
        onActivated: {
            if (pane.selectMode)
                App.messagesSelectCubit.leaveSelectMode();
            else
                pane.viewState.unselectChat();
        }
    }

    Shortcut {
        objectName: "nextUnreadTopicShortcut"
        sequence: "Shift+N"
        context: Qt.WindowShortcut
        enabled: pane.screenName === "ChannelChat"
        onActivated: pane.viewState.nextUnreadTopicKey(pane.Window.activeFocusItem)
    }
}
