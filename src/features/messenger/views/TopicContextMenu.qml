pragma ComponentBehavior: Bound

import QtQuick
import Corvalund

// The menu of a topic row: read all, and mute or unmute the topic. The mute entry keeps the
// menu open until the request is over.
ChatContextMenuOverlay {
    id: menu

    required property double chatId
    required property string topicName
    required property bool topicMuted
    required property double channelId

    objectName: "topicContextMenu"

    Column {
        width: menu.menuWidth
        topPadding: 4
        bottomPadding: 4

        ChatContextMenuAction {
            objectName: "topicMenuReadAll"
            width: parent.width
            iconName: "read_receipt"
            label: Texts.readAllMessages
            iconColor: Theme.textColors.main
            onTapped: {
                const chatId = menu.chatId;
                const topicName = menu.topicName;
                TopicMenuSlot.close();
                ChatListViews.readAllMessages(App.messengerCubit, chatId, topicName);
            }
        }

        ChatContextMenuAction {
            objectName: "topicMenuMute"
            width: parent.width
            iconName: "notif"
            label: menu.topicMuted ? Texts.topicItem.unmute : Texts.topicItem.mute
            iconColor: Theme.textColors.main
            onTapped: ChatListViews.setTopicMuted(App.muteCubit, menu.channelId, menu.topicName, !menu.topicMuted, menu, () => {
                    if (TopicMenuSlot.current === menu)
                        TopicMenuSlot.close();
                })
        }
    }
}
