pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatList

// The menu of a topic row: read all, and mute or unmute the topic. The mute entry keeps the
// menu open until the request is over.
ChatContextMenuOverlay {
    id: menu

    required property double chatId
    required property string topicName
    required property bool topicMuted
    required property double channelId
    // The chat list's model of the row that opened it: it does the entries' work.
    required property ChatListModel chats
    // This menu's mute request is under way.
    property bool muting: false

    objectName: "topicContextMenu"

    Connections {
        function onTopicMuteFinished(channelId, topicName, failure) {
            if (channelId !== menu.channelId || topicName !== menu.topicName)
                return;
            menu.muting = false;
            if (failure !== "")
                ViewHelpers.showErrorText(failure);
            if (TopicMenuSlot.current === menu)
                TopicMenuSlot.close();
        }

        target: menu.chats
        enabled: menu.muting
    }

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
                const chats = menu.chats;
                const chatId = menu.chatId;
                const topicName = menu.topicName;
                TopicMenuSlot.close();
                chats?.readAllMessages(chatId, topicName);
            }
        }

        ChatContextMenuAction {
            objectName: "topicMenuMute"
            width: parent.width
            iconName: "notif"
            label: menu.topicMuted ? Texts.topicItem.unmute : Texts.topicItem.mute
            iconColor: Theme.textColors.main
            onTapped: {
                if (!menu.chats)
                    return;
                menu.muting = true;
                menu.chats.setTopicMuted(menu.channelId, menu.topicName, !menu.topicMuted);
            }
        }
    }
}
