pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatList

// The menu of a direct or group conversation's header: add to folder and read all. A
// conversation without a chat yet has neither: its entries only close the menu.
ChatContextMenuOverlay {
    id: menu

    required property double chatId
    required property ChatListModel chats

    objectName: "chatViewMenu"
    menuWidth: 270

    Column {
        width: menu.menuWidth
        topPadding: 4
        bottomPadding: 4

        ChatContextMenuAction {
            objectName: "chatViewMenuAddToFolder"
            width: parent.width
            iconName: "folder"
            label: Texts.folders.addToFolder
            onTapped: {
                if (menu.chatId >= 0 && menu.chats)
                    ChatDialogSlot.show("qrc:/Corvalund/Folders/views/FolderPickerDialog.qml", menu, {
                            "chatId": menu.chatId,
                            "chats": menu.chats
                        });
                ChatMenuSlot.close();
            }
        }

        ChatContextMenuAction {
            objectName: "chatViewMenuReadAll"
            width: parent.width
            iconName: "read_receipt"
            label: Texts.readAllMessages
            onTapped: {
                const chats = menu.chats;
                const chatId = menu.chatId;
                ChatMenuSlot.close();
                if (chatId >= 0)
                    chats?.readAllMessages(chatId);
            }
        }
    }
}
