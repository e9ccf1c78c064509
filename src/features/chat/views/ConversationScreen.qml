import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.ChatList
import Corvalund.DownloadFiles
import Corvalund.Forwarding
import Corvalund.MessageInput
import Corvalund.MessageList
import Corvalund.Messages

// What the direct, group and channel conversation screens share: the header with its actions
// (or the selection header), the messages with placeholders, an error or "no messages" in their
// place, the composer (or the selection footer) with files dropped on the screen going to it,
// the upload error notice and the screen's keys. The screens give the title, the state holder
// and what their header's buttons do.
FocusScope {
    id: screen

    required property ChatCubitMixin conversation
    property bool wide: true
    // The pane beside the chat list offers the information panel.
    property bool infoPanelAvailable: false
    property real headerHeight: 76
    property Component title: null
    // False: a banner stands in place of the composer.
    property bool composerShown: true
    property bool showTopic: false
    // A new page of the open conversation is on its way (another topic): placeholders meanwhile.
    property bool pagePending: false
    property string errorText: Texts.error
    property int placeholderMineEvery: 2
    property int placeholderOrder: MessageUIOrder.Middle
    property double myUserId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1
    property double unreadMarkerId: -1
    // Highlighted for two seconds after the screen opened at it.
    property double highlightedMessageId: -1
    readonly property ChatWidgetMixin chatWidget: App.chatWidget(screen, screen.conversation)
    readonly property bool selectMode: App.messagesSelectCubit.isSelectMode
    readonly property alias composer: composer
    readonly property alias messagesList: messagesList
    // What the composer holds, or held before an edit began: what a draft keeps.
    readonly property string draftText: composer.holdsTextBeforeEdit ? composer.textBeforeEdit : composer.input.field.text

    // Escape outside selection mode: the screen closes.
    signal closeRequested
    signal openInfoPanel
    signal menuRequested(point position)
    // The meeting link of a call started from the header, to send here.
    signal callLinkCreated(string link)
    signal scrollToBottomRequested
    signal scrolledToBottom

    function setComposerText(text: string) {
        composer.input.setText(text);
    }

    // The highlight of the message the screen was opened at.
    function highlight(messageId: double) {
        screen.highlightedMessageId = messageId;
        if (messageId >= 0)
            highlightTimer.restart();
    }

    // A call into this conversation: the meeting address asks for the call's name first.
    function startCall() {
        const address = ComposerText.meetingAddress(App.organizationsCubit.state.meetingAddress);
        if (address === "")
            return;
        const dialog = ChatDialogSlot.show("qrc:/Corvalund/Call/views/CreateCallDialog.qml", screen, {
                "meetingAddress": address,
                "startWithVideoMuted": true
            });
        if (!dialog)
            return;
        dialog.linkCreated.connect(link => {
                if (link !== "")
                    screen.callLinkCreated(link);
            });
        dialog.open();
    }

    objectName: "conversationScreen"
    focus: true

    Timer {
        id: highlightTimer

        interval: 2000
        onTriggered: screen.highlightedMessageId = -1
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    AppBarContainer {
        id: header

        width: parent.width
        preferredHeight: screen.selectMode ? 56 : screen.headerHeight
        z: 1

        MessagesSelectAppBar {
            visible: screen.selectMode
            width: header.width
            selectedCount: App.messagesSelectCubit.selectedCount
            onCancelled: App.messagesSelectCubit.clearForwardMessages()
        }

        Rectangle {
            objectName: "conversationHeader"
            visible: !screen.selectMode
            width: header.width
            height: screen.headerHeight
            color: Theme.colorScheme.surface

            AppIconButton {
                id: leading

                objectName: screen.wide ? "conversationMenuButton" : "conversationBack"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                iconName: screen.wide ? "more_vert" : "arrow_left"
                // The menu opens where the pointer went down.
                onPressed: {
                    if (screen.wide)
                        screen.menuRequested(leading.mapToItem(null, leading.pressX, leading.pressY));
                }
                onClicked: {
                    if (!screen.wide)
                        App.router.pop();
                }
            }

            Loader {
                objectName: "conversationTitle"
                anchors.left: leading.right
                anchors.leftMargin: 4
                anchors.right: actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: screen.title
            }

            Row {
                id: actions

                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                DownloadFilesButton {
                    anchors.verticalCenter: parent.verticalCenter
                }

                AppIconButton {
                    objectName: "callButton"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "call"
                    iconSize: 28
                    onClicked: screen.startCall()
                }

                OpenInfoPanelButton {
                    objectName: "infoPanelToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: screen.wide && screen.infoPanelAvailable
                    onClicked: screen.openInfoPanel()
                }
            }
        }
    }

    Item {
        id: messageArea

        readonly property int firstPage: screen.conversation.firstPage
        readonly property bool waiting: messageArea.firstPage === ChatCubitMixin.FirstPage.loading || screen.pagePending
        readonly property bool empty: messageArea.firstPage === ChatCubitMixin.FirstPage.loaded && screen.conversation.messages.count === 0

        anchors.top: header.bottom
        anchors.bottom: bottomArea.top
        width: parent.width

        // The first page failed: the word of it, and a way to load the conversation again.
        Column {
            anchors.centerIn: parent
            visible: messageArea.firstPage === ChatCubitMixin.FirstPage.failed && !screen.pagePending
            spacing: 16

            Label {
                objectName: "conversationError"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.errorText
                textFormat: Text.PlainText
                color: Theme.textColors.muted
                font: Theme.textTheme.bodyLarge
            }

            AppElevatedButton {
                objectName: "conversationRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.tryAgain
                onClicked: screen.conversation.retry()
            }
        }

        Label {
            objectName: "conversationEmpty"
            anchors.centerIn: parent
            visible: messageArea.empty && !messageArea.waiting
            text: Texts.noMessagesYet
            color: Theme.textColors.muted
            font: Theme.textTheme.bodyLarge
        }

        Loader {
            anchors.fill: parent
            anchors.margins: 12
            active: messageArea.waiting

            sourceComponent: MessagePlaceholders {
                mineEvery: screen.placeholderMineEvery
                order: screen.placeholderOrder
            }
        }

        // Opened without knowing where the unread messages begin: where the server found them.
        Connections {
            function onUnreadStartChanged() {
                if (messagesList.unreadMarkerId < 0 && screen.conversation.unreadStartId >= 0)
                    messagesList.unreadMarkerId = screen.conversation.unreadStartId;
            }

            target: screen.conversation
        }

        MessagesList {
            id: messagesList

            anchors.fill: parent
            visible: !messageArea.waiting && messageArea.firstPage === ChatCubitMixin.FirstPage.loaded && !messageArea.empty
            messages: screen.conversation.messages
            isLoadingMore: screen.conversation.isLoadingMore
            isFoundOldestMessage: screen.conversation.isFoundOldestMessage
            isFoundNewestMessage: screen.conversation.isFoundNewestMessage
            showTopic: screen.showTopic
            myUserId: screen.myUserId
            focusedMessageId: screen.highlightedMessageId
            // Where the unread messages started as the conversation opened; it stays there.
            Component.onCompleted: messagesList.unreadMarkerId = screen.unreadMarkerId
            isSelectMode: screen.selectMode
            selectedIds: App.messagesSelectCubit.selectedIds
            chatWidget: screen.chatWidget
            onMessageRead: messageId => screen.conversation.scheduleMarkAsReadCommon(messageId)
            onLoadPrevious: screen.conversation.requestPrevMessages()
            onLoadNext: screen.conversation.requestNextMessages()
            onBeforeScrollToBottom: screen.scrollToBottomRequested()
            onAfterScrollToBottom: screen.scrolledToBottom()
        }

        // A tap on the messages of a narrow window puts the keyboard and the emoji panel away.
        TapHandler {
            enabled: !screen.wide
            onTapped: {
                screen.forceActiveFocus();
                App.emojiKeyboardCubit.setShowEmojiKeyboard(false, true);
            }
        }
    }

    Item {
        id: bottomArea

        anchors.bottom: parent.bottom
        width: parent.width
        height: screen.selectMode ? selectFooter.implicitHeight : composerArea.height

        MessagesSelectFooter {
            id: selectFooter

            width: parent.width
            anchors.bottom: parent.bottom
            opacity: screen.selectMode ? 1 : 0
            visible: opacity > 0
            selectedCount: App.messagesSelectCubit.selectedCount
            wide: screen.wide
            onForward: ForwardMessageMixin.onForward(screen, -1)
            onReply: screen.chatWidget.replySelected()
            onCancelled: App.messagesSelectCubit.clearForwardMessages()

            Behavior on opacity  {
                NumberAnimation {
                    duration: 200
                    easing.type: screen.selectMode ? Easing.InQuad : Easing.OutQuad
                }
            }
        }

        Item {
            id: composerArea

            objectName: "composerArea"
            x: 12
            width: parent.width - 24
            anchors.bottom: parent.bottom
            height: screen.composerShown ? composer.implicitHeight + 8 : banner.implicitHeight
            opacity: screen.selectMode ? 0 : 1
            visible: opacity > 0
            // The selection footer takes the keys (Escape) while it shows.
            enabled: !screen.selectMode
            onEnabledChanged: {
                if (!enabled)
                    composer.input.field.focus = false;
            }

            Behavior on opacity  {
                NumberAnimation {
                    duration: 200
                    easing.type: screen.selectMode ? Easing.OutQuad : Easing.InQuad
                }
            }

            ConversationComposer {
                id: composer

                width: parent.width
                anchors.top: parent.top
                visible: screen.composerShown
                // Hidden, it takes no keys: text typed there would go out unseen.
                enabled: screen.composerShown
                conversation: screen.conversation
                chatWidget: screen.chatWidget
                myUserId: screen.myUserId
                wide: screen.wide
            }

            InputBanner {
                id: banner

                width: parent.width
                visible: !screen.composerShown
            }
        }
    }

    // Whatever is dragged over the conversation goes to its uploads, also while no topic is
    // chosen: files, and a picture carried by the drag itself; the rest is declined with a
    // notice.
    DropArea {
        objectName: "conversationDropArea"
        anchors.fill: parent
        enabled: !screen.selectMode
        onEntered: drag => {
            drag.accepted = true;
            composer.isDropOver = true;
        }
        onExited: composer.isDropOver = false
        onDropped: drop => {
            composer.isDropOver = false;
            drop.acceptProposedAction();
            composer.dropData(drop);
        }
    }

    UploadErrorNotice {
        anchors.fill: parent
        conversation: screen.conversation
    }

    // Escape ends selection mode, keeping the selection; otherwise the screen closes. While a
    // message is edited in the composer, the composer takes Escape first.
    Shortcut {
        sequence: "Escape"
        context: Qt.WindowShortcut
        enabled: screen.visible
        onActivated: {
            if (screen.selectMode)
                App.messagesSelectCubit.leaveSelectMode();
            else
                screen.closeRequested();
        }
    }
}
