pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatCreation
import Corvalund.ChatList
import Corvalund.Folders

// The menu of a chat row: add to folder, pin or unpin, for a channel mute or unmute, read all,
// for a channel create a topic. Each entry closes the menu first, then does its work with the
// values it was opened with.
ChatContextMenuOverlay {
    id: menu

    required property double chatId
    required property bool isChannel
    required property bool isPinned
    required property bool isMuted
    property double channelId: -1
    // The chat list's model of the row that opened it: it does the entries' work.
    required property ChatListModel chats

    objectName: "chatContextMenu"
    menuWidth: 270

    Column {
        width: menu.menuWidth
        topPadding: 4
        bottomPadding: 4

        ChatContextMenuAction {
            objectName: "menuAddToFolder"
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
            objectName: "menuPin"
            width: parent.width
            iconName: "pinned"
            label: menu.isPinned ? Texts.chat.unpin : Texts.chat.pin
            onTapped: {
                const chats = menu.chats;
                const chatId = menu.chatId;
                const pinned = menu.isPinned;
                ChatMenuSlot.close();
                chats?.setPinned(chatId, !pinned);
            }
        }

        ChatContextMenuAction {
            objectName: "menuMute"
            visible: menu.isChannel
            width: parent.width
            height: visible ? implicitHeight : 0
            iconName: menu.isMuted ? "volume_up" : "notif"
            label: menu.isMuted ? Texts.channel.unmute : Texts.channel.mute
            onTapped: {
                const chats = menu.chats;
                const chatId = menu.chatId;
                const muted = menu.isMuted;
                ChatMenuSlot.close();
                chats?.setChannelMuted(chatId, !muted);
            }
        }

        ChatContextMenuAction {
            objectName: "menuReadAll"
            width: parent.width
            iconName: "read_receipt"
            label: Texts.readAllMessages
            onTapped: {
                const chats = menu.chats;
                const chatId = menu.chatId;
                ChatMenuSlot.close();
                chats?.readAllMessages(chatId);
            }
        }

        ChatContextMenuAction {
            objectName: "menuCreateTopic"
            visible: menu.isChannel
            width: parent.width
            height: visible ? implicitHeight : 0
            iconName: "all_chats"
            label: Texts.topic.createTopic
            // The dialog belongs to the window: the menu is gone once it is closed.
            onTapped: {
                ChatCreationViews.openDialog(menu, "CreateTopicDialog.qml", {
                        "channelId": menu.channelId
                    });
                ChatMenuSlot.close();
            }
        }
    }
}
