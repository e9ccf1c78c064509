pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatCreation
import Corvalund.ChatList

// The menu of a channel's header: add to folder, mute or unmute the open topic, read the whole
// channel, create a topic. Muting closes the menu once the server has it; a refusal keeps it.
ChatContextMenuOverlay {
    id: menu

    required property double chatId
    required property double channelId
    required property string topicName
    required property bool topicMuted
    // The open topic is among the chat's loaded topics.
    required property bool topicKnown
    required property ChatListModel chats
    property bool muting: false

    objectName: "channelChatMenu"
    menuWidth: 270

    Connections {
        function onTopicMuteFinished(channelId, topicName, failure) {
            if (channelId !== menu.channelId || topicName !== menu.topicName)
                return;
            menu.muting = false;
            if (failure === "" && ChatMenuSlot.current === menu)
                ChatMenuSlot.close();
        }

        target: menu.chats
        enabled: menu.muting
    }

    Column {
        width: menu.menuWidth
        topPadding: 4
        bottomPadding: 4

        ChatContextMenuAction {
            objectName: "channelMenuAddToFolder"
            width: parent.width
            iconName: "folder"
            label: Texts.folders.addToFolder
            onTapped: {
                ChatDialogSlot.show("qrc:/Corvalund/Folders/views/FolderPickerDialog.qml", menu, {
                        "chatId": menu.chatId,
                        "chats": menu.chats
                    });
                ChatMenuSlot.close();
            }
        }

        ChatContextMenuAction {
            objectName: "channelMenuMuteTopic"
            visible: menu.topicKnown
            width: parent.width
            height: visible ? implicitHeight : 0
            iconName: menu.topicMuted ? "volume_up" : "notif"
            label: menu.topicMuted ? Texts.topicItem.unmute : Texts.topicItem.mute
            onTapped: {
                if (menu.muting)
                    return;
                menu.muting = true;
                menu.chats.setTopicMuted(menu.channelId, menu.topicName, !menu.topicMuted);
            }
        }

        ChatContextMenuAction {
            objectName: "channelMenuReadAll"
            width: parent.width
            iconName: "read_receipt"
            label: Texts.readAllMessages
            onTapped: {
                const chats = menu.chats;
                const chatId = menu.chatId;
                ChatMenuSlot.close();
                chats.readAllMessages(chatId);
            }
        }

        ChatContextMenuAction {
            objectName: "channelMenuCreateTopic"
            width: parent.width
            iconName: "all_chats"
            label: Texts.topic.createTopic
            onTapped: {
                ChatCreationViews.openDialog(menu, "CreateTopicDialog.qml", {
                        "channelId": menu.channelId
                    });
                ChatMenuSlot.close();
            }
        }
    }
}
