import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChannelChat
import Corvalund.Chat
import Corvalund.ChatList
import Corvalund.MessageList

// One channel, or one topic of it: its header with the channel's name, the topic and the member
// count, its messages, and the composer while a topic is open (a banner asks for one
// otherwise). Another topic of the same channel opens in place: the text typed for the topic
// left is kept as its draft, and the new topic's draft fills the composer.
ConversationScreen {
    id: view

    property double chatId: -1
    property double channelId: -1
    // "" for the whole channel.
    property string topicName: ""
    property double messageId: -1
    property double focusedMessageId: -1
    property ChatListModel chats: null
    readonly property ChannelChatCubit channel: App.channelChatCubit
    // The topic the composer's text belongs to, and the organization of the channel.
    property string openTopic: ""
    property double organizationId: -1
    property bool opened: false

    // The topic changed while the screen stays: the text typed goes to the old topic's draft.
    function changeTopic() {
        if (!view.opened || view.topicName === view.openTopic)
            return;
        App.draftsCubit.leaveTopic(view.channelId, view.openTopic, view.draftText, view.organizationId);
        if (view.composer.chatWidget.isEditing)
            view.composer.cancelEdit();
        App.messagesSelectCubit.leaveSelectMode();
        view.openTopic = view.topicName;
        view.messagesList.unreadMarkerId = view.unreadMarkerId;
        view.channel.openChannel(view.channelId, view.topicName, view.messageId);
        view.setComposerText(App.draftsCubit.topicDraftText(view.channelId, view.topicName));
    }

    objectName: "channelChatView"
    conversation: view.channel
    headerHeight: view.wide ? 106 : 76
    composerShown: view.topicName !== ""
    showTopic: view.topicName === ""
    pagePending: view.channel.isMessagesPending
    errorText: Texts.someError
    placeholderMineEvery: 5
    placeholderOrder: MessageUIOrder.Single
    title: titleComponent
    onTopicNameChanged: view.changeTopic()
    onCallLinkCreated: link => view.channel.sendCallLink(link)
    onScrollToBottomRequested: view.channel.showNewestMessages()
    onScrolledToBottom: view.chats?.readAllMessages(view.chatId, view.topicName !== "" ? view.topicName : undefined)
    onMenuRequested: position => {
        if (!view.chats || !view.chats.hasChat(view.chatId))
            return;
        ChatMenuSlot.showAt(Qt.resolvedUrl("ChannelChatMenu.qml"), view, view.mapFromItem(null, position), 270, 56, {
                "chatId": view.chatId,
                "channelId": view.channelId,
                "topicName": view.topicName,
                "topicKnown": view.topicName !== "" && view.chats.hasTopic(view.chatId, view.topicName),
                "topicMuted": view.chats.isTopicMuted(view.chatId, view.topicName),
                "chats": view.chats
            });
    }

    Component.onCompleted: {
        view.organizationId = App.draftsCubit.selectedOrganizationId();
        view.openTopic = view.topicName;
        view.channel.open(view.channelId, view.topicName, view.focusedMessageId >= 0 ? view.focusedMessageId : view.messageId, view.myUserId);
        App.messagesSelectCubit.leaveSelectMode();
        view.setComposerText(App.draftsCubit.topicDraftText(view.channelId, view.topicName));
        view.composer.input.focusField();
        view.highlight(view.focusedMessageId);
        view.opened = true;
    }
    Component.onDestruction: App.draftsCubit.leaveTopic(view.channelId, view.openTopic, view.draftText, view.organizationId)

    Component {
        id: titleComponent

        Item {
            implicitHeight: channelTitle.implicitHeight

            ChannelAppBarTitle {
                id: channelTitle

                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                wide: view.wide
                opacity: view.channel.channelLoaded ? 1 : 0
                channelName: view.channel.channelLoaded ? view.channel.channelName : Texts.channel.channelName
                topicName: view.topicName
                membersCount: view.channel.subscriberCount
            }

            // Bars while the channel loads.
            Column {
                visible: !view.channel.channelLoaded
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Rectangle {
                    width: 160
                    height: 16
                    radius: 4
                    color: Theme.colorScheme.surfaceContainerHighest
                }

                Rectangle {
                    width: 90
                    height: 12
                    radius: 4
                    color: Theme.colorScheme.surfaceContainerHighest
                }
            }

            MouseArea {
                anchors.fill: parent
                enabled: view.channel.channelLoaded && (view.wide ? view.infoPanelAvailable : view.topicName !== "")
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: {
                    if (view.wide)
                        view.openInfoPanel();
                    else
                        App.router.pushNamed("channel-info", {
                                "chatId": String(view.chatId),
                                "channelId": String(view.channelId),
                                "topicName": view.topicName
                            });
                }
            }
        }
    }
}
