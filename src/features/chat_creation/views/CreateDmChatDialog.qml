import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation
import Corvalund.DirectMessages

// "New chat": a tap on a user opens the direct chat with them (no chat on the server yet) and
// closes the dialog.
CreationDialog {
    id: dialog

    readonly property DirectMessagesCubit directory: App.factory.directMessagesCubit(dialog)
    readonly property double ownId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1

    objectName: "createDmChatDialog"
    heading: Texts.directMessage.createDialog.title
    width: Math.min(500, dialog.windowWidth - 32)
    height: Math.min(560, dialog.windowHeight - 32)
    Component.onCompleted: {
        dialog.directory.load();
        dialog.directory.searchUsers("");
    }

    UserDirectoryModel {
        id: users

        directory: dialog.directory
        ownId: dialog.ownId
    }

    UserPickerList {
        Layout.fillWidth: true
        Layout.fillHeight: true
        users: users
        searchHint: Texts.directMessage.createDialog.searchUsers
        emptyText: Texts.directMessage.createDialog.noUsersFound
        onUserTapped: userId => {
            dialog.dialogState.openChat([userId, dialog.ownId]);
            dialog.close();
        }
    }

    buttons: AppTextButton {
        objectName: "createDmChatCancel"
        text: Texts.directMessage.createDialog.cancel
        onClicked: dialog.close()
    }
}
