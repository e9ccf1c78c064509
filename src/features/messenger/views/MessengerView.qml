import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChannelChat
import Corvalund.Chat
import Corvalund.ChatCreation
import Corvalund.Drafts
import Corvalund.ChatList
import Corvalund.Folders
import Corvalund.Forwarding
import Corvalund.InfoPanel
import Corvalund.Mentions
import Corvalund.Messenger
import Corvalund.MyActivity
import Corvalund.Pins
import Corvalund.Reactions
import Corvalund.Starred

// The main screen: on wide windows the folder rail, the left column, the right-hand pane and
// the information panel; on narrow windows the left column alone. All chat-list data comes from
// the chat list's state holder; the view state keeps what this page shows of it.
Rectangle {
    id: view

    readonly property MessengerViewState viewState: App.messengerView(view)
    readonly property bool wide: view.viewState.wide
    property real searchProgress: view.viewState.searchBarVisible ? 1 : 0
    // The create-chat menu's place while it is open.
    property var menuPlacement: null

    // The app bar's menu button: the shell's drawer is to open.
    signal drawerRequested

    function openCreateChatMenu(scenePosition) {
        view.menuPlacement = null;
        if (view.width <= 0 || view.height <= 0)
            return;
        const local = view.mapFromItem(null, scenePosition.x, scenePosition.y);
        view.menuPlacement = view.viewState.createChatMenuPlacement(local.x, local.y, view.width, view.height);
    }

    // The forwarding dialog over the page: a message's "Forward" gives its id, the select-mode
    // footer none.
    function openForwardDialog(messageId) {
        ForwardMessageMixin.onForward(view, messageId ?? -1);
    }

    objectName: "messengerView"
    color: view.wide ? Theme.pageBackground : Theme.colorScheme.background
    Component.onCompleted: view.viewState.start()

    Behavior on searchProgress  {
        NumberAnimation {
            duration: 220
            easing.type: view.viewState.searchBarVisible ? Easing.OutCubic : Easing.InCubic
        }
    }

    Binding {
        target: view.viewState
        property: "windowWidth"
        value: view.Window.width > 0 ? view.Window.width : view.width
    }

    // The rows' refusals, told after their menus have closed.
    Connections {
        function onFailed(text) {
            ViewHelpers.showErrorText(text);
        }

        target: view.viewState.chats
    }

    AppProgressIndicator {
        anchors.fill: parent
        visible: view.viewState.initialLoading
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: view.wide ? 4 : 0
        spacing: 0
        visible: !view.viewState.initialLoading

        MessengerFolderRail {
            Layout.fillHeight: true
            visible: view.wide
            folders: view.viewState.folders
            selectedIndex: view.viewState.selectedFolderIndex
            onSelectRequested: index => view.viewState.selectFolder(index)
            onCreateRequested: folderForm.openFor(-1)
            onEditRequested: index => folderForm.openFor(index)
            onOrderPinningRequested: index => view.viewState.handleOrderPinning(index)
            onDeleteRequested: index => deleteDialog.openFor(index)
        }

        Rectangle {
            id: leftColumn

            objectName: "leftColumn"
            Layout.fillHeight: true
            Layout.preferredWidth: view.wide ? 315 : view.width
            Layout.maximumWidth: view.wide ? 315 : view.width
            radius: view.wide ? 12 : 0
            color: view.wide ? Theme.colorScheme.surface : Theme.colorScheme.background
            clip: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                MessengerAppBar {
                    id: appBar

                    Layout.fillWidth: true
                    viewState: view.viewState
                    searchProgress: view.searchProgress
                    onCreateChatRequested: position => view.openCreateChatMenu(position)
                    onDrawerRequested: view.drawerRequested()
                    onCreateFolderRequested: folderForm.openFor(-1)
                    onEditFolderRequested: index => folderForm.openFor(index)
                    onDeleteFolderRequested: index => deleteDialog.openFor(index)
                }

                MyActivityDesktopSection {
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    Layout.rightMargin: 6
                    Layout.bottomMargin: 8
                    visible: view.wide
                }

                Item {
                    id: chatArea

                    objectName: "chatArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    PinnedChatsSection {
                        anchors.fill: parent
                        editing: view.viewState.editingPinnedOrder
                        onOrderChanged: updates => view.viewState.setPendingOrderChanges(updates)

                        MessengerChatListView {
                            anchors.fill: parent
                            viewState: view.viewState
                        }
                    }

                    TopicList {
                        readonly property bool shown: view.viewState.topicPanelOpen && !view.wide

                        chats: view.viewState.chats
                        x: shown ? parent.width - width : parent.width
                        visible: x < parent.width
                        loading: view.viewState.topicsLoading
                        chatId: visible ? view.viewState.selectedChatId : -1
                        channelId: view.viewState.selectedChannelId
                        chatColor: view.viewState.selectedChatColor
                        bottomInset: view.viewState.searchBarVisible ? 350 : 300
                        onDismissed: view.viewState.dismissTopicPanel()

                        Behavior on x  {
                            NumberAnimation {
                                duration: 200
                            }
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.dividerColor
                    }

                    Label {
                        objectName: "folderEmpty"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 20
                        visible: view.viewState.chats.count === 0 && !view.viewState.editingPinnedOrder
                        text: Texts.folders.folderEmpty
                        color: Theme.textColors.muted
                        font: Theme.textTheme.bodyMedium
                    }
                }

                ActiveCallPanel {
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    viewState: view.viewState
                }
            }
        }

        Item {
            Layout.preferredWidth: 4
            visible: view.wide
        }

        Loader {
            id: rightPane

            objectName: "rightPane"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.wide
            active: view.wide
            sourceComponent: paneComponent
            // A new conversation replaces the pane's view; the same one keeps it.
            property string paneKey: view.viewState.pane.key
            onPaneKeyChanged: {
                if (active) {
                    active = false;
                    active = Qt.binding(() => view.wide);
                }
            }
        }

        Item {
            Layout.preferredWidth: 4
            visible: view.wide && view.viewState.infoPanelShown
        }

        Rectangle {
            objectName: "infoPanel"
            Layout.fillHeight: true
            Layout.preferredWidth: view.viewState.infoPanelOpen ? 315 : 0
            visible: view.wide && view.viewState.infoPanelShown
            radius: 12
            clip: true
            color: Theme.colorScheme.surface

            Behavior on Layout.preferredWidth  {
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.InOutQuad
                }
            }

            // Kept while shown, even at width 0; its members state holder goes with it.
            Loader {
                width: 315
                height: parent.height
                active: view.viewState.infoPanelShown

                sourceComponent: InfoPanel {
                    chatUserIds: view.viewState.pane.userIds
                    ownUserId: view.viewState.ownUserId
                    onCloseRequested: view.viewState.closeInfoPanel()
                }
            }
        }
    }

    Component {
        id: paneComponent

        Item {
            readonly property messengerPane pane: view.viewState.pane

            Label {
                objectName: "selectAnyChat"
                anchors.centerIn: parent
                visible: parent.pane.screen === ""
                text: Texts.selectAnyChat
                color: Theme.textColors.muted
                font: Theme.textTheme.titleMedium
            }

            Loader {
                objectName: "paneContent"
                anchors.fill: parent
                sourceComponent: {
                    switch (parent.pane.screen) {
                    case "":
                        return null;
                    case "Chat":
                        return chatScreen;
                    case "ChannelChat":
                        return channelScreen;
                    case "Drafts":
                        return draftsScreen;
                    case "Starred":
                        return starredScreen;
                    case "Mentions":
                        return mentionsScreen;
                    case "Reactions":
                        return reactionsScreen;
                    default:
                        return null;
                    }
                }
            }

            Component {
                id: chatScreen

                ChatView {
                    readonly property messengerPane pane: view.viewState.pane

                    wide: true
                    infoPanelAvailable: true
                    chats: view.viewState.chats
                    chatId: pane.chatId
                    userIds: pane.userIds
                    messageId: pane.messageId
                    focusedMessageId: pane.focusedMessageId
                    unreadMarkerId: pane.unreadMarkerId
                    onCloseRequested: view.viewState.unselectChat()
                    onOpenInfoPanel: view.viewState.toggleInfoPanel()
                }
            }

            Component {
                id: channelScreen

                ChannelChatView {
                    readonly property messengerPane pane: view.viewState.pane

                    wide: true
                    infoPanelAvailable: true
                    chats: view.viewState.chats
                    chatId: pane.chatId
                    channelId: pane.channelId
                    topicName: pane.topicName
                    messageId: pane.messageId
                    focusedMessageId: pane.focusedMessageId
                    unreadMarkerId: pane.unreadMarkerId
                    onCloseRequested: view.viewState.unselectChat()
                    onOpenInfoPanel: view.viewState.toggleInfoPanel()

                    Shortcut {
                        objectName: "nextUnreadTopicShortcut"
                        sequence: "Shift+N"
                        context: Qt.WindowShortcut
                        onActivated: view.viewState.nextUnreadTopicKey(parent.Window.activeFocusItem)
                    }
                }
            }

            Component {
                id: draftsScreen

                DraftsView {
                    wide: true
                    radius: 12
                }
            }

            Component {
                id: starredScreen

                Starred {
                    inPane: true
                    radius: 12
                }
            }

            Component {
                id: mentionsScreen

                Mentions {
                    inPane: true
                    radius: 12
                }
            }

            Component {
                id: reactionsScreen

                Reactions {
                    inPane: true
                    radius: 12
                }
            }
        }
    }

    Loader {
        objectName: "createChatMenuLayer"
        anchors.fill: parent
        active: view.menuPlacement !== null
        z: 10

        sourceComponent: Item {
            id: layer

            anchors.fill: parent

            // A tap outside the menu closes it.
            TapHandler {
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onTapped: view.menuPlacement = null
            }

            Rectangle {
                objectName: "createChatMenuBox"
                x: view.menuPlacement.left
                y: view.menuPlacement.growsUp ? layer.height - view.menuPlacement.bottom - height : view.menuPlacement.top
                width: menu.width
                height: menu.implicitHeight
                radius: 8
                color: Theme.colorScheme.surface
                border.color: Theme.dividerColor
                transformOrigin: view.menuPlacement.growsUp ? Item.BottomLeft : Item.TopLeft

                NumberAnimation on scale  {
                    from: 0.8
                    to: 1
                    duration: 160
                    easing.type: Easing.OutCubic
                }

                TapHandler {
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                }

                CreateChatMenu {
                    id: menu

                    objectName: "createChatMenu"
                    onDone: view.menuPlacement = null
                }
            }
        }
    }

    FolderFormDialog {
        id: folderForm

        function openFor(index) {
            folderForm.folderIndex = index;
            folderForm.open();
        }

        viewState: view.viewState
    }

    DeleteFolderDialog {
        id: deleteDialog

        function openFor(index) {
            deleteDialog.folderIndex = index;
            deleteDialog.folderTitle = view.viewState.folderTitle(index);
            deleteDialog.open();
        }

        viewState: view.viewState
    }

}
