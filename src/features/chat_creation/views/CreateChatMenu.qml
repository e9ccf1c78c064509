import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatCreation

// The create-chat menu: "Start chat", "Create channel", "Create group chat". Each entry closes
// the menu (`done`) and opens its dialog over the whole window.
Column {
    id: menu

    signal done

    // The dialog belongs to the window, not to the menu: the menu is gone once it is closed.
    function choose(file, properties) {
        ChatCreationViews.openDialog(menu, file, properties);
        menu.done();
    }

    objectName: "createChatMenu"
    width: 260
    topPadding: 8
    bottomPadding: 8

    CreateChatItem {
        objectName: "createChatStart"
        width: menu.width
        iconName: "person_add"
        label: Texts.messengerView.createChatMenu.startChat
        onTapped: menu.choose("CreateDmChatDialog.qml", {})
    }

    CreateChatItem {
        objectName: "createChatChannel"
        width: menu.width
        iconName: "campaign"
        label: Texts.messengerView.createChatMenu.createChannel
        onTapped: menu.choose("CreateChannelDialog.qml", {})
    }

    CreateChatItem {
        objectName: "createChatGroup"
        width: menu.width
        iconName: "group"
        label: Texts.messengerView.createChatMenu.createGroupChat
        // The dialog's own confirm action opens the chat of the picked users and the chat
        // list's own user.
        onTapped: menu.choose("CreateGroupChatDialog.qml", {})
    }
}
