import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation
import Corvalund.DirectMessages

// "New group chat": users are picked with their check boxes (or a tap on the row), the picked
// ones listed first; "Create" closes the dialog and hands the picked ids, in the order picked,
// with `create`.
CreationDialog {
    id: dialog

    readonly property DirectMessagesCubit directory: App.factory.directMessagesCubit(dialog)

    signal create(var selectedIds)

    objectName: "createGroupChatDialog"
    heading: Texts.groupChat.createDialog.title
    width: Math.min(500, dialog.windowWidth - 32)
    height: Math.min(560, dialog.windowHeight - 32)
    // The create-chat menu's action: the chat of the picked users and the chat list's own user
    // (-1 while it has none) opens; a single pick opens the direct chat.
    onCreate: selectedIds => dialog.dialogState.openChatWithSelf(selectedIds)
    Component.onCompleted: {
        dialog.directory.load();
        dialog.directory.searchUsers("");
    }

    UserDirectoryModel {
        id: users

        directory: dialog.directory
        ownId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1
    }

    UserPickerList {
        Layout.fillWidth: true
        Layout.fillHeight: true
        users: users
        checkable: true
        searchHint: Texts.groupChat.createDialog.searchUsers
        emptyText: Texts.groupChat.createDialog.noUsersFound
        onUserTapped: userId => users.toggle(userId)
    }

    buttons: [
        AppTextButton {
            objectName: "createGroupChatCancel"
            text: Texts.groupChat.createDialog.cancel
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "createGroupChatCreate"
            text: Texts.groupChat.createDialog.create
            enabled: users.selectedIds.length > 0
            onClicked: {
                const picked = users.selectedIds;
                dialog.close();
                dialog.create(picked);
            }
        }
    ]
}
